// What every window says, in German and in English. Under German the windows
// must show exactly the texts stored in data/window_texts.de.txt (the
// program's own words since its first version); under English none of those
// German texts may be left. With QMZ4824_WRITE_WINDOW_TEXTS=FILE the German
// dump is written to FILE instead of compared (after a deliberate change).
// The history window with records of every kind and the station window with
// a tile in every state and phase speak the language too, times included.

#include "config/program_locale.h"
#include "german_words.h"
#include "gui/history_table_model.h"
#include "gui/station_events.h"
#include "gui/station_runner.h"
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
#include "presentation/phase_texts.h"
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
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

namespace {

// Texts that are the same in both languages.
bool languageNeutral(const QString& text)
{
    // A caption counts as the same in both languages only as a whole, after trimming and dropping
    // '&', so "&OK" matches "OK" here.
    static const QStringList same{QStringLiteral("OK"),     QStringLiteral("Start"),  QStringLiteral("Station"),
                                  QStringLiteral("Port"),   QStringLiteral("Status"), QStringLiteral("Info"),
                                  QStringLiteral("Offset"), QStringLiteral("OFF:"),   QStringLiteral("About"),
                                  QStringLiteral("Station")};
    // Names, addresses and the transfer window's historic title.
    static const QStringList names{QStringLiteral("QMZ Messtechnik GmbH"), QStringLiteral("Quelbs happy communication"),
                                   QStringLiteral("TransferMemo"), QStringLiteral("FileInfo")};
    // Removing '&' keeps accelerator markers from splitting a word or spoiling an exact match: "
    // &Start " becomes "Start".
    QString t = text.trimmed();
    t.remove(QLatin1Char('&'));
    if (same.contains(t) || names.contains(t))
        return true;
    // Any whitespace-free run holding an at sign or the listed domain is cut out before the words
    // are counted, so mail and web addresses never count as German.
    static const QRegularExpression address(QStringLiteral("\\S*(example\\.com|@)\\S*"));
    t.remove(address);
    // Without a word of three letters: numbers, units, port names, signs.
    static const QRegularExpression word(QStringLiteral("[[:alpha:]]{3,}"));
    // Only runs of three or more letters are checked. In "COM3, 9600 Bd" the one run is "COM",
    // which passes, and "Bd" is too short to be looked at, so the text is neutral.
    QRegularExpressionMatchIterator it = word.globalMatch(t);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        static const QStringList neutralWords{QStringLiteral("QMZ"), QStringLiteral("sim"), QStringLiteral("Fax"),
                                              QStringLiteral("Web"), QStringLiteral("VID"), QStringLiteral("PID")};
        // A single word that neither starts with COM nor is in the neutral list makes the whole
        // text language-specific.
        if (!w.startsWith(QLatin1String("COM")) && !neutralWords.contains(w))
            return false;
    }
    // Text with no word left, including empty text, is neutral.
    return true;
}

// Formats one line as "where what: text", e.g. "QMZCom/Button11 text: Abbruch". Callers split on
// the first ": " to get the text back.
void add(QStringList& lines, const QString& where, const char* what, const QString& text)
{
    // Empty texts add no line, so a control without a tooltip or accessible name leaves no trace
    // in the dump.
    if (text.isEmpty())
        return;
    QString shown = text;
    // Escaping newlines keeps each entry on one line of the golden file, which is read back by
    // splitting on '\n'.
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    lines << QStringLiteral("%1 %2: %3").arg(where, QLatin1String(what), shown);
}

// Walks a menu depth first. Each submenu extends the path with its objectName, and separators are
// skipped because they carry no text.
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
    // The window itself comes first so that its own tooltip and accessible names are listed too.
    // Its title was added just above.
    QList<QWidget*> widgets{&window};
    widgets += window.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Windows the window owns are listed on their own.
        if (w->window() != &window && !qobject_cast<QMenu*>(w))
            continue;
        // Unnamed widgets and Qt's internal ones (the "qt_" prefix) are skipped, so the dump
        // depends only on named controls and their paths stay stable.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString where = name + QLatin1Char('/') + w->objectName();
        // These are separate ifs rather than else-ifs, so a widget that matches several types adds
        // a line for each.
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
        // A view without a model is skipped. Only the horizontal headings are taken here;
        // historyTexts adds the cell contents.
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(lines, where, "column", v->model()->headerData(c, Qt::Horizontal).toString());
        }
        if (auto* m = qobject_cast<QMenuBar*>(w))
            for (QAction* a : m->actions())
                if (a->menu())
                    addMenu(lines, where + QLatin1Char('/') + a->menu()->objectName(), a->menu());
        // Tooltip, what's-this and accessibility texts are taken from every widget that passed the
        // filters, whatever its type.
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
    // The fixed order matters. englishWindowsHaveNoGermanLeft pairs German and English lines by
    // index, and the golden file is compared line by line.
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
    // QFINDTESTDATA looks the file up relative to the test's source and build folders, and yields
    // an empty path if it is not found.
    return QFINDTESTDATA("data/window_texts.de.txt");
}

// Runs of every kind in the program's history, each started at `started`
// plus a minute per run: a passed write with its readings, one interrupted,
// one that read back otherwise, one closed early, one never completed.
void recordRunsOfEveryKind(Program& p, const QDateTime& started)
{
    // The records go straight into the program's history file, so the history window reads them as
    // stored runs.
    RecordStore store;
    QString error;
    DatabaseTarget target;
    target.path = p.historyFile();
    // On failure QVERIFY2 marks the test failed and returns from this helper only, before any run
    // is recorded.
    QVERIFY2(store.open(target, &error), qPrintable(error));
    // A null result marks a run that is opened but never completed, which leaves its record
    // incomplete.
    const struct {
        const char* result;
        RecordState state;
        const char* code;
        QJsonArray args;
        bool writeBroken;
    } runs[] = {
        {"ok", RecordState::Complete, "run_succeeded", {QStringLiteral("calibrate")}, false},
        {"interrupted", RecordState::Interrupted, "interrupted", {}, false},
        {"differences", RecordState::Complete, "read_back_differs", {QStringLiteral("3")}, true},
        {"cancelled", RecordState::Complete, "wizard_closed", {}, false},
        {nullptr, RecordState::Incomplete, nullptr, {}, false},
    };
    int minute = 0;
    for (const auto& run : runs) {
        RunIdentity identity = processIdentity();
        identity.unit = QStringLiteral("SN-%1").arg(minute + 1);
        identity.station = QStringLiteral("Line-7");
        identity.operatorName = QStringLiteral("tester");
        identity.toolVersion = QStringLiteral("0.4");
        identity.port = QStringLiteral("COM1");
        identity.command = QStringLiteral("parametrize");
        // minute is post-incremented, so run k (counting from 0) starts k minutes after `started`
        // with unit SN-(k+1): the fifth run is SN-5 at four minutes.
        const QDateTime start = started.addSecs(60 * minute++);
        const std::optional<qint64> id = store.openRecord(identity, start, &error);
        QVERIFY2(id, qPrintable(error));
        // Skipping completeRecord leaves this record as openRecord created it.
        if (!run.result)
            continue;
        RunEnding ending;
        ending.state = run.state;
        ending.result = QString::fromLatin1(run.result);
        ending.messageCode = QString::fromLatin1(run.code);
        ending.messageArgs = run.args;
        ending.writeBroken = run.writeBroken;
        ending.wordsBefore = ParameterWords{};
        // Only the passed run carries offset and gain readings.
        if (ending.result == QLatin1String("ok")) {
            ending.offsetReading = 3;
            ending.gainReading = 1987;
        }
        // Each run ends ten seconds after its start.
        QVERIFY2(store.completeRecord(*id, ending, start.addSecs(10), &error), qPrintable(error));
    }
}

// What the history window shows of its records: every cell, the result's
// tooltip and each record's details, one after the other selected.
QStringList historyTexts(THistoryForm& w)
{
    auto* table = w.findChild<QTableView*>(QStringLiteral("RecordTable"));
    auto* details = w.findChild<QPlainTextEdit*>(QStringLiteral("DetailsText"));
    QStringList texts = windowTexts(w);
    QAbstractItemModel* model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->index(row, c).data().toString();
        texts << model->index(row, HistoryTableModel::Result).data(Qt::ToolTipRole).toString();
        // Selecting a row is what fills the details pane, so its text is read right after each
        // selection.
        table->setCurrentIndex(model->index(row, 0));
        texts << details->toPlainText();
    }
    return texts;
}

// What the station window shows with its first tile in every state (a unit
// under way in every phase) and after the station's end.
QStringList stationTexts(TStationForm& w)
{
    StationEvents& events = w.runner().events();
    // Two ports, both waiting. Only the first tile is changed below, and the second stays as
    // reset.
    events.reset({QStringLiteral("COM1"), QStringLiteral("COM2")}, StationTile::State::Waiting);
    StationTile tile;
    tile.port = QStringLiteral("COM1");
    tile.unit = QStringLiteral("SN-7");
    tile.attempt = 2;
    tile.units = 4;
    tile.passed = 1;
    tile.failed = 1;
    tile.interrupted = 1;
    tile.stationProblems = 1;
    tile.lastUnit = QStringLiteral("SN-6");
    tile.lastResult = QStringLiteral("interrupted");
    tile.lastRecord = 17;
    QStringList texts;
    using State = StationTile::State;
    for (const State state : {State::Idle, State::Waiting, State::Working, State::Passed, State::Failed,
                              State::Removing, State::PortProblem, State::Stopped, State::NeedsSerial,
                              State::StationProblem, State::Interrupted, State::Refused}) {
        tile.state = state;
        // The unit is on the station only while it is removed, passed or failed.
        tile.unitOn = state == State::Removing || state == State::Passed || state == State::Failed;
        tile.result = state == State::Failed ? QStringLiteral("meter_silent") : QStringLiteral("ok");
        // Each state is shown with its phase. For every state but Working the loop breaks after
        // the first phase (Ready), so only Working is dumped once per phase up to Closed.
        for (int phase = int(RunPhase::Ready); phase <= int(RunPhase::Closed); ++phase) {
            tile.phase = phaseEventName(RunPhase(phase));
            tile.percent = 40;
            // setPort replaces tile 0 with a copy of the current settings, and the window is
            // dumped after each change.
            events.setPort(0, tile);
            texts += windowTexts(w);
            if (state != State::Working)
                break;
        }
    }
    // After the loop the station is finished with a summary, and its end screen is dumped as the
    // last step.
    events.finish({QStringLiteral("interrupted"), 4, 1, 1, 1, 1});
    texts += windowTexts(w);
    return texts;
}

// A date in German order: "13.12.2026".
const QRegularExpression germanDate(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}"));

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row, so each test starts under German whatever the
    // previous one installed.
    void cleanup() { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); }
    void languageOfLocale_data();
    void languageOfLocale();
    void germanWindowsAreUnchanged();
    void englishWindowsHaveNoGermanLeft();
    void filledHistoryAndStationSpeakTheLanguage_data();
    void filledHistoryAndStationSpeakTheLanguage();
    void menuAcceleratorsAreUnique_data();
    void menuAcceleratorsAreUnique();
};

// Only the first listed UI language decides. English is chosen for any English variant, and
// everything else, including "C" and an empty list, falls back to German.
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
    // With the variable set, the dump replaces the file's contents and the test is skipped, so
    // writing never counts as a passed comparison.
    if (const QString out = qEnvironmentVariable("QMZ4824_WRITE_WINDOW_TEXTS"); !out.isEmpty()) {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        QSKIP("written");
    }
    QFile f(goldenFile());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(goldenFile()));
    // SkipEmptyParts drops the empty piece after the final newline. Dump lines are never empty,
    // since each carries its "where what: " prefix.
    const QStringList golden = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Running to the longer of the two lists makes a missing or extra line fail too, because
    // value(i) past the end gives an empty string.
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
        // section(": ", 1) returns everything after the first ": ", so a text that contains ": "
        // itself stays whole.
        const QString text = english[i].section(QLatin1String(": "), 1);
        const QString before = german[i].section(QLatin1String(": "), 1);
        // A line is flagged if it holds an umlaut or ß, or if it is unchanged and not neutral. An
        // untranslated "Abbruch" is flagged, while an unchanged "OK" is not.
        if (text.contains(umlaut) || (text == before && !languageNeutral(before)))
            left << english[i];
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("German left:\n") + left.join(QLatin1Char('\n'))));
}

void TestWindowTexts::filledHistoryAndStationSpeakTheLanguage_data()
{
    QTest::addColumn<ProgramLanguage>("language");
    QTest::newRow("German") << ProgramLanguage::German;
    QTest::newRow("English") << ProgramLanguage::English;
}

void TestWindowTexts::filledHistoryAndStationSpeakTheLanguage()
{
    QFETCH(ProgramLanguage, language);
    // Checking for one known word guards against an empty word set, which would let the English
    // check pass without testing anything.
    const QSet<QString> germanOnly = germanOnlyWords(QStringLiteral(QMZ_TRANSLATION_SOURCE));
    QVERIFY(germanOnly.contains(QStringLiteral("Beginn")));
    installProgramLanguage(*QCoreApplication::instance(), language);
    Program p;
    const QDateTime started(QDate(2026, 12, 13), QTime(21, 52, 7));
    recordRunsOfEveryKind(p, started);
    THistoryForm& history = p.app->historyWindow();
    history.show();
    const QStringList texts = historyTexts(history) + stationTexts(p.app->stationWindow());
    const QString all = texts.join(QLatin1Char('\n'));
    const QStringList german = germanWordsIn(all, germanOnly);
    // The expected value under German is `started` itself, the first run's start, so row 4, the
    // last of the five, holds the earliest record.
    const QString started0 = history.findChild<QTableView*>(QStringLiteral("RecordTable"))
                                 ->model()
                                 ->index(4, HistoryTableModel::Started)
                                 .data()
                                 .toString();
    // Under German the texts must keep their German form, and the English checks below are
    // skipped.
    if (language == ProgramLanguage::German) {
        // As it always was, and German to be found where it is.
        QCOMPARE(started0, QStringLiteral("13.12.2026 21:52:07"));
        for (const char* word : {"Beginn", "unterbrochen", "Schreibt", "Einzelheiten"})
            QVERIFY2(german.contains(QString::fromUtf8(word)), word);
        return;
    }
    // Every dumped text is printed along with the leftover words, so a failure shows where they
    // stand.
    QVERIFY2(german.isEmpty(), qPrintable(QStringLiteral("German left: ") + german.join(QStringLiteral(", "))
                                          + QStringLiteral("\n") + all));
    QVERIFY2(!all.contains(germanDate), qPrintable(all));
    // The expected text comes from the same locale and pattern the program uses. The next check
    // pins the year and the minutes and seconds whatever order that pattern sets.
    QCOMPARE(started0, programLocale().toString(started, dateTimePattern(programLocale(), true)));
    QVERIFY2(started0.contains(QStringLiteral("2026")) && started0.contains(QStringLiteral(":52:07")),
             qPrintable(started0));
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
    // The menu bar's entries form one group, and each menu found under the main window forms
    // another, submenus included, because clashes only matter within one group.
    QList<QList<QAction*>> menus{p.main().menuBar()->actions()};
    for (QMenu* menu : p.main().findChildren<QMenu*>())
        menus << menu->actions();
    // Only the first '&' followed by a character other than '&' counts, since match, not
    // globalMatch, is used.
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    QStringList clashes;
    for (const QList<QAction*>& actions : menus) {
        QHash<QChar, QString> owner;
        for (QAction* a : actions) {
            const QRegularExpressionMatch m = mnemonic.match(a->text());
            if (!m.hasMatch())
                continue;
            // Lower-casing makes "&File" and "&format" clash, as Alt with a letter makes no
            // difference of case.
            const QChar key = m.captured(1).at(0).toLower();
            if (owner.contains(key))
                clashes << owner.value(key) + QStringLiteral(" / ") + a->text();
            // insert overwrites, so a third entry with the same letter is reported against the
            // second.
            owner.insert(key, a->text());
        }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestWindowTexts)
#include "test_window_texts.moc"
