// The wizard window shows what its programming run says and passes the
// user's actions to it: layout, controls, info lines and colour, readings by
// Enter or by leaving the field, Escape, activation, the transfer window.
#include "config/number_syntax.h"
#include "gui/masked_field.h"
#include "gui/tprogramform.h"
#include "gui/tqmzcom.h"
#include "gui/user_notice.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "presentation/wizard_presenter.h"
#include "programming/programming_sequence.h"

#include "programming_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Members are built in declaration order, and each one takes those above it: the port takes the
// clock, the lines take the port, and so on up to the form.
struct Rig {
    ManualClock clock;
    SimulatedInterface port{clock};
    LineControl lines{port};
    TransferCycle cycle{port, lines, clock};
    TestMainWindow main;
    ProgrammingSequence seq{main, lines, cycle, clock};
    WizardPresenter run{seq};
    TProgramForm wizard{run, cycle};
    TQMZCom* transfer = new TQMZCom(cycle); // the wizard owns it

    Rig()
    {
        // Gives the transfer window the wizard as its starter.
        transfer->setStarter(&wizard);
        // The presenter's closed signal counts as a switch check, so tests can see that closing
        // reached the main window.
        QObject::connect(&run, &WizardPresenter::closed, &run, [this] { ++main.switchChecks; });
        // COM1 is the port name the info lines are expected to mention.
        lines.portName = QStringLiteral("COM1");
        main.config = workedExample();
    }

    // Returns null when no child of type W has that name.
    template <typename W = QWidget>
    W* control(const char* name)
    {
        return wizard.findChild<W*>(QLatin1String(name));
    }
    bool visible(const char* name) { return control(name)->isVisible(); }
    QStringList infoLines()
    {
        const QString text = control<QPlainTextEdit>("Info")->toPlainText();
        // An empty text gives an empty list, because splitting "" would give one empty line.
        return text.isEmpty() ? QStringList() : text.split('\n');
    }
    // The Base colour of the info box shows the outcome: white while idle or running, green after
    // a good read, red after a failure.
    QColor infoColour() { return control("Info")->palette().color(QPalette::Base); }

    // The request flags are set before show(), since the ready state is built from them when the
    // window appears.
    void open(bool calibrate, bool parametrize)
    {
        wizard.CalibrateRequested = calibrate;
        wizard.ParametrizeRequested = parametrize;
        wizard.setWindowModality(Qt::ApplicationModal);
        wizard.show();
    }
    // Returns false instead of clicking a missing, hidden or disabled button, so a test can assert
    // the button was offered.
    bool click(const char* name)
    {
        auto* b = control<QPushButton>(name);
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    // Advances the manual clock 10 ms at a time while the transfer window is visible, for at most
    // 10000 ms. Returns whether the window closed.
    bool runTransfer()
    {
        for (int t = 0; t < 10000 && transfer->isVisible(); t += 10)
            clock.advance(10);
        return !transfer->isVisible();
    }
    // Reads the device with "weiter", then expects the write transfer window to be open 1500 ms
    // later and to finish too.
    bool readAndWrite()
    {
        if (!click("weiterbutton") || !runTransfer())
            return false;
        clock.advance(1500);
        return transfer->isVisible() && runTransfer();
    }
};

} // namespace

class TestProgramForm : public QObject {
    Q_OBJECT
    int beeps = 0;
    QStringList errors;

private slots:
    void initTestCase()
    {
        // A comma decimal separator is what lets "  1,5" be read as a non-integer threshold.
        setDecimalSeparator(QLatin1Char(','));
        setBeepHandler([this] { ++beeps; });
        setErrorBoxHandler([this](QWidget*, const QString& m) { errors << m; });
    }
    void cleanupTestCase()
    {
        setBeepHandler({});
        setErrorBoxHandler({});
        resetDecimalSeparator();
    }
    void init()
    {
        beeps = 0;
        errors.clear();
    }

    void openingShowsReadyState()
    {
        Rig rig;
        rig.open(true, true);
        QCOMPARE(rig.wizard.windowTitle(), QString::fromUtf8("QMZ digitales Messgerät 48x24"));
        QCOMPARE(rig.wizard.size(), QSize(460, 249));
        QCOMPARE(rig.wizard.objectName(), QStringLiteral("ProgramForm"));
        // The classic palette's green is (0, 128, 0), not lime.
        QCOMPARE(rig.wizard.palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(rig.control("taskpanel")->palette().color(QPalette::Window), QColor(255, 255, 0));
        QCOMPARE(rig.control("tasklabel")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(rig.control<QLabel>("KalPan")->text(), QString::fromUtf8("Bitte Anzeige am Gerät ablesen:"));
        QCOMPARE(rig.control<QLabel>("tasklabel")->text(),
                 QStringLiteral("Kalibrier- und Parametrierdaten neu programmieren?"));
        // Both flags requested together give the Calibrate task.
        QCOMPARE(rig.run.task(), ProgrammingTask::Calibrate);
        QVERIFY(rig.visible("weiterbutton") && rig.visible("Abbruchbutton") && rig.visible("Fertigbutton"));
        QVERIFY(!rig.visible("nochmalbutton") && !rig.visible("KalPan") && !rig.visible("Anzeige")
                && !rig.visible("OKButton"));
        QCOMPARE(rig.infoColour(), QColor(Qt::white));
        QVERIFY(rig.infoLines().isEmpty());

        // Abbruch closes and sets the main window's switches.
        QVERIFY(rig.click("Abbruchbutton"));
        QVERIFY(!rig.wizard.isVisible());
        // The close is counted once, through the presenter's closed signal.
        QCOMPARE(rig.main.switchChecks, 1);
        QCOMPARE(rig.run.phase(), RunPhase::Closed);
    }

    // Fixed geometry of the window's controls.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("taskpanel") << "taskpanel" << QRect(21, 16, 417, 41);
        QTest::newRow("tasklabel") << "tasklabel" << QRect(8, 5, 209, 32);
        QTest::newRow("Label1") << "Label1" << QRect(216, 16, 193, 16);
        QTest::newRow("weiterbutton") << "weiterbutton" << QRect(248, 8, 75, 25);
        QTest::newRow("Abbruchbutton") << "Abbruchbutton" << QRect(336, 8, 75, 25);
        QTest::newRow("KalPan") << "KalPan" << QRect(40, 72, 241, 33);
        QTest::newRow("Anzeige") << "Anzeige" << QRect(288, 73, 65, 29);
        QTest::newRow("OKButton") << "OKButton" << QRect(368, 72, 73, 33);
        QTest::newRow("Info") << "Info" << QRect(40, 120, 313, 89);
        QTest::newRow("nochmalbutton") << "nochmalbutton" << QRect(368, 120, 73, 41);
        QTest::newRow("Fertigbutton") << "Fertigbutton" << QRect(368, 168, 73, 41);
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        // The geometry is read without showing the wizard. QVERIFY(w) makes an unknown name fail
        // instead of crashing.
        Rig rig;
        QWidget* w = rig.control(name.toLatin1().constData());
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
    }

    // The window follows the run through a parametrize task.
    void showsTheRun()
    {
        Rig rig;
        rig.open(false, true);
        QCOMPARE(rig.control<QLabel>("tasklabel")->text(), QStringLiteral("Parametrierdaten neu programmieren?"));
        QVERIFY(rig.click("weiterbutton"));
        QCOMPARE(rig.control<QLabel>("tasklabel")->text(), QStringLiteral("Parametrierdaten neu programmieren"));
        QCOMPARE(rig.control<QLabel>("Label1")->text(), QString::fromUtf8("Gerät auslesen"));
        // A screen reader hears the role with the changing text.
        QCOMPARE(rig.control<QLabel>("tasklabel")->accessibleName(),
                 QStringLiteral("Aufgabe: Parametrierdaten neu programmieren"));
        QCOMPARE(rig.control<QLabel>("Label1")->accessibleName(), QString::fromUtf8("Tätigkeit: Gerät auslesen"));
        QVERIFY(rig.transfer->isVisible());
        // While a transfer runs, the finish, continue and cancel buttons are hidden.
        QVERIFY(!rig.visible("Fertigbutton") && !rig.visible("weiterbutton") && !rig.visible("Abbruchbutton"));
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.infoLines(), rig.run.infoLines());
        // A successful read shows the presenter's own lines on green.
        QCOMPARE(rig.infoColour(), QColor(0, 255, 0));
        // 1500 ms after the read, the write transfer has started and the colour is back to white.
        rig.clock.advance(1500);
        QVERIFY(rig.transfer->isVisible());
        QCOMPARE(rig.infoColour(), QColor(Qt::white));
        QCOMPARE(rig.control<QLabel>("Label1")->text(), QString::fromUtf8("Gerät parametrieren"));
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.infoLines(),
                 QStringList{QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!")});
        QVERIFY(rig.visible("nochmalbutton") && rig.visible("Fertigbutton"));
        // Focus can only be checked while the wizard is the active window, so an inactive window
        // passes this check.
        QVERIFY(rig.control("Fertigbutton")->hasFocus() || !rig.wizard.isActiveWindow());

        // "nochmal" starts over with the same task.
        QVERIFY(rig.click("nochmalbutton"));
        QVERIFY(rig.visible("weiterbutton"));
        QCOMPARE(rig.run.task(), ProgrammingTask::Parametrize);
        QCOMPARE(beeps, 0);
    }

    void failedTransferIsRedWithABeep()
    {
        Rig rig;
        // The simulated port answers with no interface, so the read fails.
        rig.port.noInterface = true;
        rig.open(false, false);
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        QCOMPARE(rig.infoLines().last(), QStringLiteral("kein Interface auf COM1 gefunden"));
        QCOMPARE(rig.infoColour(), QColor(255, 0, 0));
        QCOMPARE(beeps, 1);
        // After a failure only "nochmal" is offered; "Fertig" is not.
        QVERIFY(rig.visible("nochmalbutton") && !rig.visible("Fertigbutton"));
    }

    // A reading taken by Enter or by leaving the field; one whose word would
    // not fit is refused with what the step expects, and the step asks again.
    void readingInput_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("focus leaves") << false;
    }
    void readingInput()
    {
        QFETCH(bool, byEnter);
        Rig rig;
        rig.open(true, true);
        // A read and a write bring the calibrate run to its offset step.
        QVERIFY(rig.readAndWrite());
        QVERIFY(rig.visible("KalPan") && rig.visible("Anzeige") && !rig.visible("OKButton"));
        QCOMPARE(rig.control<QLabel>("Label1")->text(), QStringLiteral("Offset-Abgleich"));
        auto take = [&](const QString& text) {
            auto* field = rig.control<MaskedField>("Anzeige");
            field->setFieldText(text);
            if (byEnter) {
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(field, &leave);
            }
        };
        // The field keeps the text exactly as entered, blanks included. The OK button then appears
        // and "Fertig" stays hidden.
        take(QStringLiteral("   -4"));
        QCOMPARE(rig.control<MaskedField>("Anzeige")->text(), QStringLiteral("   -4"));
        QVERIFY(rig.visible("OKButton") && !rig.visible("Fertigbutton"));
        QVERIFY(rig.click("OKButton"));
        QVERIFY(!rig.visible("Anzeige") && rig.visible("KalPan"));
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.control<QLabel>("Label1")->text(), QStringLiteral("Skalier-Abgleich"));
        take(QStringLiteral("     ")); // no number: 0, no gain
        // The last two info lines hold the refusal: "Eingabefehler", then what the step expects.
        const QStringList refused = rig.infoLines().mid(rig.infoLines().size() - 2);
        QCOMPARE(refused.first(), QStringLiteral("Eingabefehler"));
        QVERIFY2(refused.last().contains(QStringLiteral("Wert ab 251")), qPrintable(refused.last()));
        // The refusal beeps once. The field stays open and OK stays hidden.
        QCOMPARE(beeps, 1);
        QVERIFY(rig.visible("Anzeige") && !rig.visible("OKButton"));
        // A reading of 198 adds a line starting "Anzeigewert 198" but neither offers OK nor starts
        // a transfer, so the step takes another reading.
        take(QStringLiteral("  198"));
        QVERIFY(rig.infoLines().last().startsWith(QStringLiteral("Anzeigewert 198 ")));
        QVERIFY(!rig.visible("OKButton") && !rig.transfer->isVisible());
        take(QStringLiteral(" 1984"));
        QVERIFY(rig.click("OKButton") && rig.runTransfer());
        // The offset reading -4 is written as the 16-bit two's complement 0xFFFC, which is 65536 -
        // 4.
        QCOMPARE(rig.port.words()[OffsetWord], quint16(0xFFFC));
        QCOMPARE(rig.port.words()[GainWord], quint16(8258));
        QVERIFY(!rig.visible("KalPan") && rig.visible("Fertigbutton"));
    }

    // Escape closes the wizard like "fertig"; a write that was due starts not.
    void escapeClosesWithoutWriting()
    {
        Rig rig;
        rig.open(false, true);
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        QTest::keyClick(&rig.wizard, Qt::Key_Escape);
        QVERIFY(!rig.wizard.isVisible());
        QCOMPARE(rig.main.switchChecks, 1);
        // Waiting 5000 ms after Escape starts no transfer, and the device words keep their factory
        // values.
        rig.clock.advance(5000);
        QVERIFY(!rig.transfer->isVisible());
        QCOMPARE(rig.port.words(), SimulatedInterface::factoryWords());
    }

    // Activating the wizard judges nothing: each transfer is judged once,
    // when its cycle reports.
    void activationEvaluatesNothing()
    {
        Rig rig;
        rig.open(false, true);
        QVERIFY(rig.click("weiterbutton"));
        // 1000 ms into the read, activation by event and by activateWindow leaves only the reading
        // line.
        rig.clock.advance(1000);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&rig.wizard, &activate);
        rig.wizard.activateWindow();
        QCOMPARE(rig.infoLines(), QStringList{"Lese Daten von COM1"});
        QVERIFY(rig.runTransfer());
        const QStringList judged = rig.infoLines();
        // A second activation after the result is judged adds no lines.
        QApplication::sendEvent(&rig.wizard, &activate);
        QCOMPARE(rig.infoLines(), judged);
    }

    // The port cannot be opened: the error box, then the transfer window
    // closes and the wizard reports the missing interface.
    void portFailureEndsInTheWizard()
    {
        Rig rig;
        rig.port.failOpen = true;
        rig.open(false, true);
        QVERIFY(rig.click("weiterbutton"));
        // 500 ms is enough for the failed open to raise exactly one error box and close the
        // transfer window.
        rig.clock.advance(500);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!rig.transfer->isVisible());
        QCOMPARE(rig.infoLines().last(), QStringLiteral("kein Interface auf COM1 gefunden"));
        QCOMPARE(rig.infoColour(), QColor(255, 0, 0));
        QCOMPARE(beeps, 1);
        QVERIFY(rig.visible("nochmalbutton"));
        // Nothing retries the transfer later.
        rig.clock.advance(5000);
        QVERIFY(!rig.transfer->isVisible());
    }

    void thresholdNotIntegerShowsTheErrorBox()
    {
        Rig rig;
        // The threshold value in the configuration is not an integer.
        rig.main.config.relaisOn = QStringLiteral("  1,5");
        rig.open(false, true);
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        // The error box appears once the write step is reached, 1500 ms after the read, and names
        // the offending value.
        rig.clock.advance(1500);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("1,5")));
        // After the error box, every action button is hidden.
        for (const char* b : {"weiterbutton", "Abbruchbutton", "Fertigbutton", "nochmalbutton", "OKButton"})
            QVERIFY2(!rig.visible(b), b);
    }
};

QTEST_MAIN(TestProgramForm)
#include "test_program_form.moc"
