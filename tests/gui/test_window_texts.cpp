// What every window says, in German and in English. Under German the windows
// must show exactly the texts stored in data/window_texts.de.txt (the
// program's own words since its first version); under English none of those
// German texts may be left. With QMZ4824_WRITE_WINDOW_TEXTS=FILE the German
// dump is written to FILE instead of compared (after a deliberate change).

#include "config/program_language.h"
#include "gui/tcompareform.h"
#include "gui/tcompreselect.h"
#include "gui/tcurveform.h"
#include "gui/thistoryform.h"
#include "gui/tmanualform.h"
#include "gui/tportassignment.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/tstationform.h"
#include "gui/tunitdialog.h"
#include "program_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

// Texts that are the same in both languages.
bool languageNeutral(const QString& text)
{
    static const QStringList same{QStringLiteral("OK"),     QStringLiteral("Start"),  QStringLiteral("Station"),
                                  QStringLiteral("Port"),   QStringLiteral("Status"), QStringLiteral("Info"),
                                  QStringLiteral("Offset"), QStringLiteral("OFF:"),   QStringLiteral("About"),
                                  QStringLiteral("Station")};
    // Names, addresses and the transfer window's historic title.
    static const QStringList names{QStringLiteral("QMZ Messtechnik GmbH"), QStringLiteral("Quelbs happy communication"),
                                   QStringLiteral("TransferMemo"), QStringLiteral("FileInfo")};
    QString t = text.trimmed();
    t.remove(QLatin1Char('&'));
    if (same.contains(t) || names.contains(t))
        return true;
    static const QRegularExpression address(QStringLiteral("\\S*(example\\.com|@)\\S*"));
    t.remove(address);
    // Without a word of three letters: numbers, units, port names, signs.
    static const QRegularExpression word(QStringLiteral("[[:alpha:]]{3,}"));
    QRegularExpressionMatchIterator it = word.globalMatch(t);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        static const QStringList neutralWords{QStringLiteral("QMZ"), QStringLiteral("sim"), QStringLiteral("Fax"),
                                              QStringLiteral("Web"), QStringLiteral("VID"), QStringLiteral("PID")};
        if (!w.startsWith(QLatin1String("COM")) && !neutralWords.contains(w))
            return false;
    }
    return true;
}

void add(QStringList& lines, const QString& where, const char* what, const QString& text)
{
    if (text.isEmpty())
        return;
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    lines << QStringLiteral("%1 %2: %3").arg(where, QLatin1String(what), shown);
}

void addMenu(QStringList& lines, const QString& where, QMenu* menu)
{
    add(lines, where, "menu", menu->title());
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            addMenu(lines, where + QLatin1Char('/') + a->menu()->objectName(), a->menu());
        else
            add(lines, where + QLatin1Char('/') + a->objectName(), "action", a->text());
    }
}

// The texts a user sees in a window: its title, the captions, labels and
// field texts of its controls, list entries, column headings, tooltips and
// the names screen readers read, and its menus.
QStringList windowTexts(QWidget& window)
{
    QStringList lines;
    const QString name = window.objectName();
    add(lines, name, "title", window.windowTitle());
    QList<QWidget*> widgets{&window};
    widgets += window.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Windows the window owns are listed on their own.
        if (w->window() != &window && !qobject_cast<QMenu*>(w))
            continue;
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString where = name + QLatin1Char('/') + w->objectName();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(lines, where, "text", b->text());
        if (auto* l = qobject_cast<QLabel*>(w))
            add(lines, where, "text", l->text());
        // (Placeholders that show the login name or a path are the user's.)
        if (auto* e = qobject_cast<QLineEdit*>(w);
            e && w->objectName() != QLatin1String("OperatorEdit") && w->objectName() != QLatin1String("DatabaseEdit"))
            add(lines, where, "placeholder", e->placeholderText());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            add(lines, where, "title", g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(lines, where, "item", c->itemText(i));
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(lines, where, "tab", t->tabText(i));
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            add(lines, where, "text", p->toPlainText());
        // (Of a document, such as the manual, its heading.)
        if (auto* t = qobject_cast<QTextEdit*>(w))
            add(lines, where, "text", t->toPlainText().section(QLatin1Char('\n'), 0, 0));
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(lines, where, "column", v->model()->headerData(c, Qt::Horizontal).toString());
        }
        if (auto* m = qobject_cast<QMenuBar*>(w))
            for (QAction* a : m->actions())
                if (a->menu())
                    addMenu(lines, where + QLatin1Char('/') + a->menu()->objectName(), a->menu());
        add(lines, where, "tooltip", w->toolTip());
        add(lines, where, "whatsThis", w->whatsThis());
        add(lines, where, "accessibleName", w->accessibleName());
        add(lines, where, "accessibleDescription", w->accessibleDescription());
    }
    return lines;
}

// Every window of the program, each created once, in a fixed order.
QStringList allWindowTexts(Program& p)
{
    Application& app = *p.app;
    const QList<QWidget*> windows{
        &app.mainWindow(),    &app.programForm(),    &app.transferWindow(), &app.helpWindow(),    &app.aboutWindow(),
        &app.portSelection(), &app.portAssignment(), &app.unitDialog(),     &app.historyWindow(), &app.stationWindow(),
        &app.manualWindow(),  &app.curveWindow(),    &app.compareWindow(),
    };
    QStringList lines;
    for (QWidget* w : windows)
        lines += windowTexts(*w);
    // Paths of the test's own folder differ from run to run.
    lines.replaceInStrings(p.dir.path(), QStringLiteral("<dir>"));
    return lines;
}

QString goldenFile()
{
    return QFINDTESTDATA("data/window_texts.de.txt");
}

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); }
    void languageOfLocale_data();
    void languageOfLocale();
    void germanWindowsAreUnchanged();
    void englishWindowsHaveNoGermanLeft();
    void menuAcceleratorsAreUnique_data();
    void menuAcceleratorsAreUnique();
};

void TestWindowTexts::languageOfLocale_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<ProgramLanguage>("language");
    QTest::newRow("de_DE") << QStringList{"de-DE"} << ProgramLanguage::German;
    QTest::newRow("en_US") << QStringList{"en-US"} << ProgramLanguage::English;
    QTest::newRow("en_GB") << QStringList{"en-GB", "en"} << ProgramLanguage::English;
    QTest::newRow("fr_FR stays German") << QStringList{"fr-FR"} << ProgramLanguage::German;
    QTest::newRow("C stays German") << QStringList{"C"} << ProgramLanguage::German;
    QTest::newRow("nothing stays German") << QStringList{} << ProgramLanguage::German;
    QTest::newRow("first language decides") << QStringList{"de-AT", "en-US"} << ProgramLanguage::German;
}

void TestWindowTexts::languageOfLocale()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(ProgramLanguage, language);
    QCOMPARE(programLanguageOf(uiLanguages), language);
}

void TestWindowTexts::germanWindowsAreUnchanged()
{
    installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German);
    Program p;
    const QStringList lines = allWindowTexts(p);
    if (const QString out = qEnvironmentVariable("QMZ4824_WRITE_WINDOW_TEXTS"); !out.isEmpty()) {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        QSKIP("written");
    }
    QFile f(goldenFile());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(goldenFile()));
    const QStringList golden = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMax(golden.size(), lines.size()); ++i)
        QCOMPARE(lines.value(i), golden.value(i));
}

void TestWindowTexts::englishWindowsHaveNoGermanLeft()
{
    QStringList german;
    {
        installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German);
        Program p;
        german = allWindowTexts(p);
    }
    installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::English);
    Program p;
    const QStringList english = allWindowTexts(p);
    // The same windows with the same controls, only their words differ.
    QCOMPARE(english.size(), german.size());
    static const QRegularExpression umlaut(QString::fromUtf8("[äöüÄÖÜß]"));
    QStringList left;
    for (qsizetype i = 0; i < english.size(); ++i) {
        const QString text = english[i].section(QLatin1String(": "), 1);
        const QString before = german[i].section(QLatin1String(": "), 1);
        if (text.contains(umlaut) || (text == before && !languageNeutral(before)))
            left << english[i];
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("German left:\n") + left.join(QLatin1Char('\n'))));
}

void TestWindowTexts::menuAcceleratorsAreUnique_data()
{
    QTest::addColumn<ProgramLanguage>("language");
    QTest::newRow("German") << ProgramLanguage::German;
    QTest::newRow("English") << ProgramLanguage::English;
}

// Alt and a letter reach one entry of a menu (or of the menu bar) only when
// no other entry there has the same letter.
void TestWindowTexts::menuAcceleratorsAreUnique()
{
    QFETCH(ProgramLanguage, language);
    installProgramLanguage(*QCoreApplication::instance(), language);
    Program p;
    QList<QList<QAction*>> menus{p.main().menuBar()->actions()};
    for (QMenu* menu : p.main().findChildren<QMenu*>())
        menus << menu->actions();
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    QStringList clashes;
    for (const QList<QAction*>& actions : menus) {
        QHash<QChar, QString> owner;
        for (QAction* a : actions) {
            const QRegularExpressionMatch m = mnemonic.match(a->text());
            if (!m.hasMatch())
                continue;
            const QChar key = m.captured(1).at(0).toLower();
            if (owner.contains(key))
                clashes << owner.value(key) + QStringLiteral(" / ") + a->text();
            owner.insert(key, a->text());
        }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestWindowTexts)
#include "test_window_texts.moc"
