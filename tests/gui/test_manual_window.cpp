/*
 * Qt Test cases for the manual window. The data-driven test passes each locale's UI languages
 * through programLanguageOf into a standalone TManualForm and inspects its text browser. The menu
 * test builds an Application on the fixture's clock and port, then triggers the help menu entry.
 * It checks that Application keeps a single manual window, parented to the main window.
 */
#include "main_window_fixture.h"

#include "gui/application.h"
#include "gui/tmanualform.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

// The manual: "Hilfe › Handbuch...", in the user's language.
class TestManualWindow : public QObject {
    Q_OBJECT
private slots:
    void manualInTheUsersLanguage_data();
    void manualInTheUsersLanguage();
    void helpMenuOpensTheManual();
};

void TestManualWindow::manualInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("heading");
    QTest::newRow("German") << "de_DE" << QString::fromUtf8("Kalibrieren Schritt für Schritt");
    QTest::newRow("English") << "en_US" << QStringLiteral("Calibrating step by step");
    QTest::newRow("British English") << "en_GB" << QStringLiteral("Calibrating step by step");
    // French and the C locale have no manual of their own, so both rows expect the German heading
    // as the fallback.
    QTest::newRow("French: German") << "fr_FR" << QString::fromUtf8("Kalibrieren Schritt für Schritt");
    QTest::newRow("C: German") << "C" << QString::fromUtf8("Kalibrieren Schritt für Schritt");
}

void TestManualWindow::manualInTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, heading);
    // The form takes the language picked from the locale's ordered UI language list, so en_GB must
    // resolve the same way as en_US.
    TManualForm window{programLanguageOf(QLocale(locale).uiLanguages())};
    const QString text = child<QTextBrowser>(window, "Handbuch")->toPlainText();
    QVERIFY2(text.contains(heading), qPrintable(text.left(200)));
    // Rendered, not shown as Markdown source.
    QVERIFY(!text.contains(QLatin1String("## ")));
    // Every row expects the word dialout, so each language's manual must contain it.
    QVERIFY(text.contains(QLatin1String("dialout")));
    QVERIFY(child<QTextBrowser>(window, "Handbuch")->isReadOnly());
    QVERIFY(!window.isModal());
}

void TestManualWindow::helpMenuOpensTheManual()
{
    MainWindowHarness h;
    Application app(h.clock, h.port);
    TForm1& w = app.mainWindow();
    auto* help = w.findChild<QMenu*>(QStringLiteral("Hilfe1"));
    QVERIFY(help);
    const QList<QAction*> actions = help->actions();
    // The seed's entry stays first; the manual is appended after a separator.
    QCOMPARE(actions.first()->objectName(), QStringLiteral("Hilfe2"));
    // With Hilfe2 first, a separator second to last and the manual last, the menu must hold at
    // least three actions.
    QVERIFY(actions.at(actions.size() - 2)->isSeparator());
    QAction* manual = actions.last();
    QCOMPARE(manual->objectName(), QStringLiteral("Handbuch1"));
    QCOMPARE(manual->text(), QStringLiteral("Hand&buch..."));

    manual->trigger();
    TManualForm& window = app.manualWindow();
    QVERIFY(window.isVisible());
    QCOMPARE(window.parentWidget(), &w);
    QVERIFY(!child<QTextBrowser>(window, "Handbuch")->toPlainText().isEmpty());
    // Close must only hide the window, not destroy it, because the second trigger expects the same
    // object back.
    child<QDialogButtonBox>(window, "Buttons")->button(QDialogButtonBox::Close)->click();
    QVERIFY(!window.isVisible());
    manual->trigger();
    QCOMPARE(&app.manualWindow(), &window); // created once, shown again
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestManualWindow)
#include "test_manual_window.moc"
