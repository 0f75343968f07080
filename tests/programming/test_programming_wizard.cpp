// End-to-end runs of the programming wizard on the manual clock: the real
// wizard, transfer window and line control against the simulated interface.
#include "link/clock.h"
#include "link/line_control.h"
#include "programming/main_window_access.h"
#include "gui/masked_field.h"
#include "config/number_syntax.h"
#include "link/simulated_interface.h"
#include "gui/tprogramform.h"
#include "gui/tqmzcom.h"
#include "link/transfer_state.h"
#include "gui/user_notice.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The main window as far as the wizard sees it. `shown` is what the window
// displays: it follows the configuration only when told it changed.
class TestMainWindow : public MainWindowAccess {
public:
    // The wizard reads and edits this through configuration(); `shown` copies it only in
    // configurationChanged, so a test can tell whether the wizard announced a change.
    MeterConfiguration config;
    MeterConfiguration shown;
    // Counts calls to configurationChanged; switchChecks counts calls to checkSwitches, which the
    // tests expect once after Abbruch or Fertig.
    int changes = 0;
    int switchChecks = 0;

    // Returns a reference, so the wizard's edits land directly in config while shown stays as it
    // was.
    MeterConfiguration& configuration() override { return config; }
    void configurationChanged(const Feedback&) override
    {
        ++changes;
        shown = config;
    }
    void checkSwitches() override { ++switchChecks; }
};

// Counts the transfer window's appearances (each one starts a transfer).
class ShowCounter : public QObject {
public:
    // Keeps a reference to a counter owned by the caller, so that int must outlive the filter; in
    // Rig, transferShows is declared before counter and therefore outlives it.
    explicit ShowCounter(int& count) : count_(count) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only Show events are counted; returning false lets every event reach the transfer window
        // unchanged.
        if (event->type() == QEvent::Show)
            ++count_;
        return false;
    }

private:
    int& count_;
};

// Device "20 mA", 4 mA shown as 0, 20 mA as 2000, ON 1000, OFF 900.
MeterConfiguration workedExample()
{
    // The text fields are fixed-width and right-aligned, like the field texts the tests compare
    // against.
    MeterConfiguration c;
    c.selectRangeIndex = 1;
    c.inputMaximum = 20;
    c.unitText = QStringLiteral("mA ");
    c.skalin1 = QStringLiteral("    4");
    c.skalout1 = QStringLiteral("    0");
    c.skalin2 = QStringLiteral("   20");
    c.skalout2 = QStringLiteral(" 2000");
    c.relaisOn = QStringLiteral(" 1000");
    c.relaisOff = QStringLiteral("  900");
    // Both fields are set to the same value; the tests never change them separately.
    c.decimalPointCode = 4;
    c.checkedDecimalButton = 4;
    // RecomputePreview runs so the returned configuration carries whatever it derives from these
    // inputs; the Feedback it fills is discarded.
    Feedback fb;
    RecomputePreview(c, fb);
    return c;
}

// A meter with its own calibration (words 0 and 2) and reserved word.
const SimulatedInterface::Words MeterWords{7, 300, 8100, 2500, 64, 2, 3000, 2900, 0x4242,
                                           10050, 11000, 10100, 11500, 10700, 10800, 1};

// Members are built in declaration order, and each later member takes references to earlier ones:
// port needs clock, lines needs port, transfer and wizard need all of them, counter needs
// transferShows. Reordering them would hand out references to objects not yet constructed.
struct Rig {
    ManualClock clock;
    SimulatedInterface port{clock};
    LineControl lines{port};
    TransferState state;
    // transfer and wizard share this state; openingShowsReadyState sets TransferRan and expects
    // the wizard's opening to clear it.
    TQMZCom transfer{port, lines, clock, state};
    TestMainWindow main;
    TProgramForm wizard{main, lines, transfer, state, clock};
    QStringList lineMessages;
    int transferShows = 0;
    ShowCounter counter{transferShows};

    Rig()
    {
        // Every appearance of the transfer window increments transferShows; tests compare the
        // count before and after a wait to prove that no further transfer started.
        transfer.installEventFilter(&counter);
        // The wizard's first info line names this port, as in "Lese Daten von COM1", so the
        // expected texts below depend on it.
        lines.portName = QStringLiteral("COM1");
        // Collects LineControl::message texts, such as the port-open failure checked in
        // portCannotBeOpened.
        QObject::connect(&lines, &LineControl::message, [this](const QString& l) { lineMessages << l; });
        // Because the simulated meter starts with MeterWords, a test can compare port.words() with
        // MeterWords to show that nothing was written.
        port.setWords(MeterWords);
        main.config = workedExample();
        // shown starts equal to config, so only a configurationChanged call can make them differ.
        main.shown = main.config;
    }

    // Finds a child by object name and returns null when there is none; visible() dereferences
    // that result unchecked, so the name must exist.
    template <typename W = QWidget>
    W* control(const char* name) { return wizard.findChild<W*>(QLatin1String(name)); }
    bool visible(const char* name) { return control(name)->isVisible(); }

    // Task 2 sets both flags, task 1 only ParametrizeRequested, task 0 neither. They are set
    // before show() because the task label shown right after opening differs per task.
    void open(int task)
    {
        wizard.CalibrateRequested = task == 2;
        wizard.ParametrizeRequested = task >= 1;
        wizard.setWindowModality(Qt::ApplicationModal);
        wizard.show();
    }
    // Clicks a button the user can see.
    bool click(const char* name)
    {
        // Returns false rather than clicking when the button is missing, hidden or disabled, so
        // QVERIFY(click(...)) also asserts that the user could press it.
        auto* b = control<QPushButton>(name);
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    // Lets the transfer window run until it closes by itself.
    bool runTransfer()
    {
        // Advances the manual clock in 10 ms steps up to 10000 ms, that is at most 1000 steps. A
        // transfer that never ends yields false instead of a hang.
        for (int t = 0; t < 10000 && transfer.isVisible(); t += 10)
            clock.advance(10);
        return !transfer.isVisible();
    }
    // "Weiter", the read, and the write that follows 1500 ms after a good read.
    bool readAndWrite()
    {
        // After the read closes the window, the write must reopen it 1500 ms later. If it is not
        // visible then, as after a failed read, the result is false.
        if (!click("weiterbutton") || !runTransfer())
            return false;
        clock.advance(1500);
        return transfer.isVisible() && runTransfer();
    }
    // Types a reading into Anzeige and takes it with Enter.
    void enterReading(const QString& text)
    {
        auto* field = control<MaskedField>("Anzeige");
        field->setFieldText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

} // namespace

// beeps and errors record the handlers installed in initTestCase; init clears them before each
// test function and data row, so every count is per run.
class TestProgrammingWizard : public QObject {
    Q_OBJECT
    int beeps = 0;
    QStringList errors;

private slots:
    void initTestCase()
    {
        // The comma separator is what gives texts like "  0,5" and makes "1,5" a non-integer
        // threshold; it is kept for the whole case and restored in cleanupTestCase.
        setDecimalSeparator(QLatin1Char(','));
        // Counting handlers replace the real beep and error box, so no sound or modal box
        // interrupts the run.
        setBeepHandler([this] { ++beeps; });
        setErrorBoxHandler([this](QWidget*, const QString& m) { errors << m; });
    }
    void cleanupTestCase()
    {
        // The handlers are cleared because both lambdas capture this.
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
        // Simulates state left by an earlier transfer; the check below expects opening to clear
        // it.
        rig.state.TransferRan = true; // left from an earlier run
        rig.open(2);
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
        QVERIFY(rig.visible("weiterbutton") && rig.visible("Abbruchbutton") && rig.visible("Fertigbutton"));
        QVERIFY(!rig.visible("nochmalbutton") && !rig.visible("KalPan") && !rig.visible("Anzeige")
                && !rig.visible("OKButton"));
        QVERIFY(!rig.state.TransferRan);
        QCOMPARE(rig.wizard.infoColour(), QColor(Qt::white));
        QVERIFY(rig.wizard.infoLines().isEmpty());
        // A fresh opening leaves the read pending, so the first Weiter starts with a read.
        QVERIFY(rig.wizard.ReadPhasePending());

        // Abbruch closes and sets the main window's switches.
        QVERIFY(rig.click("Abbruchbutton"));
        QVERIFY(!rig.wizard.isVisible());
        // Exactly one switch check after Abbruch, and no configuration change.
        QCOMPARE(rig.main.switchChecks, 1);
    }

    // Fixed geometry and colours of the window and its controls.
    void layout_data()
    {
        // Each row names one child and its expected geometry in its parent's coordinates, as
        // QWidget::geometry reports them.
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
        // No open() here: the geometry must already be fixed when the Rig is constructed, before
        // any show.
        Rig rig;
        // The name is converted to Latin-1 because control() takes a const char*.
        QWidget* w = rig.control(name.toLatin1().constData());
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
    }

    // Read task: the meter's words are written back unchanged, and the main
    // window takes them only after that write passed.
    void readTask()
    {
        Rig rig;
        rig.open(0);
        QCOMPARE(rig.control<QLabel>("tasklabel")->text(), QString::fromUtf8("Gerät auslesen?"));
        QVERIFY(rig.click("weiterbutton"));
        QCOMPARE(rig.control<QLabel>("tasklabel")->text(), QString::fromUtf8("Gerät auslesen"));
        QCOMPARE(rig.wizard.infoLines(), QStringList{"Lese Daten von COM1"});
        QVERIFY(rig.transfer.isVisible());
        QVERIFY(!rig.visible("Fertigbutton") && !rig.visible("weiterbutton"));
        QVERIFY(rig.runTransfer());

        QCOMPARE(rig.wizard.infoLines(), (QStringList{"Lese Daten von COM1", "Interface... O.K.",
                                                      QString::fromUtf8("Übertragungsstrecke... O.K."), "Daten... O.K."}));
        QCOMPARE(rig.wizard.infoColour(), QColor(0, 255, 0));
        // The read hands the meter's words over unchanged.
        QCOMPARE(rig.wizard.block().words, MeterWords);
        // The read alone does not touch the main window.
        QCOMPARE(rig.main.changes, 0);

        rig.clock.advance(1000); // supply off, signal on
        QVERIFY(!rig.port.dtr() && rig.port.rts());
        rig.clock.advance(500); // write start
        QVERIFY(rig.transfer.isVisible());
        QCOMPARE(rig.wizard.infoLines(), (QStringList{QString::fromUtf8("Gerät reprogrammieren..."),
                                                      "Schreibe Daten auf COM1"}));
        QCOMPARE(rig.wizard.infoColour(), QColor(Qt::white));
        // Still no change while the write-back runs; the configuration is taken only after it
        // passes.
        QCOMPARE(rig.main.changes, 0);
        QVERIFY(rig.runTransfer());

        // One change after the good write, with values derived from the words the meter started
        // with.
        QCOMPARE(rig.main.changes, 1);
        QCOMPARE(rig.main.shown.skalin1, QStringLiteral("  0,5"));
        QCOMPARE(rig.main.shown.skalout2, QStringLiteral(" 1500"));
        QCOMPARE(rig.main.shown.relaisOn, QStringLiteral("  700"));
        QCOMPARE(rig.main.shown.limitMode, LimitMode::Gwinv);
        QCOMPARE(rig.main.shown.polarity, Polarity::Positive);
        QCOMPARE(rig.main.shown.decimalPointCode, 2);
        QCOMPARE(rig.wizard.infoLines(),
                 (QStringList{QString::fromUtf8("ausgelesene Daten wurden als Vorgabeparameter übernommen"),
                              QString::fromUtf8("Rundungsfehler möglich!")}));
        QVERIFY(rig.visible("nochmalbutton") && rig.visible("Fertigbutton"));
        // The write-back leaves the meter's words exactly as read.
        QCOMPARE(rig.port.words(), MeterWords);

        // The meter restarts: off with the signal on, then on again.
        rig.clock.advance(1000);
        QVERIFY(!rig.port.dtr() && rig.port.rts());
        rig.clock.advance(500);
        QVERIFY(rig.port.dtr());
        // A successful run neither beeps nor raises an error box.
        QCOMPARE(beeps, 0);
        QVERIFY(errors.isEmpty());
    }

    void readTaskFailedWriteLeavesMainWindow()
    {
        Rig rig;
        rig.open(0);
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        // Set only after the read, so only the write's reply is affected.
        rig.port.dropAnswer = 20; // the write's reply comes short
        rig.clock.advance(1500);
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.wizard.infoLines().last(), QStringLiteral("Fehler Empfang"));
        QCOMPARE(rig.wizard.infoColour(), QColor(255, 0, 0));
        QCOMPARE(beeps, 1);
        // The failed write leaves the main window unchanged, unlike the good write in readTask;
        // both buttons remain for the user.
        QCOMPARE(rig.main.changes, 0);
        QVERIFY(rig.visible("nochmalbutton") && rig.visible("Fertigbutton"));
    }

    // Parametrize: the meter ends with the encoded configuration and keeps its
    // calibration (words 0, 2) and reserved word 8.
    void parametrizeTask()
    {
        Rig rig;
        rig.open(1);
        QVERIFY(rig.readAndWrite());
        QCOMPARE(rig.wizard.infoLines(),
                 QStringList{QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!")});
        // Words 0, 2, 8 and 15 equal MeterWords; the rest come from the worked-example
        // configuration.
        const SimulatedInterface::Words expected{7,    500,   8100,  2561,  128,   4,     3248,  3168,
                                                 0x4242, 10400, 12000, 10000, 12000, 11000, 10900, 1};
        QCOMPARE(rig.port.words(), expected);
        // Parametrizing writes only to the meter; the main window's configuration is not changed.
        QCOMPARE(rig.main.changes, 0);
        QVERIFY(rig.visible("nochmalbutton") && rig.visible("Fertigbutton"));
        QVERIFY(rig.click("Fertigbutton"));
        QCOMPARE(rig.main.switchChecks, 1);
    }

    // Calibrate and parametrize, then a later parametrize in the same run.
    void calibrateTask()
    {
        Rig rig;
        rig.open(2);
        // Calibration starts like the other tasks: a read, and 1500 ms later a write.
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        rig.clock.advance(1500);
        QCOMPARE(rig.wizard.infoLines(), (QStringList{QString::fromUtf8("Gerät initialisieren..."),
                                                      "Schreibe Daten auf COM1"}));
        QVERIFY(rig.runTransfer());
        // The first write is this fixed block, not the configuration; its word 8 is 0, not the
        // meter's 0x4242.
        const SimulatedInterface::Words init{0, 0, 8192, 2048, 128, 0, 8192, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(rig.port.words(), init);

        // Offset step: the signal goes off 2000 ms later; the user reads the meter.
        QCOMPARE(rig.wizard.infoLines().first(), QStringLiteral("Offset-Abgleich"));
        QVERIFY(rig.visible("KalPan") && rig.visible("Anzeige") && !rig.visible("OKButton"));
        // With DTR on and RTS off the simulated display shows 3, the value entered next.
        rig.clock.advance(2000);
        QVERIFY(rig.port.dtr() && !rig.port.rts());
        QCOMPARE(rig.port.displayValue(), 3);
        rig.enterReading(QStringLiteral("3"));
        // OKButton appears only once a reading has been taken, and Fertig stays hidden during
        // calibration.
        QVERIFY(rig.visible("OKButton") && !rig.visible("Fertigbutton"));
        QCOMPARE(rig.wizard.block().LastOffsetReading, quint16(3));
        QVERIFY(rig.click("OKButton"));
        QVERIFY(!rig.visible("Anzeige") && rig.visible("KalPan"));
        QVERIFY(rig.runTransfer());
        // Word 0 takes the offset reading, while word 2 still holds the initialising 8192.
        QCOMPARE(rig.port.words()[0], quint16(3));
        QCOMPARE(rig.port.words()[2], quint16(8192));

        // Gain step: the signal stays connected.
        QCOMPARE(rig.wizard.infoLines().first(), QString::fromUtf8("Verstärkungs-Abgleich"));
        QCOMPARE(rig.control<QLabel>("Label1")->text(), QStringLiteral("Skalier-Abgleich"));
        // 3000 ms later DTR and RTS are both on, and the display shows 1984.
        rig.clock.advance(3000);
        QVERIFY(rig.port.dtr() && rig.port.rts());
        QCOMPARE(rig.port.displayValue(), 1984);
        rig.enterReading(QStringLiteral("1984"));
        // The gain computed from the reading 1984 is 8258, which ends up in word 2 below.
        QCOMPARE(rig.wizard.block().LastGain, 8258);
        QVERIFY(rig.click("OKButton"));
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.wizard.infoLines(),
                 QStringList{QString::fromUtf8("Gerät erfolgreich kalibriert und parametriert")});
        QVERIFY(!rig.visible("KalPan") && rig.visible("nochmalbutton") && rig.visible("Fertigbutton"));
        // Word 0 holds the offset 3, word 2 the gain 8258, and word 8 stays 0 from the
        // initialising block. Words 6 and 7 are each 6 lower than in parametrizeTask (3248 to
        // 3242, 3168 to 3162).
        const SimulatedInterface::Words calibrated{3,     500,   8258,  2561,  128,   4,     3242,  3162,
                                                   0,     10400, 12000, 10000, 12000, 11000, 10900, 1};
        QCOMPARE(rig.port.words(), calibrated);
        QVERIFY(rig.click("Fertigbutton"));

        // Another meter, parametrized later in the run: its own calibration
        // words stay, the thresholds use this run's calibration.
        rig.clock.advance(2000);
        // A second meter with the original words, parametrized with this run's state.
        rig.port.setWords(MeterWords);
        rig.open(1);
        QVERIFY(rig.readAndWrite());
        // Words 0, 2 and 8 are this meter's own (7, 8100, 0x4242), while words 6 and 7 match the
        // calibrated block's 3242 and 3162, not parametrizeTask's 3248 and 3168.
        const SimulatedInterface::Words second{7,      500,   8100,  2561,  128,   4,     3242,  3162,
                                               0x4242, 10400, 12000, 10000, 12000, 11000, 10900, 1};
        QCOMPARE(rig.port.words(), second);
        QCOMPARE(beeps, 0);
    }

    // A reading taken by Enter or by leaving the field; blanks are no number.
    void readingInput_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("offsetText");
        QTest::addColumn<QString>("gainText");
        QTest::addColumn<quint16>("offsetWord");
        QTest::addColumn<quint16>("gainWord");
        // -4 is stored as 0xFFFC, its 16-bit two's complement, and a gain reading of 2000 gives
        // 8192. A gain read from blanks or 0 ends as word 1, never 0.
        QTest::newRow("Enter") << true << "   -4" << " 2000" << quint16(0xFFFC) << quint16(8192);
        QTest::newRow("focus leaves") << false << "   -4" << " 2000" << quint16(0xFFFC) << quint16(8192);
        QTest::newRow("blanks, Enter") << true << "     " << "     " << quint16(0) << quint16(1);
        QTest::newRow("gain 0, focus leaves") << false << "    0" << "    0" << quint16(0) << quint16(1);
    }
    void readingInput()
    {
        QFETCH(bool, byEnter);
        QFETCH(QString, offsetText);
        QFETCH(QString, gainText);
        QFETCH(quint16, offsetWord);
        QFETCH(quint16, gainWord);

        Rig rig;
        rig.open(2);
        QVERIFY(rig.readAndWrite());
        // Takes a reading either with Enter or with a FocusOut sent straight to the field, so no
        // real focus change is needed.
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
        take(offsetText);
        // Each reading is confirmed with OK, and its write must finish before the next step.
        QVERIFY(rig.click("OKButton") && rig.runTransfer());
        take(gainText);
        QVERIFY(rig.click("OKButton") && rig.runTransfer());
        QCOMPARE(rig.port.words()[OffsetWord], offsetWord);
        QCOMPARE(rig.port.words()[GainWord], gainWord);
    }

    void unparsedReadingCountsAsZero()
    {
        Rig rig;
        rig.open(2);
        QVERIFY(rig.readAndWrite());
        // Blanks taken with Enter give "Eingabefehler"; the field is rewritten to "    0", offset
        // 0 is stored, and OK stays available.
        rig.enterReading(QStringLiteral("     "));
        QCOMPARE(rig.wizard.infoLines().last(), QStringLiteral("Eingabefehler"));
        QCOMPARE(rig.control<MaskedField>("Anzeige")->text(), QStringLiteral("    0"));
        QCOMPARE(rig.wizard.block()[OffsetWord], quint16(0));
        QVERIFY(rig.visible("OKButton"));
        // The reading can be taken again; the last one counts.
        rig.enterReading(QStringLiteral("   12"));
        QCOMPARE(rig.wizard.block()[OffsetWord], quint16(12));
        // The second, valid reading replaces the stored 0 and adds no further error line.
        QCOMPARE(rig.wizard.infoLines().count(QStringLiteral("Eingabefehler")), 1);
    }

    // Failed transfers: red Info with the verdict, a beep, "nochmal", no write.
    void failedRead_data()
    {
        // fault 0 sets noInterface, 1 sets noMeter, and 2 sets dropAnswer to 30.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("verdict");
        QTest::newRow("no interface") << 0 << QStringList{"kein Interface auf COM1 gefunden"};
        QTest::newRow("no meter") << 1
                                  << QStringList{"Interface... O.K.", QString::fromUtf8("Fehler auf Übertragungsstrecke")};
        QTest::newRow("short reply")
            << 2 << QStringList{"Interface... O.K.", QString::fromUtf8("Übertragungsstrecke... O.K."), "Fehler Empfang"};
    }
    void failedRead()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, verdict);
        Rig rig;
        rig.port.noInterface = fault == 0;
        rig.port.noMeter = fault == 1;
        rig.port.dropAnswer = fault == 2 ? 30 : 0;
        rig.open(1);
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        // Each verdict follows the read's opening line.
        QCOMPARE(rig.wizard.infoLines(), QStringList{"Lese Daten von COM1"} + verdict);
        QCOMPARE(rig.wizard.infoColour(), QColor(255, 0, 0));
        QCOMPARE(beeps, 1);
        // Fertig is hidden after a failed read, whereas after a failed write in
        // readTaskFailedWriteLeavesMainWindow it stays visible.
        QVERIFY(rig.visible("nochmalbutton") && !rig.visible("Fertigbutton"));
        // 5000 ms covers the 1500 ms write delay: no write window opens, and the words are
        // untouched.
        rig.clock.advance(5000);
        QVERIFY(!rig.transfer.isVisible());
        QCOMPARE(rig.port.words(), MeterWords);

        // "nochmal" starts over with the same task.
        QVERIFY(rig.click("nochmalbutton"));
        // nochmal restores Weiter, Fertig and the white info colour.
        QVERIFY(rig.visible("weiterbutton") && rig.visible("Fertigbutton"));
        QCOMPARE(rig.wizard.infoColour(), QColor(Qt::white));
        // The faults are cleared before the retry, so this run must succeed.
        rig.port.noInterface = rig.port.noMeter = false;
        rig.port.dropAnswer = 0;
        QVERIFY(rig.readAndWrite());
        // 2561 is the same word-3 value that parametrizeTask writes.
        QCOMPARE(rig.port.words()[ScaleWord], quint16(2561));
    }

    // The port cannot be opened: the transfer window stops in its reset steps
    // and is closed by the user; the wizard then judges the empty reply.
    void portCannotBeOpened()
    {
        Rig rig;
        rig.port.failOpen = true;
        rig.open(1);
        QVERIFY(rig.click("weiterbutton"));
        // With the port unopenable, the transfer window does not close by itself even after 5000
        // ms.
        rig.clock.advance(5000);
        QVERIFY(rig.transfer.isVisible());
        QVERIFY(rig.lineMessages.contains(QString::fromUtf8("COM1 kann nicht geöffnet werden")));
        QCOMPARE(errors.size(), 1); // the transfer window's failed reset step
        QCOMPARE(rig.wizard.infoLines(), QStringList{"Lese Daten von COM1"});
        // Closing it by hand triggers the evaluation, and the empty reply is judged as no
        // interface.
        rig.transfer.close();
        QCOMPARE(rig.wizard.infoLines().last(), QStringLiteral("kein Interface auf COM1 gefunden"));
        QCOMPARE(beeps, 1);
        QVERIFY(rig.visible("nochmalbutton"));
    }

    // A threshold that is not an integer: error box, no write, no button left.
    void thresholdNotInteger()
    {
        Rig rig;
        // With the comma separator, "  1,5" is not an integer.
        rig.main.config.relaisOn = QStringLiteral("  1,5");
        rig.open(1);
        QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
        // The error box appears at write time, 1500 ms after the read; no write window opens, then
        // or 5000 ms later.
        rig.clock.advance(1500);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("1,5")));
        QVERIFY(!rig.transfer.isVisible());
        rig.clock.advance(5000);
        QVERIFY(!rig.transfer.isVisible());
        QCOMPARE(rig.port.words(), MeterWords);
        // The wizard falls back to a pending read, and every button is hidden.
        QVERIFY(rig.wizard.ReadPhasePending());
        for (const char* b : {"weiterbutton", "Abbruchbutton", "Fertigbutton", "nochmalbutton", "OKButton"})
            QVERIFY2(!rig.visible(b), b);
    }

    void thresholdNotIntegerInGainStep()
    {
        Rig rig;
        rig.open(2);
        QVERIFY(rig.readAndWrite());
        rig.enterReading(QStringLiteral("    3"));
        QVERIFY(rig.click("OKButton") && rig.runTransfer());
        // Changed after the offset step, so the check happens when the gain reading is taken.
        rig.main.config.relaisOff = QStringLiteral("    -");
        rig.enterReading(QStringLiteral(" 2000"));
        QCOMPARE(errors.size(), 1);
        // The error box appears and OK is withheld, so this step cannot be confirmed.
        QVERIFY(!rig.visible("OKButton"));
    }

    // Each transfer is judged once, when the transfer window closes; the
    // wizard's activation judges nothing.
    void activationEvaluatesNothing()
    {
        Rig rig;
        rig.open(1);
        QVERIFY(rig.click("weiterbutton"));
        // 1000 ms in, the read is still running when the activation arrives.
        rig.clock.advance(1000);
        // A click into the wizard while the transfer runs.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&rig.wizard, &activate);
        // The activation leaves the info lines unchanged.
        QCOMPARE(rig.wizard.infoLines(), QStringList{"Lese Daten von COM1"});
        QVERIFY(rig.runTransfer());
        rig.clock.advance(1500);
        QVERIFY(rig.runTransfer());
        // Snapshot taken after the write has been judged, to compare with after the late events
        // below.
        const QStringList done = rig.wizard.infoLines();
        const SimulatedInterface::Words written = rig.port.words();
        rig.clock.advance(2000); // the restart after the write
        QVERIFY(rig.port.dtr());
        // DTR is back on after the restart; the show count is saved to prove no further transfer
        // starts.
        const int shows = rig.transferShows;

        // Later activations, and a second close notice, change nothing.
        QApplication::sendEvent(&rig.wizard, &activate);
        rig.wizard.activateWindow();
        // A second close notice from outside must not evaluate again.
        emit rig.transfer.closed();
        QCOMPARE(rig.wizard.infoLines(), done);
        // No timer is pending, so the later advance can fire nothing.
        QCOMPARE(rig.clock.activeTimers(), 0);
        rig.clock.advance(3000);
        QVERIFY(rig.port.dtr());
        QCOMPARE(rig.transferShows, shows);
        QCOMPARE(rig.port.words(), written);
        QCOMPARE(beeps, 0);
    }

    // Starting over within the second after a good evaluation starts no
    // write, and neither does a wizard closed while it waits to write.
    void noWriteWithoutRead_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("nochmal after a good write") << 0;
        QTest::newRow("reopened after a good read") << 1;
        QTest::newRow("closed after a good read") << 2;
    }
    void noWriteWithoutRead()
    {
        QFETCH(int, how);
        Rig rig;
        // Row 0 runs a full read and write, then restores the meter's words so that any later
        // write would show; nochmal must not start one.
        if (how == 0) {
            rig.open(1);
            QVERIFY(rig.readAndWrite());
            rig.port.setWords(MeterWords);
            QVERIFY(rig.click("nochmalbutton"));
        } else {
            // Rows 1 and 2 close the wizard 500 ms into the 1500 ms wait before the write; row 1
            // reopens it at once.
            rig.open(2);
            QVERIFY(rig.click("weiterbutton") && rig.runTransfer());
            rig.clock.advance(500);
            rig.wizard.close();
            if (how == 1)
                rig.open(2);
        }
        const int shows = rig.transferShows;
        // 5000 ms is past the write's due time; no new transfer may show, and the words must stay
        // MeterWords.
        rig.clock.advance(5000);
        QCOMPARE(rig.transferShows, shows);
        QCOMPARE(rig.port.words(), MeterWords);
        QVERIFY(rig.port.dtr()); // the meter has its supply
    }
};

// QTEST_MAIN creates the application object and runs each private slot, calling init before every
// test function and data row.
QTEST_MAIN(TestProgrammingWizard)
#include "test_programming_wizard.moc"
