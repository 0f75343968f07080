// Keyboard use and what screen readers see: Enter on focused buttons, the
// port selection and Escape, accessible names and descriptions, and the
// simulated meter's window, which never takes the focus.

#include "main_window_fixture.h"

#include "config/number_syntax.h"
#include "gui/application.h"
#include "gui/simulated_meter_view.h"
#include "gui/thistoryform.h"
#include "gui/tportassignment.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/tqmzcom.h"
#include "gui/tstationform.h"
#include "gui/tunitdialog.h"
#include "link/simulated_interface.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Returns an empty string when Qt has no accessible interface for the widget, so a missing
// interface fails the name checks rather than crashing.
QString accessibleText(QWidget* w, QAccessible::Text t)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(t) : QString();
}

// The controls of a window a screen reader presents on their own: whatever
// takes the keyboard focus, and labels, pictures, buttons, memos and gauges.
// Qt's inner parts of composite controls (viewports, scroll bars, popups of
// drop-down lists) belong to their control.
QList<QWidget*> controlsOf(QWidget& window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Skips widgets that belong to another top-level window parented here, widgets without an
        // object name, and Qt's own "qt_" parts. This leaves only the controls the program itself
        // names.
        if (w->window() != &window || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool kind = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)
                          || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QProgressBar*>(w);
        // Labels, buttons, memos and gauges count whatever their focus policy. Any other widget
        // counts only if it can take the keyboard focus.
        if (kind || w->focusPolicy() != Qt::NoFocus)
            controls << w;
    }
    return controls;
}

// Every control's name: not empty, and no other control of its window has it.
void verifyDistinctNames(QWidget& window)
{
    // Maps each accessible name to the object name of the first control that had it, so a clash
    // can name both controls.
    QHash<QString, QString> owner;
    const QList<QWidget*> controls = controlsOf(window);
    // An empty list would let every window pass without anything being checked.
    QVERIFY(!controls.isEmpty());
    for (QWidget* w : controls) {
        // Trimmed, so a name made only of blanks counts as missing.
        const QString name = accessibleText(w, QAccessible::Name).trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(w->objectName() + " has no accessible name"));
        QVERIFY2(!owner.contains(name),
                 qPrintable(
                     QStringLiteral("%1 and %2 are both called \"%3\"").arg(owner.value(name), w->objectName(), name)));
        owner.insert(name, w->objectName());
    }
}

// Members are built in order: the harness first switches to its temporary directory and installs
// the beep and error-box handlers, then the Application is built. They are destroyed in reverse,
// so the Application goes before the harness restores the directory.
struct AllWindows {
    MainWindowHarness h;
    Application app{h.clock, h.port};
};

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Each test runs with a comma as the decimal separator, matching the German names compared
    // below. Cleanup restores the default so later tests are not affected.
    void init() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanup() { resetDecimalSeparator(); }

    void enterClicksFocusedButton_data();
    void enterClicksFocusedButton();
    void enterOnDisabledButtonDoesNothing();
    void escapeKeepsFirstStartSelectionOpen();

    void controlsHaveDistinctNames_data();
    void controlsHaveDistinctNames();
    void mainWindowNamesSayWhereTheyAre();
    void descriptionsAreTheHelpTexts();
    void picturesAndCaptionsNameTheirState();

    void simulatedMeterNeverTakesTheFocus();
    void simulatedMeterOpensOnScreen_data();
    void simulatedMeterOpensOnScreen();
};

// ---------------------------------------------------------------------------
// Keyboard

void TestAccessibility::enterClicksFocusedButton_data()
{
    // Each window and button pair gives two rows, one for the main Return key and one for keypad
    // Enter, named for example "main Readbutt Enter".
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const auto& [window, button] :
         {std::pair{"main", "Readbutt"}, std::pair{"main", "Skalbutt"}, std::pair{"main", "KalParButt"},
          std::pair{"help", "Ende"}, std::pair{"about", "back"}, std::pair{"selection", "okbutton"},
          std::pair{"assignment", "RefreshButton"}, std::pair{"unit", "CancelButton"}}) {
        QTest::addRow("%s %s Return", window, button) << window << button << int(Qt::Key_Return);
        QTest::addRow("%s %s Enter", window, button) << window << button << int(Qt::Key_Enter);
    }
}

// Builds the window named by the row, focuses the button and sends the key to whatever holds the
// focus, so the press arrives the same way a real key press would.
void TestAccessibility::enterClicksFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    AllWindows all;
    Application& app = all.app;
    // Any name not listed here falls through to the port assignment window ("assignment").
    QWidget* w = window == "main"        ? static_cast<QWidget*>(&app.mainWindow())
                 : window == "help"      ? static_cast<QWidget*>(&app.helpWindow())
                 : window == "about"     ? static_cast<QWidget*>(&app.aboutWindow())
                 : window == "selection" ? static_cast<QWidget*>(&app.portSelection())
                 : window == "unit"      ? static_cast<QWidget*>(&app.unitDialog())
                                         : static_cast<QWidget*>(&app.portAssignment());
    // The window must be shown and active, or setFocus would not put the focus on the button.
    w->show();
    QApplication::setActiveWindow(w);
    auto* b = child<QPushButton>(*w, button.toLatin1().constData());
    b->setFocus();
    QSignalSpy clicked(b, &QPushButton::clicked);
    // The whole press as the platform delivers it: to the focus widget.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Exactly one click: no click fails, and so does a press handled twice.
    QCOMPARE(clicked.count(), 1);
}

void TestAccessibility::enterOnDisabledButtonDoesNothing()
{
    AllWindows all;
    TForm1& w = all.app.mainWindow();
    w.show();
    auto* b = child<QPushButton>(w, "Readbutt");
    QSignalSpy clicked(b, &QPushButton::clicked);
    // Disabled after the spy is attached; Return must then neither click the button nor open the
    // wizard.
    b->setEnabled(false);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!all.app.programForm().isVisible());
}

void TestAccessibility::escapeKeepsFirstStartSelectionOpen()
{
    AllWindows all;
    TForm1& w = all.app.mainWindow();
    TComPreSelect& selection = all.app.portSelection();
    w.show();
    // The fresh temporary directory has no initdig.txt, so this is a first start, and the port
    // selection appears after 200 ms on the manual clock.
    all.h.clock.advance(200);
    QVERIFY(selection.isVisible());
    QApplication::setActiveWindow(&selection);

    // Escape, from wherever the focus is, leaves the question open.
    QSignalSpy chosen(&selection, &TComPreSelect::portChosen);
    // Escape is tried with the focus on the button, on a radio button and on the adapter button in
    // turn. The question must stay open after each one.
    for (const char* focus : {"okbutton", "pre1", "adapterbutton"}) {
        child<QWidget>(selection, focus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(selection.isVisible(), focus);
    }
    // None of the three Escapes may count as an answer.
    QCOMPARE(chosen.count(), 0);

    // The keyboard alone answers it: Space on "COM 2", Enter on the button.
    auto* pre2 = child<QRadioButton>(selection, "pre2");
    pre2->setFocus();
    QTest::keyClick(pre2, Qt::Key_Space);
    auto* ok = child<QPushButton>(selection, "okbutton");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!selection.isVisible());
    // The label shows the choice at once, but the port is opened under the new name only after
    // another 200 ms.
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
    all.h.clock.advance(200);
    QCOMPARE(all.h.port.deviceName(), QStringLiteral("COM2"));
}

// ---------------------------------------------------------------------------
// Names and descriptions

void TestAccessibility::controlsHaveDistinctNames_data()
{
    QTest::addColumn<QString>("window");
    // "fromFile" decides whether a default initdig.txt exists before the Application is built.
    QTest::addColumn<bool>("fromFile");
    for (const char* window :
         {"main", "wizard", "transfer", "help", "about", "selection", "assignment", "unit", "history", "station"})
        QTest::newRow(window) << window << true;
    // The same main window without a settings file, as it is laid out at the first start.
    QTest::newRow("main at the first start") << "main" << false;
}

void TestAccessibility::controlsHaveDistinctNames()
{
    QFETCH(QString, window);
    QFETCH(bool, fromFile);
    MainWindowHarness h;
    // Written before the Application is constructed, so its windows start from these settings.
    if (fromFile)
        writeBytes(h.path("initdig.txt"), settingsBytes(defaultSettingsLines()));
    Application app(h.clock, h.port);
    // Any name not listed here falls through to the port assignment window ("assignment").
    QWidget* w = window == "main"        ? static_cast<QWidget*>(&app.mainWindow())
                 : window == "wizard"    ? static_cast<QWidget*>(&app.programForm())
                 : window == "transfer"  ? static_cast<QWidget*>(&app.transferWindow())
                 : window == "help"      ? static_cast<QWidget*>(&app.helpWindow())
                 : window == "about"     ? static_cast<QWidget*>(&app.aboutWindow())
                 : window == "selection" ? static_cast<QWidget*>(&app.portSelection())
                 : window == "unit"      ? static_cast<QWidget*>(&app.unitDialog())
                 : window == "history"   ? static_cast<QWidget*>(&app.historyWindow())
                 : window == "station"   ? static_cast<QWidget*>(&app.stationWindow())
                                         : static_cast<QWidget*>(&app.portAssignment());
    verifyDistinctNames(*w);
}

void TestAccessibility::mainWindowNamesSayWhereTheyAre()
{
    MainWindowHarness h;
    // startFrom writes the default settings and advances 200 ms, so the port is open.
    TForm1& w = h.startFrom(defaultSettingsLines());
    // Each name says which point or role the field has. The unit and port labels append what they
    // currently show, such as "mA" or "COM1".
    const std::pair<const char*, const char*> expected[] = {
        {"Skalin1", "Eingangssignal Punkt 1"},
        {"Skalout1", "Anzeige bei Punkt 1"},
        {"Skalin2", "Eingangssignal Punkt 2"},
        {"Skalout2", "Anzeige bei Punkt 2"},
        {"Testin1", "Testeingang"},
        {"Testout1", "Testanzeige"},
        {"RelaisOn", "Grenzwert EIN"},
        {"RelaisOff", "Grenzwert AUS"},
        {"DP1", "Dezimalpunkt 0,000"},
        {"DP2", "Dezimalpunkt 0,00"},
        {"DP3", "Dezimalpunkt 0,0"},
        {"DP4", "Dezimalpunkt 0,"},
        {"DP0", "Dezimalpunkt ohne"},
        {"Mem", "Meldungen"},
        {"Einheit1", "Einheit Punkt 1: mA"},
        {"Einheit3", "Einheit Testeingang: mA"},
        {"ComInfo", "Schnittstelle: COM1"},
        {"Readbutt", "Parameter auslesen"},
    };
    for (const auto& [control, name] : expected)
        QCOMPARE(accessibleText(child<QWidget>(w, control), QAccessible::Name), QString::fromUtf8(name));

    // The labels that change say what they show.
    child<QAction>(w, "COM21")->trigger();
    QCOMPARE(accessibleText(child<QWidget>(w, "ComInfo"), QAccessible::Name), QStringLiteral("Schnittstelle: COM2"));
    QStringList lines = defaultSettingsLines();
    // The fifth settings line picks the device type. "5" is the 50 V type, so after loading, the
    // unit label of point 2 reads V.
    lines[4] = "5"; // 50 V
    writeBytes(h.path("volt.dig"), settingsBytes(lines));
    // The scripted open dialog answers with this file when Laden1 asks.
    h.dialogs->openAnswer = h.path("volt.dig");
    child<QAction>(w, "Laden1")->trigger();
    QCOMPARE(accessibleText(child<QWidget>(w, "Einheit2"), QAccessible::Name), QStringLiteral("Einheit Punkt 2: V"));
    // The file label's name is a fixed prefix followed by whatever the label currently shows.
    QCOMPARE(accessibleText(child<QWidget>(w, "FileInfo"), QAccessible::Name),
             QStringLiteral("Parameterdatei: ") + child<QLabel>(w, "FileInfo")->text());
}

void TestAccessibility::descriptionsAreTheHelpTexts()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    int described = 0;
    // Every listed control with a non-empty "mouseHelp" property must carry that text as its
    // description. "described" makes sure at least one such control exists.
    for (QWidget* c : controlsOf(w)) {
        const QString help = c->property("mouseHelp").toString();
        if (help.isEmpty())
            continue;
        QCOMPARE(accessibleText(c, QAccessible::Description), help);
        ++described;
    }
    QVERIFY(described > 0);
    // Compared exactly, including the leading blank of the help text.
    QCOMPARE(accessibleText(child<QWidget>(w, "SelectRange"), QAccessible::Description),
             QString::fromUtf8(" Gerätetyp auswählen (maximaler analoger Eingangswert - siehe Typenschild)"));

    // The help line tells what it shows now.
    child<QWidget>(w, "Skalout2")->setFocus();
    QCOMPARE(accessibleText(child<QWidget>(w, "HelpPanel"), QAccessible::Name), QStringLiteral("Kontexthilfe"));
    QCOMPARE(accessibleText(child<QWidget>(w, "HelpPanel"), QAccessible::Description),
             QStringLiteral("digitale Anzeige bei analogem Eingangswert (2)"));
}

void TestAccessibility::picturesAndCaptionsNameTheirState()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines()); // gwnorm, test input 10 of 0..20 -> 1000 below 2000
    QWidget* limit = child<QWidget>(w, "Grenzwertart");
    QWidget* contact = child<QWidget>(w, "kontaktbild");
    QWidget* polarity = child<QWidget>(w, "polaritaet");
    QCOMPARE(accessibleText(limit, QAccessible::Name),
             QStringLiteral("Grenzwertart: Kontakt geschlossen oberhalb der Grenze"));
    QCOMPARE(accessibleText(limit, QAccessible::Description),
             QStringLiteral(
                 "Verhalten des Grenzwertkontaktes  -  Momentan: Kontakt geschlossen oberhalb der Einstellgrenze"));
    // With gwnorm the contact closes above the limit. The test display of 1000 is below 2000, so
    // the contact is open.
    QCOMPARE(accessibleText(contact, QAccessible::Name), QStringLiteral("Kontakt offen"));
    QCOMPARE(accessibleText(polarity, QAccessible::Name),
             QStringLiteral("Anzeigebereich: positive und negative Werte"));

    // Each click moves the limit mode along: gwnorm to gwinv here, then gwno below.
    child<QToolButton>(w, "Grenzwertart")->click(); // gwnorm -> gwinv: closed below the limit
    QCOMPARE(accessibleText(limit, QAccessible::Name),
             QStringLiteral("Grenzwertart: Kontakt geschlossen unterhalb der Grenze"));
    QCOMPARE(accessibleText(limit, QAccessible::Description),
             QStringLiteral(
                 "Verhalten des Grenzwertkontaktes  -  Momentan: Kontakt geschlossen unterhalb der Einstellgrenze"));
    // Under gwinv the contact closes below the limit, and 1000 < 2000, so it now shows closed.
    QCOMPARE(accessibleText(contact, QAccessible::Name), QStringLiteral("Kontakt geschlossen"));
    child<QToolButton>(w, "Grenzwertart")->click(); // -> gwno
    QCOMPARE(accessibleText(limit, QAccessible::Name), QStringLiteral("Grenzwertart: Grenzwertkontakt deaktiviert"));
    QCOMPARE(accessibleText(contact, QAccessible::Name), QStringLiteral("Kontakt deaktiviert"));

    // The default "+ / -" range switches to positive values only.
    child<QToolButton>(w, "polaritaet")->click();
    QCOMPARE(accessibleText(polarity, QAccessible::Name), QStringLiteral("Anzeigebereich: nur positive Werte"));
    QCOMPARE(accessibleText(polarity, QAccessible::Description),
             QStringLiteral(
                 "Anzeigebereich  -  Momentan: nur positive Werte; negative  Werte werden als 0 angezeigt!"));
}

// ---------------------------------------------------------------------------
// The simulated meter's window

void TestAccessibility::simulatedMeterNeverTakesTheFocus()
{
    ManualClock clock;
    SimulatedInterface meter(clock);
    SimulatedMeterView view(meter);
    // Both the show-without-activating attribute and the no-focus window flag are required; one
    // alone does not pass.
    QVERIFY(view.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(view.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // A freshly built simulated meter is off, and its display label says so in its name.
    QCOMPARE(accessibleText(view.findChild<QLabel*>(), QAccessible::Name),
             QString::fromUtf8("Anzeige des simulierten Messgeräts: aus"));
}

void TestAccessibility::simulatedMeterOpensOnScreen_data()
{
    QTest::addColumn<QPoint>("windowPos");
    // Three window positions relative to the primary screen's free area: with room on the right,
    // near the right edge, and in the bottom-right corner.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("room on the right") << area.topLeft();
    QTest::newRow("window at the right edge") << QPoint(area.right() - 200, area.top() + 10);
    QTest::newRow("window at the bottom right") << QPoint(area.right() - 100, area.bottom() - 50);
}

void TestAccessibility::simulatedMeterOpensOnScreen()
{
    QFETCH(QPoint, windowPos);
    ManualClock clock;
    SimulatedInterface meter(clock);
    SimulatedMeterView view(meter);
    QWidget window;
    // A 300 by 200 window stands in for the program window the simulated meter opens beside.
    window.resize(300, 200);
    window.move(windowPos);
    window.show();
    view.showBeside(window);
    QVERIFY(view.isVisible());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole frame of the simulated meter must lie inside the free area. On failure the message
    // gives its position and size.
    QVERIFY2(area.contains(view.frameGeometry()),
             qPrintable(
                 QStringLiteral("%1,%2 %3x%4").arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height())));
    // The exact placement is checked only when there is room: 8 pixels to the right of the
    // window's frame.
    if (windowPos == area.topLeft())
        QCOMPARE(view.frameGeometry().left(), window.frameGeometry().right() + 8);
}

// QTEST_MAIN creates a full QApplication, which the widgets and keyboard focus in these tests
// need.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
