/*
 * Exercises the main settings window TForm1 inside MainWindowHarness, which starts it from
 * settings lines on a manual clock and records port calls, beeps, error boxes and dialog questions
 * and answers. The cases check the fixed layout and tab order, the help panel that follows the
 * mouse and the focus, and the rules run when fields are left, buttons clicked or the wizard hands
 * back values. Further cases cover the power and signal switches with their timed port calls, the
 * port menu and a pulled adapter, and loading and saving settings files, including cancelled,
 * failing and non-regular targets. Each case builds its own harness, and init and cleanup set and
 * reset the decimal comma around it.
 */
#include "main_window_fixture.h"

#include "config/number_syntax.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

// Marker written into the help panel before a hover; rows expecting it show the hover left the
// text alone, which differs from clearing it to empty.
const QString Unchanged = QStringLiteral("<vorher>");

// Moves the mouse to a point of a control the way the platform does: the
// event goes to the deepest widget under the pointer.
void hover(QWidget& window, QWidget* over, QPoint local = QPoint(-1, -1))
{
    // (-1, -1) stands for the centre of the control; any other point is in the control's own
    // coordinates.
    if (local == QPoint(-1, -1))
        local = over->rect().center();
    const QPoint p = over->mapTo(&window, local);
    // childAt returns the deepest widget at that window point, which may be a child of "over" or a
    // control lying on top of it; the window itself takes the event when nothing is there.
    QWidget* target = window.childAt(p);
    if (!target)
        target = &window;
    // Only a move event is sent, with no button pressed.
    QTest::mouseMove(target, target->mapFrom(&window, p));
}

QString helpText(TForm1& w)
{
    return child<QLabel>(w, "HelpPanel")->text();
}

QStringList tail(const QStringList& l, int n)
{
    // The last n lines, or all of them when there are fewer.
    return l.mid(std::max<qsizetype>(0, l.size() - n));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Per-case decimal comma: expected preview texts such as "  4,00" and " -50,0" rely on it.
    void init() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanup() { resetDecimalSeparator(); }

    void layoutIsFixed();
    void resizingMovesNothing();
    void firstFocusIsRelaisOn();
    void tabOrder_data();
    void tabOrder();
    void contextHelpOnMouseMove_data();
    void contextHelpOnMouseMove();
    void contextHelpFollowsCaptionAndMode();
    void contextHelpOnFocus();

    void fieldExitRunsOnFocusChangeOnly();
    void enterInTestin1RunsItsRule();
    void selectionAndRadioRules();
    void errorEscapingARuleShowsBoxAfterPartialFeedback();
    void wizardAccess();

    void switchBoxesShowTheSwitchControl();
    void switchChangeWithClosedPortOpensIt();
    void portMenu();
    void portMenuWithPortInUse();
    void pulledAdapterIsAnnouncedOnce();

    void loadSettings();
    void loadChecksDecimalButtonWithItsRule();
    void loadFailures_data();
    void loadFailures();
    void saveSettings();
    void saveOntoExistingFile_data();
    void saveOntoExistingFile();
    void saveFailureShowsErrorBox();
    void saveLeavesALinkOrFifoUntouched_data();
    void saveLeavesALinkOrFifoUntouched();
};

// ---------------------------------------------------------------------------
// Layout, focus, context help

void TestMainWindow::layoutIsFixed()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    QCOMPARE(w.windowTitle(), QString::fromUtf8("QMZ digitales Messgerät 48x24   Programmierung   V0.4-4"));
    // The window opens at a fixed position.
    QCOMPARE(w.pos(), QPoint(1, 2));
    // Separators keep their object names and sit in the Datei1 and Kommunikation1 menus.
    for (const char* separator : {"N1", "xxx1", "N2"})
        QVERIFY(child<QAction>(w, separator)->isSeparator());
    QCOMPARE(child<QAction>(w, "N1")->parent(), child<QMenu>(w, "Datei1"));
    QCOMPARE(child<QAction>(w, "xxx1")->parent(), child<QMenu>(w, "Kommunikation1"));
    QCOMPARE(child<QWidget>(w, "Skalin1")->geometry(), QRect(32, 64, 49, 24));
    QCOMPARE(child<QWidget>(w, "HelpPanel")->geometry(), QRect(16, 408, 561, 17));
    QCOMPARE(child<QWidget>(w, "Mem")->geometry(), QRect(8, 6, 225, 83));
    // The two mode buttons never take focus and the listed controls take it only on click, which
    // keeps all of them out of the Tab chain checked in tabOrder.
    QCOMPARE(child<QWidget>(w, "Grenzwertart")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(child<QWidget>(w, "polaritaet")->focusPolicy(), Qt::NoFocus);
    for (const char* name : {"switchpower", "switchsignal", "SelectRange", "Testout1", "Mem"})
        QCOMPARE(child<QWidget>(w, name)->focusPolicy(), Qt::ClickFocus);
    // The memo starts with its heading and one empty line.
    QCOMPARE(memoLines(w), QStringList({"Informationsfenster", ""}));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0, 128, 0));
    QCOMPARE(child<QWidget>(w, "Panel1")->palette().color(QPalette::Window), QColor(255, 255, 0));
}

void TestMainWindow::resizingMovesNothing()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // A normal resizable frame.
    QVERIFY(w.minimumSize() != w.maximumSize());
    QVERIFY(!w.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // The window's own controls (Qt's inner parts of the memo have no names).
    QList<QWidget*> controls = child<QWidget>(w, "centralwidget")->findChildren<QWidget*>();
    // Widgets with no name or a "qt_" name are Qt's inner parts, such as those of the memo, not
    // controls of the window.
    controls.removeIf([](QWidget* c) { return c->objectName().isEmpty() || c->objectName().startsWith("qt_"); });
    QHash<QWidget*, QRect> before;
    for (QWidget* c : controls)
        before.insert(c, c->geometry());
    // A larger, a smaller and a nearby size: the window takes each, and every named control must
    // keep its geometry exactly.
    for (const QSize size : {QSize(900, 700), QSize(300, 200), QSize(593, 455)}) {
        w.resize(size);
        QCOMPARE(w.size(), size);
        for (QWidget* c : controls)
            QCOMPARE(c->geometry(), before.value(c));
    }
}

void TestMainWindow::firstFocusIsRelaisOn()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // Focus starts in RelaisOn, and its focus help text shows at once; it differs from the hover
    // text, which adds "(ohne Dezimalpunkt)".
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "RelaisOn"));
    QCOMPARE(helpText(w), QStringLiteral("digitale Anzeige, ab welcher der Grenzkontakt einschaltet"));
}

void TestMainWindow::tabOrder_data()
{
    // decimalCode goes into settings line index 3; per the rows, code 2 checks DP2, code 4 checks
    // DP0 and code 7 checks none.
    QTest::addColumn<QString>("decimalCode");
    QTest::addColumn<QString>("checkedButton");
    QTest::newRow("no decimal point button checked") << "7"
                                                     << "";
    QTest::newRow("DP2 checked") << "2"
                                 << "DP2";
    QTest::newRow("DP0 checked") << "4"
                                 << "DP0";
}

void TestMainWindow::tabOrder()
{
    QFETCH(QString, decimalCode);
    QFETCH(QString, checkedButton);
    MainWindowHarness h;
    QStringList lines = defaultSettingsLines();
    lines[3] = decimalCode;
    TForm1& w = h.startFrom(lines);

    QStringList expected{"RelaisOn", "RelaisOff", "Skalin1", "Skalout1", "Skalin2", "Skalout2"};
    // Only the checked decimal point button is in the Tab chain; unchecked ones take click focus
    // only, as selectionAndRadioRules shows.
    if (!checkedButton.isEmpty())
        expected << checkedButton;
    expected << "Testin1"
             << "Readbutt"
             << "Skalbutt"
             << "KalParButt";

    child<QWidget>(w, "RelaisOn")->setFocus();
    QStringList order{QApplication::focusWidget()->objectName()};
    // Starts in RelaisOn and presses Tab once for each remaining entry, recording the focused
    // control each time.
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, expected);
    // Leaving each field on the way runs its rule; none may raise an error box with the default
    // settings.
    QVERIFY(h.errors.isEmpty());
}

void TestMainWindow::contextHelpOnMouseMove_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("text");
    const QPoint centre(-1, -1);
    const QString range = QString::fromUtf8(
        " Gerätetyp auswählen (maximaler analoger Eingangswert - siehe Typenschild)");
    const QString point = QStringLiteral("Position des Dezimalpunktes festsetzen");

    QTest::newRow("Skalin1") << "Skalin1" << centre << " hier einen analogen Eingangswert (1) eingeben";
    QTest::newRow("Skalout2") << "Skalout2" << centre << "digitale Anzeige bei analogem Eingangswert (2)";
    QTest::newRow("RelaisOn with (ohne Dezimalpunkt)")
        << "RelaisOn" << centre << "digitale Anzeige(ohne Dezimalpunkt), ab welcher der Grenzkontakt einschaltet";
    QTest::newRow("RelaisOff") << "RelaisOff" << centre
                               << "digitale Anzeige(ohne Dezimalpunkt), ab welcher der Grenzkontakt ausschaltet";
    QTest::newRow("Testin1") << "Testin1" << centre
                             << QString::fromUtf8("beliebiger analoger Eingangswert zur Überprüfung der aktuellen "
                                                  "Einstellungen (Parameter)");
    QTest::newRow("Testout1") << "Testout1" << centre
                              << QString::fromUtf8("parametrierte Anzeige für gewählten Eingangswert");
    // Points inside a group box but off its children give the box's own text, the same as its
    // child control.
    QTest::newRow("RangeBox") << "RangeBox" << QPoint(20, 55) << range;
    QTest::newRow("Typ") << "Typ" << centre << range;
    QTest::newRow("PunktBox") << "PunktBox" << QPoint(4, 58) << point;
    QTest::newRow("Image2") << "Image2" << centre << point;
    QTest::newRow("DP3") << "DP3" << centre << point;
    QTest::newRow("kontaktbild") << "kontaktbild" << centre
                                 << "Grenzwert-Kontaktzustand (und LED-Anzeige) bei angegebenem Wert";
    QTest::newRow("Mem") << "Mem" << centre << "Anzeige von Statusmeldungen";
    QTest::newRow("FileInfo") << "FileInfo" << centre << "aktuelles Parameterfile";
    QTest::newRow("ComInfo") << "ComInfo" << centre << "momentan ausgewählte serielle Schnittstelle";
    QTest::newRow("switchpower")
        << "switchpower" << centre
        << QString::fromUtf8(
               "wenn diese Funtion ausgewählt ist, dann wird das Messgerät an die Betriebsspannung gelegt");
    QTest::newRow("switchsignal") << "switchsignal" << centre
                                  << QString::fromUtf8("wenn diese Funktion ausgewählt ist, dann wird das externe "
                                                       "Kalibriersignal zum Meßgerät durchgeschalten");
    QTest::newRow("Readbutt") << "Readbutt" << centre
                              << QString::fromUtf8("Meßgeräteparameter auslesen (und als Vorgabeparameter übernehmen)");
    QTest::newRow("KalParButt") << "KalParButt" << centre
                                << QString::fromUtf8(
                                       "Meßgerät kalibrieren und mit angezeigter Konfiguration paramtrieren");
    QTest::newRow("polaritaet") << "polaritaet" << centre << "Anzeigebereich  -  Momentan: positive und negative Werte";
    QTest::newRow("Grenzwertart")
        << "Grenzwertart" << centre
        << "Verhalten des Grenzwertkontaktes  -  Momentan: Kontakt geschlossen oberhalb der Einstellgrenze";

    // Rows with an empty text: hovering these clears the panel.
    QTest::newRow("window background clears") << "centralwidget" << QPoint(5, 300) << "";
    QTest::newRow("Panel2 clears") << "Panel2" << QPoint(150, 30) << "";
    QTest::newRow("Label7 clears") << "Label7" << centre << "";
    QTest::newRow("Image1 clears") << "Image1" << centre << "";
    QTest::newRow("Skalierbox area clears") << "Skalierbox" << QPoint(150, 123) << "";
    QTest::newRow("GrenzkontaktBox area clears") << "GrenzkontaktBox" << QPoint(100, 44) << "";

    // Rows with Unchanged: hovering these leaves whatever text the panel had.
    QTest::newRow("label (1) keeps") << "Label3" << centre << Unchanged;
    QTest::newRow("Label8 keeps") << "Label8" << centre << Unchanged;
    QTest::newRow("Einheit3 keeps") << "Einheit3" << centre << Unchanged;
    QTest::newRow("SelectRange keeps") << "SelectRange" << centre << Unchanged;
    QTest::newRow("Panel1 background keeps") << "Panel1" << QPoint(3, 100) << Unchanged;
    QTest::newRow("Panel3 keeps") << "Panel3" << QPoint(3, 3) << Unchanged;
    QTest::newRow("Message frame keeps") << "Message" << QPoint(3, 3) << Unchanged;
    QTest::newRow("HelpPanel keeps") << "HelpPanel" << centre << Unchanged;
}

void TestMainWindow::contextHelpOnMouseMove()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QString, text);
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    child<QLabel>(w, "HelpPanel")->setText(Unchanged);
    // findChild is given the name as Latin-1 bytes.
    hover(w, child<QWidget>(w, control.toLatin1().constData()), at);
    QCOMPARE(helpText(w), text);
}

void TestMainWindow::contextHelpFollowsCaptionAndMode()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    auto* polaritaet = child<QToolButton>(w, "polaritaet");
    // One click switches the polarity to "+", and the hover text reports the new mode.
    QTest::mouseClick(polaritaet, Qt::LeftButton);
    QCOMPARE(polaritaet->text(), QStringLiteral("+"));
    hover(w, polaritaet);
    QCOMPARE(helpText(w), QStringLiteral("Anzeigebereich  -  Momentan: nur positive Werte; negative  Werte werden "
                                         "als 0 angezeigt!"));

    auto* art = child<QToolButton>(w, "Grenzwertart");
    const QString head = QStringLiteral("Verhalten des Grenzwertkontaktes  -  Momentan: ");
    // From the default (closed above the limit) one click gives closed below, a second disables
    // the contact.
    QTest::mouseClick(art, Qt::LeftButton);
    hover(w, art);
    QCOMPARE(helpText(w), head + "Kontakt geschlossen unterhalb der Einstellgrenze");
    QTest::mouseClick(art, Qt::LeftButton);
    hover(w, art, QPoint(5, 5)); // a move to the same point would be no move
    QCOMPARE(helpText(w), head + "Grenzwertkontakt deaktiviert");

    // From Skalin1 onto its label "(1)" keeps the text, the group box's
    // empty area clears it.
    hover(w, child<QWidget>(w, "Skalin1"));
    hover(w, child<QWidget>(w, "Label3"));
    QCOMPARE(helpText(w), QStringLiteral(" hier einen analogen Eingangswert (1) eingeben"));
    hover(w, child<QWidget>(w, "Skalierbox"), QPoint(150, 123));
    QCOMPARE(helpText(w), QString());
}

void TestMainWindow::contextHelpOnFocus()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // Tab moves the focus, and the newly focused field's focus text replaces the panel.
    QTest::keyClick(child<QWidget>(w, "RelaisOn"), Qt::Key_Tab);
    QCOMPARE(helpText(w), QStringLiteral("digitale Anzeige, ab welcher der Grenzkontakt ausschaltet"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(helpText(w), QStringLiteral(" hier einen analogen Eingangswert (1) eingeben"));
    // Skalbutt has a focus text of its own, unlike its neighbours in the Tab chain.
    child<QWidget>(w, "Skalbutt")->setFocus();
    QCOMPARE(helpText(w),
             QString::fromUtf8("Meßgerät parametrieren (angezeigte Konfiguration als Paramter übernehmen)"));
    // A control without a focus entry leaves the text.
    child<QWidget>(w, "switchpower")->setFocus();
    // switchpower has no focus entry, so the Skalbutt text stays.
    QCOMPARE(helpText(w),
             QString::fromUtf8("Meßgerät parametrieren (angezeigte Konfiguration als Paramter übernehmen)"));
}

// ---------------------------------------------------------------------------
// Rules bound to the controls

void TestMainWindow::fieldExitRunsOnFocusChangeOnly()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // Five-character field, typed over its whole selection, so "10000" fills it exactly.
    MaskedField* skalout2 = h.field("Skalout2");
    skalout2->setFocus();
    skalout2->selectAll();
    QTest::keyClicks(skalout2, "10000");
    QCOMPARE(skalout2->text(), QStringLiteral("10000"));

    // Another window becoming active is no exit.
    QWidget other;
    other.show();
    // An activation change without a focus change inside the window must not run the field's exit
    // rule, so the text stays unchecked.
    QApplication::setActiveWindow(&other);
    QCOMPARE(skalout2->text(), QStringLiteral("10000"));
    QApplication::setActiveWindow(&w);
    // The field still has the focus on return, so no exit happened.
    QCOMPARE(QApplication::focusWidget(), skalout2);

    QTest::keyClick(skalout2, Qt::Key_Tab);
    // Leaving with Tab runs the exit rule: 10000 becomes 9999, right-aligned in five places, in
    // the field and the model.
    QCOMPARE(skalout2->text(), QStringLiteral(" 9999"));
    QCOMPARE(w.model().skalout2, QStringLiteral(" 9999"));
    QCOMPARE(h.text("Testout1"), QStringLiteral("  5000")); // 4999,5 rounds to the even 5000
}

void TestMainWindow::enterInTestin1RunsItsRule()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    MaskedField* testin1 = h.field("Testin1");
    testin1->setFocus();
    testin1->selectAll();
    QTest::keyClicks(testin1, "25");
    // Return runs Testin1's rule without leaving the field: 25 is above the maximum 20, so it
    // beeps, writes the memo line and sets 20, whose preview on the default 0..20 to 0..2000
    // scaling is 2000.
    QTest::keyClick(testin1, Qt::Key_Return);
    QCOMPARE(h.beeps, 1);
    QCOMPARE(memoLines(w).constLast(), QString::fromUtf8("Wert war außerhalb des gültigen Bereichs!"));
    QCOMPARE(testin1->text(), QStringLiteral("   20"));
    QCOMPARE(h.text("Testout1"), QStringLiteral("  2000"));
    QCOMPARE(QApplication::focusWidget(), testin1);
}

void TestMainWindow::selectionAndRadioRules()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    auto* range = child<QComboBox>(w, "SelectRange");
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would;
    // index 5 is the 50 V type, which sets Skalin2 to 50 and all three unit labels to V.
    range->setCurrentIndex(5);
    emit range->activated(5);
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   50"));
    for (const char* unit : {"Einheit1", "Einheit2", "Einheit3"})
        QCOMPARE(child<QLabel>(w, unit)->text(), QStringLiteral("V "));
    QCOMPARE(tail(memoLines(w), 2),
             QStringList({"Hinweis:", QString::fromUtf8("die Geräte-Typ-Angabe hat keinen Einfluß auf die "
                                                        "Gerätefunktion sondern ist nur eine Hilfsgröße für die "
                                                        "Parametereingabe!")}));

    auto* dp2 = child<QRadioButton>(w, "DP2");
    // Clicked at a point on the button's indicator.
    QTest::mouseClick(dp2, Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(dp2->isChecked());
    QVERIFY(!child<QRadioButton>(w, "DP0")->isChecked());
    QCOMPARE(w.model().decimalPointCode, 2);
    QCOMPARE(h.text("Testout1"), QStringLiteral("  4,00")); // 10 V of 50 with 0 -> 0, 50 -> 2000
    // Only the checked radio button takes Tab focus; the others are click-only.
    QCOMPARE(dp2->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(child<QRadioButton>(w, "DP0")->focusPolicy(), Qt::ClickFocus);
}

void TestMainWindow::errorEscapingARuleShowsBoxAfterPartialFeedback()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    QStringList memoAtError;
    // Records the memo at the moment the error box appears, to show what the rule wrote before the
    // error escaped it.
    setErrorBoxHandler([&](QWidget*, const QString& m) {
        h.errors << m;
        memoAtError = memoLines(w);
    });
    h.type("RelaisOff", "-"); // not validated until a rule reads it
    // Clicking the limit mode runs a rule that reads RelaisOff; a lone "-" is no number, so the
    // rule stops partway.
    QTest::mouseClick(child<QToolButton>(w, "Grenzwertart"), Qt::LeftButton);
    QCOMPARE(h.errors.size(), 1);
    QVERIFY(!h.errors.constFirst().isEmpty());
    QCOMPARE(memoAtError, QStringList({"gewähltes Verhalten des Grenzkontaktes:"}));
    // The mode change itself is kept: one step on from the default.
    QCOMPARE(w.model().limitMode, LimitMode::Gwinv);
    QCOMPARE(h.text("RelaisOn"), QStringLiteral("    -")); // read with its blanks, then swapped

    // The window goes on working.
    h.type("RelaisOn", "100");
    h.type("RelaisOff", "200");
    // The next rule runs with valid values and raises no second error box.
    QTest::mouseClick(child<QToolButton>(w, "polaritaet"), Qt::LeftButton);
    QCOMPARE(child<QToolButton>(w, "polaritaet")->text(), QStringLiteral("+"));
    QCOMPARE(h.errors.size(), 1);
}

void TestMainWindow::wizardAccess()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    h.type("Skalout2", "1000");
    // TForm1 is used through its ConfigurationAccess interface, as the wizard uses it.
    ConfigurationAccess& access = w;
    QCOMPARE(access.configuration().skalout2, QStringLiteral(" 1000"));

    MeterConfiguration decoded = access.configuration();
    decoded.testin1 = alignField("5");
    Feedback fb;
    // RecomputePreview fills fb from decoded; configurationDecoded then puts the values and this
    // feedback into the window: input 5 on 0..20 scaled to 0..1000 shows 250, the extra memo line
    // is last and the beep sounds once.
    RecomputePreview(decoded, fb);
    fb.append("Zeile");
    fb.beep();
    access.configurationDecoded(decoded, fb);
    QCOMPARE(h.text("Testin1"), QStringLiteral("    5"));
    QCOMPARE(h.text("Testout1"), QStringLiteral("   250"));
    QCOMPARE(memoLines(w).constLast(), QStringLiteral("Zeile"));
    QCOMPARE(h.beeps, 1);

    child<QCheckBox>(w, "switchpower")->setChecked(false);
    h.clock.advance(1000);
    h.port.calls.clear();
    // checkSwitches turns the unchecked supply switch back on with exactly one dtr 1 call, after
    // its lock-out from the earlier change has passed.
    w.checkSwitches();
    QVERIFY(child<QCheckBox>(w, "switchpower")->isChecked());
    QCOMPARE(h.port.calls.filter("dtr"), QStringList({"t=1200 dtr 1"}));
}

// ---------------------------------------------------------------------------
// Switches and port menu

void TestMainWindow::switchBoxesShowTheSwitchControl()
{
    // The timelines are the switch control's (tests/link); here the boxes:
    // a click runs the switch, the box shows its lock-out, and setting a box
    // to the state it has runs nothing.
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // The clock moved to 1000 so the recorded times show the lock-out intervals.
    h.clock.advanceTo(1000);
    h.port.calls.clear();
    auto* power = child<QCheckBox>(w, "switchpower");
    auto* signal = child<QCheckBox>(w, "switchsignal");

    // Unchecking power names and clears the port, sets DTR to 0 and keeps RTS at 1, so DTR follows
    // power and RTS follows signal.
    QTest::mouseClick(power, Qt::LeftButton);
    QVERIFY(!power->isChecked());
    QCOMPARE(h.port.calls, QStringList({"t=1000 name COM1", "t=1000 clear", "t=1000 dtr 0", "t=1000 rts 1"}));
    QVERIFY(!power->isEnabled());
    // The box stays disabled for 600 ms: still locked at 1599, free at 1600.
    h.clock.advance(599);
    QVERIFY(!power->isEnabled());
    h.clock.advance(1);
    QVERIFY(power->isEnabled());

    signal->setChecked(false);
    // The signal switch locks for 400 ms, from 1600 to 2000.
    QCOMPARE(h.port.calls.filter("rts").constLast(), QStringLiteral("t=1600 rts 0"));
    QVERIFY(!signal->isEnabled());
    h.clock.advance(400);
    QVERIFY(signal->isEnabled());

    h.port.calls.clear();
    // Setting a box to the state it already has emits no change, so nothing runs and no port call
    // is made.
    signal->setChecked(false);
    power->setChecked(false);
    h.clock.advance(1000);
    QVERIFY(h.port.calls.isEmpty());
}

void TestMainWindow::switchChangeWithClosedPortOpensIt()
{
    MainWindowHarness h;
    // With false the port is not open at start, so the switch change opens it before setting the
    // lines.
    TForm1& w = h.startFrom(defaultSettingsLines(), false);
    child<QCheckBox>(w, "switchsignal")->setChecked(false);
    QCOMPARE(h.port.calls, QStringList({"t=0 name COM1", "t=0 open COM1", "t=0 clear", "t=0 dtr 1", "t=0 rts 0"}));
}

void TestMainWindow::portMenu()
{
    MainWindowHarness h;
    QStringList lines = defaultSettingsLines();
    // Line index 7 sets Skalin2 to 10, so the reset by the port choice can be seen.
    lines[7] = "   10";
    TForm1& w = h.startFrom(lines);
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   10"));
    h.port.calls.clear();
    // Choosing the same port twice repeats the full close, reopen and line setting and writes the
    // memo line each time; mid(6 * i) takes each round's six calls.
    for (int i = 0; i < 2; ++i) {
        child<QAction>(w, "COM11")->trigger();
        QCOMPARE(h.port.calls.mid(6 * i), QStringList({"t=200 close", "t=200 name COM1", "t=200 open COM1",
                                                       "t=200 clear", "t=200 dtr 1", "t=200 rts 1"}));
        QCOMPARE(memoLines(w).constLast(), QStringLiteral("ausgewählte Schnittstelle seriell: COM1"));
        QVERIFY(child<QAction>(w, "COM11")->isChecked());
    }
    QCOMPARE(memoLines(w).count(QStringLiteral("ausgewählte Schnittstelle seriell: COM1")), 2);
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   20")); // the device type's maximum again

    child<QAction>(w, "COM21")->trigger();
    QVERIFY(child<QAction>(w, "COM21")->isChecked());
    QVERIFY(!child<QAction>(w, "COM11")->isChecked());
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
    QCOMPARE(h.port.deviceName(), QStringLiteral("COM2"));
}

void TestMainWindow::portMenuWithPortInUse()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines(), false);
    // Opening fails as if the port were in use.
    h.port.failOpen = true;
    child<QAction>(w, "COM21")->trigger();
    QCOMPARE(tail(memoLines(w), 3),
             QStringList({QString::fromUtf8("COM2 kann nicht geöffnet werden"), "(eventuell bereits belegt)",
                          "ausgewählte Schnittstelle seriell: COM2"}));
    // With no open port, no line is set.
    QVERIFY(h.port.callsOf("dtr").isEmpty());
    QVERIFY(h.port.callsOf("rts").isEmpty());
    // The label still shows the chosen name.
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
}

void TestMainWindow::pulledAdapterIsAnnouncedOnce()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    QVERIFY(h.port.isOpen());
    const QStringList before = memoLines(w);
    // hangUp reports the loss, and processEvents delivers it to the window.
    h.port.hangUp();
    QCoreApplication::processEvents();
    QCOMPARE(memoLines(w), before + QStringList{"Verbindung zu COM1 unterbrochen"});
    h.port.hangUp(); // already closed: no second loss
    h.clock.advance(2000);
    QCoreApplication::processEvents();
    QCOMPARE(memoLines(w).count("Verbindung zu COM1 unterbrochen"), 1);
    // A lost adapter gives neither a beep nor an error box.
    QCOMPARE(h.beeps, 0);
    QVERIFY(h.errors.isEmpty());
}

// ---------------------------------------------------------------------------
// Load and Save

void TestMainWindow::loadSettings()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    h.clock.advanceTo(1000);
    // A subfolder, to see the current directory follow the loaded file.
    QVERIFY(QDir(h.dir.path()).mkdir("sub"));
    const QString file = h.path("sub/x.dig");
    QStringList lines = defaultSettingsLines();
    // Index 2 is the port, 3 the decimal code (2 checks DP2), 6 Skalout1, 7 Skalin2 and 10 the
    // supply state, here off.
    lines[2] = "COM2";
    lines[3] = "2";
    lines[6] = "10000"; // Skalout1, checked when the focused field is left
    lines[7] = "   10";
    lines[10] = "device off";
    writeBytes(file, settingsBytes(lines));

    // Focus in Skalout1, so loading leaves it and its exit rule turns 10000 into 9999.
    h.field("Skalout1")->setFocus();
    h.port.calls.clear();
    h.dialogs->openAnswer = file;
    // h.dialogs answers the open dialog with openAnswer and records each proposed name in
    // openProposals.
    child<QAction>(w, "Laden1")->trigger();

    QVERIFY(h.errors.isEmpty());
    // The first load proposes "default".
    QCOMPARE(h.dialogs->openProposals, QStringList({"default"}));
    // Loading makes the file's folder the current directory.
    QCOMPARE(QDir::currentPath(), QFileInfo(file).absolutePath());
    QCOMPARE(loadedFileName(w), QFileInfo(file).absoluteFilePath());
    QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QFileInfo(file).absoluteFilePath());
    QCOMPARE(memoLines(w).constLast(), QStringLiteral("Einstellungen geladen"));
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
    QVERIFY(child<QAction>(w, "COM21")->isChecked());
    QVERIFY(child<QRadioButton>(w, "DP2")->isChecked());
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   10"));
    QCOMPARE(h.text("Skalout1"), QStringLiteral(" 9999"));
    QVERIFY(QApplication::focusWidget() != h.field("Skalout1"));
    // Reopened under the loaded name; then the supply box follows the file
    // and runs its rule.
    QCOMPARE(h.port.calls,
             QStringList({"t=1000 close", "t=1000 name COM2", "t=1000 open COM2", "t=1000 clear", "t=1000 dtr 0",
                          "t=1000 rts 1", "t=1000 name COM2", "t=1000 clear", "t=1000 dtr 0", "t=1000 rts 1"}));
    // The supply box follows the file's "device off" and is locked out after its change.
    QVERIFY(!child<QCheckBox>(w, "switchpower")->isChecked());
    QVERIFY(!child<QCheckBox>(w, "switchpower")->isEnabled());
    // 500 ms later one more call is made: rts 1.
    h.clock.advance(500);
    QCOMPARE(h.port.calls.constLast(), QStringLiteral("t=1500 rts 1"));

    // The next Load proposes the file just loaded.
    h.dialogs->openAnswer.clear();
    child<QAction>(w, "Laden1")->trigger();
    QCOMPARE(h.dialogs->openProposals.constLast(), QFileInfo(file).absoluteFilePath());
}

void TestMainWindow::loadChecksDecimalButtonWithItsRule()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines()); // DP0 checked
    QStringList lines = defaultSettingsLines();
    lines[3] = "1";
    lines[6] = "-3000"; // every preview run warns
    writeBytes(h.path("w.dig"), settingsBytes(lines));
    // Opening the port fails, which adds two memo lines between the warnings.
    h.port.failOpen = true;
    h.beeps = 0;
    h.dialogs->openAnswer = h.path("w.dig");
    child<QAction>(w, "Laden1")->trigger();

    // DP3 becoming checked runs its rule before the port is reopened; the
    // Load's own preview follows, and leaving the focused RelaisOn runs its
    // rule last.
    const QString warning = QString::fromUtf8(
        "!!!WARNUNG!!! Werte negativer als -1999 werden am Gerät baurtbedingt ohne MINUS angezeigt !!!");
    QCOMPARE(tail(memoLines(w), 6),
             QStringList({warning, QString::fromUtf8("COM1 kann nicht geöffnet werden"), "(eventuell bereits belegt)",
                          warning, "Einstellungen geladen", warning}));
    // One beep for each of the three warnings.
    QCOMPARE(h.beeps, 3);
    QVERIFY(child<QRadioButton>(w, "DP3")->isChecked());
    // Input 10 on 0..20 scaled from -3000 to 2000 gives -500, shown with one decimal as -50,0.
    QCOMPARE(h.text("Testout1"), QStringLiteral(" -50,0"));
    QVERIFY(h.errors.isEmpty());
}

void TestMainWindow::loadFailures_data()
{
    QTest::addColumn<QString>("name"); // "" = the dialog is cancelled
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("error");
    // loadedNameSet: the name is taken once the file opened, even when its content then fails.
    QTest::addColumn<bool>("loadedNameSet");

    QStringList badLine4 = defaultSettingsLines();
    badLine4[2] = "COM2";
    badLine4[3] = "vier";
    QTest::newRow("cancelled") << "" << QByteArray() << false << false;
    QTest::newRow("file does not exist") << "missing.dig" << QByteArray() << true << false;
    QTest::newRow("line 4 not an integer") << "bad.dig" << settingsBytes(badLine4) << true << true;
    QTest::newRow("short file: line 5 missing")
        << "short.dig" << QByteArray("4824-1\r\nV0.3\r\nCOM2\r\n2\r\n") << true << true;
}

void TestMainWindow::loadFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, error);
    QFETCH(bool, loadedNameSet);

    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // Nothing is written for the cancel and the missing-file rows.
    if (!content.isEmpty())
        writeBytes(h.path(name), content);
    const QStringList memo = memoLines(w);
    const QStringList linesBefore = dateimem(w);
    h.port.calls.clear();
    h.dialogs->openAnswer = name.isEmpty() ? QString() : h.path(name);
    child<QAction>(w, "Laden1")->trigger();

    QCOMPARE(h.errors.size(), error ? 1 : 0);
    QCOMPARE(loadedFileName(w).isEmpty(), !loadedNameSet);
    // Without a loaded name, the kept settings lines must be as before.
    if (!loadedNameSet)
        QCOMPARE(dateimem(w), linesBefore);
    // A failed load changes nothing visible: memo, labels, port, switches.
    QCOMPARE(memoLines(w), memo);
    QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QStringLiteral("FileInfo"));
    QVERIFY(h.port.calls.isEmpty());
    QVERIFY(child<QCheckBox>(w, "switchpower")->isEnabled());
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM1"));
}

void TestMainWindow::saveSettings()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    QVERIFY(QDir(h.dir.path()).mkdir("sub"));
    // Testin1 15 goes to line index 9 of the saved file.
    h.type("Testin1", "15");
    const QString file = h.path("sub/a.dig");
    h.dialogs->saveAnswer = file;
    child<QAction>(w, "Speichern1")->trigger();

    QStringList expected = defaultSettingsLines();
    expected[9] = "   15";
    QVERIFY(h.errors.isEmpty());
    QVERIFY(h.dialogs->questions.isEmpty());
    QCOMPARE(h.dialogs->saveProposals, QStringList({"default"}));
    QCOMPARE(readBytes(file), settingsBytes(expected));
    // Saving also writes initdig.txt with the same bytes next to the chosen file.
    QCOMPARE(readBytes(h.path("sub/initdig.txt")), settingsBytes(expected));
    QCOMPARE(QDir::currentPath(), QFileInfo(file).absolutePath());
    QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QFileInfo(file).absoluteFilePath());
    QCOMPARE(memoLines(w).constLast(), QStringLiteral("Einstellungen wurden gespeichert"));

    // A cancelled load and a cancelled save then both propose the saved file's full path.
    h.dialogs->openAnswer.clear();
    child<QAction>(w, "Laden1")->trigger();
    QCOMPARE(h.dialogs->openProposals, QStringList({QFileInfo(file).absoluteFilePath()}));
    h.dialogs->saveAnswer.clear();
    child<QAction>(w, "Speichern1")->trigger();
    QCOMPARE(h.dialogs->saveProposals.constLast(), QFileInfo(file).absoluteFilePath());
}

void TestMainWindow::saveOntoExistingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes") << int(SettingsDialogs::Answer::Yes) << true;
    QTest::newRow("No") << int(SettingsDialogs::Answer::No) << false;
    QTest::newRow("Cancel") << int(SettingsDialogs::Answer::Cancel) << false;
}

void TestMainWindow::saveOntoExistingFile()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    const QString file = h.path("old.dig");
    writeBytes(file, "alt\r\n");
    // Removed, so its presence after the save shows whether anything was written.
    QVERIFY(QFile::remove(h.path("initdig.txt")));
    const QStringList memo = memoLines(w);

    h.dialogs->saveAnswer = file;
    h.dialogs->overwriteAnswer = SettingsDialogs::Answer(answer);
    child<QAction>(w, "Speichern1")->trigger();

    // The question names the full path; only Yes writes both files.
    QCOMPARE(h.dialogs->questions,
             QStringList({QString::fromUtf8("Die Datei %1  existiert bereits !!!  Überschreiben ?")
                              .arg(QFileInfo(file).absoluteFilePath())}));
    QCOMPARE(readBytes(file) == settingsBytes(defaultSettingsLines()), written);
    QCOMPARE(QFile::exists(h.path("initdig.txt")), written);
    if (!written) {
        QCOMPARE(readBytes(file), QByteArray("alt\r\n"));
        QCOMPARE(memoLines(w), memo);
        QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QStringLiteral("FileInfo"));
    }
}

void TestMainWindow::saveFailureShowsErrorBox()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    const QByteArray before = readBytes(h.path("initdig.txt"));
    QVERIFY(QDir(h.dir.path()).mkdir("folder.dig")); // cannot be replaced by a file
    const QStringList memo = memoLines(w);
    h.dialogs->saveAnswer = h.path("folder.dig");
    h.type("Testin1", "3");
    child<QAction>(w, "Speichern1")->trigger();
    QCOMPARE(h.errors.size(), 1);
    QCOMPARE(readBytes(h.path("initdig.txt")), before); // not written after the failure
    QCOMPARE(memoLines(w), memo);
    QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QStringLiteral("FileInfo"));
}

void TestMainWindow::saveLeavesALinkOrFifoUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asked"); // the overwrite question (a link to an existing file)
    QTest::newRow("link to a file") << "link" << true;
    // A dangling link points to no file, so there is nothing to ask about overwriting.
    QTest::newRow("dangling link") << "dangling link" << false;
    QTest::newRow("fifo") << "fifo" << true;
}

void TestMainWindow::saveLeavesALinkOrFifoUntouched()
{
    // A .dig chosen for Save that is a symbolic link or a FIFO is left as it
    // is: the error box, nothing written, initdig.txt not written either.
    QFETCH(QString, kind);
    QFETCH(bool, asked);
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    const QByteArray before = readBytes(h.path("initdig.txt"));
    // Makes chosen.dig a link or a FIFO, with any link target at "elsewhere".
    placeNonRegularFile(kind, h.path("chosen.dig"), h.path("elsewhere"));
    const QStringList memo = memoLines(w);
    h.dialogs->saveAnswer = h.path("chosen.dig");
    h.type("Testin1", "3");
    child<QAction>(w, "Speichern1")->trigger();

    QCOMPARE(h.dialogs->questions.size(), asked ? 1 : 0);
    QCOMPARE(h.errors.size(), 1);
    QVERIFY2(h.errors.at(0).contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(h.errors.at(0)));
    // The link, its target or the FIFO must be as they were.
    QVERIFY(nonRegularFileUntouched(kind, h.path("chosen.dig"), h.path("elsewhere")));
    QCOMPARE(readBytes(h.path("initdig.txt")), before);
    QCOMPARE(memoLines(w), memo);
    QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QStringLiteral("FileInfo"));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
