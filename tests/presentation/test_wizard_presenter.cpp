// The wizard's texts, colours and controls through the three programming
// tasks on the manual clock, without any window: the presenter on the
// programming sequence, the transfer cycle and the line control against the
// simulated interface.
#include "config/number_syntax.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "presentation/wizard_presenter.h"
#include "programming/programming_sequence.h"

#include "link_messages.h"
#include "programming_fixture.h"

#include <QTest>

namespace {

// The info line the presenter appends when a typed reading is no number.
const QString Eingabefehler = QStringLiteral("Eingabefehler");

// The members are declared in dependency order, so each is constructed after what it refers to and
// destroyed before it.
struct Rig {
    ManualClock clock;
    SimulatedInterface port{clock};
    LineControl lines{port};
    TransferCycle cycle{port, lines, clock};
    TestMainWindow main;
    ProgrammingSequence seq{main, lines, cycle, clock};
    WizardPresenter run{seq};
    // These fields collect what the presenter and the line control emit, so the tests can check
    // messages, errors, outcomes and counts after the fact.
    QStringList lineMessages;
    QStringList errors;
    QList<RunOutcome> outcomes;
    int transfers = 0;
    int beeps = 0;
    int prompts = 0;
    QString shownReading;

    Rig()
    {
        lines.portName = QStringLiteral("COM1");
        onLineMessages(lines, &lines, [this](const QString& l) { lineMessages << l; });
        QObject::connect(&cycle, &TransferCycle::started, &cycle, [this] { ++transfers; });
        // closed raises main.switchChecks, so that counter tells how often closing reached the
        // main window's switches.
        QObject::connect(&run, &WizardPresenter::closed, &run, [this] { ++main.switchChecks; });
        QObject::connect(&run, &WizardPresenter::beep, &run, [this] { ++beeps; });
        QObject::connect(&run, &WizardPresenter::errorRaised, &run, [this](const QString& m) { errors << m; });
        QObject::connect(&run, &WizardPresenter::finished, &run, [this](RunOutcome o) { outcomes << o; });
        QObject::connect(&run, &WizardPresenter::readingPrompted, &run, [this] { ++prompts; });
        QObject::connect(&run, &WizardPresenter::readingShown, &run, [this](const QString& t) { shownReading = t; });
        // The simulated meter starts with MeterWords. main.shown starts equal to main.config, so
        // only the read task's takeover changes it.
        port.setWords(MeterWords);
        main.config = workedExample();
        main.shown = main.config;
    }

    void open(ProgrammingTask task) { run.start(task); }
    // A transfer counts as running while the cycle awaits its report.
    bool transferRunning() const { return cycle.awaitingReport(); }
    RunControls controls() const { return run.controls(); }
    QStringList info() const { return run.infoLines(); }
    // Lets the transfer run until the cycle reports.
    bool runTransfer()
    {
        // Steps of 10 ms for at most 10 s. A transfer that never reports returns false instead of
        // looping on.
        for (int t = 0; t < 10000 && transferRunning(); t += 10)
            clock.advance(10);
        return !transferRunning();
    }
    // "Weiter", the read, and the write that follows 1500 ms after a good read.
    bool readAndWrite()
    {
        run.weiter();
        if (!transferRunning() || !runTransfer())
            return false;
        // As readTask shows, the supply goes off 1000 ms after a good read and the write starts
        // 500 ms later.
        clock.advance(1500);
        return transferRunning() && runTransfer();
    }
    // Takes a reading and confirms it, then lets its write run.
    bool confirm(const QString& reading)
    {
        run.takeReading(reading);
        // A refused reading leaves "OK" off, so this returns false without confirming.
        if (!run.controls().ok)
            return false;
        run.confirmReading();
        return transferRunning() && runTransfer();
    }
};

} // namespace

class TestWizardPresenter : public QObject {
    Q_OBJECT

private slots:
    // Readings such as "2,5" and thresholds such as "1,5" use a decimal comma. It is reset after
    // the last test.
    void initTestCase() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanupTestCase() { resetDecimalSeparator(); }

    void startShowsReadyState_data()
    {
        QTest::addColumn<ProgrammingTask>("task");
        QTest::addColumn<QString>("question");
        QTest::newRow("read") << ProgrammingTask::Read << QString::fromUtf8("Gerät auslesen?");
        QTest::newRow("parametrize") << ProgrammingTask::Parametrize
                                     << QStringLiteral("Parametrierdaten neu programmieren?");
        QTest::newRow("calibrate") << ProgrammingTask::Calibrate
                                   << QStringLiteral("Kalibrier- und Parametrierdaten neu programmieren?");
    }
    void startShowsReadyState()
    {
        QFETCH(ProgrammingTask, task);
        QFETCH(QString, question);
        Rig rig;
        rig.open(task);
        QCOMPARE(rig.run.taskText(), question);
        QCOMPARE(rig.run.phase(), RunPhase::Ready);
        RunControls ready;
        // Ready offers Weiter, Abbruch and Fertig, with the focus on Weiter.
        ready.weiter = ready.abbruch = ready.fertig = true;
        ready.focus = RunControls::Focus::Weiter;
        QCOMPARE(rig.controls(), ready);
        QCOMPARE(rig.run.infoColour(), InfoColour::White);
        QVERIFY(rig.info().isEmpty());
        QVERIFY(rig.run.activityText().isEmpty());
        // Starting evaluates nothing and transfers nothing.
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, 0);
        QVERIFY(rig.info().isEmpty());

        // Closing sets the main window's switches.
        rig.run.close();
        QCOMPARE(rig.main.switchChecks, 1);
        QCOMPARE(rig.run.phase(), RunPhase::Closed);
    }

    // Read task: the meter's words are written back unchanged, and the main
    // window takes them only after that write passed.
    void readTask()
    {
        Rig rig;
        rig.open(ProgrammingTask::Read);
        rig.run.weiter();
        // Once running, the task text loses its question mark.
        QCOMPARE(rig.run.taskText(), QString::fromUtf8("Gerät auslesen"));
        QCOMPARE(rig.run.activityText(), QString::fromUtf8("Gerät auslesen"));
        QCOMPARE(rig.info(), QStringList{"Lese Daten von COM1"});
        QVERIFY(rig.transferRunning());
        QCOMPARE(rig.controls(), RunControls{});
        QVERIFY(rig.runTransfer());

        // A good read appends three check lines to the starting line.
        QCOMPARE(rig.info(), (QStringList{"Lese Daten von COM1", "Interface... O.K.",
                                          QString::fromUtf8("Übertragungsstrecke... O.K."), "Daten... O.K."}));
        QCOMPARE(rig.run.infoColour(), InfoColour::Lime);
        QCOMPARE(rig.seq.block().words, MeterWords);
        // The words are read but the main window is not yet changed; it waits for the write-back
        // to pass.
        QCOMPARE(rig.run.phase(), RunPhase::WaitingToWrite);
        QCOMPARE(rig.main.changes, 0);

        rig.clock.advance(1000); // supply off, signal on
        QVERIFY(!rig.port.dtr() && rig.port.rts());
        rig.clock.advance(500); // write start
        QVERIFY(rig.transferRunning());
        QCOMPARE(rig.info(), (QStringList{QString::fromUtf8("Gerät reprogrammieren..."), "Schreibe Daten auf COM1"}));
        QCOMPARE(rig.run.activityText(), QString::fromUtf8("Gerät reprogrammieren"));
        QCOMPARE(rig.run.infoColour(), InfoColour::White);
        QCOMPARE(rig.main.changes, 0);
        QVERIFY(rig.runTransfer());

        // Exactly one change, made after the write passed. The shown fields are the meter's words
        // decoded, with the decimal comma in the text fields.
        QCOMPARE(rig.main.changes, 1);
        QCOMPARE(rig.main.shown.skalin1, QStringLiteral("  0,5"));
        QCOMPARE(rig.main.shown.skalout2, QStringLiteral(" 1500"));
        QCOMPARE(rig.main.shown.relaisOn, QStringLiteral("  700"));
        QCOMPARE(rig.main.shown.limitMode, LimitMode::Gwinv);
        QCOMPARE(rig.main.shown.polarity, Polarity::Positive);
        QCOMPARE(rig.main.shown.decimalPointCode, 2);
        // The info is replaced by the takeover notice and a warning about possible rounding.
        QCOMPARE(rig.info(), (QStringList{QString::fromUtf8("ausgelesene Daten wurden als Vorgabeparameter übernommen"),
                                          QString::fromUtf8("Rundungsfehler möglich!")}));
        QVERIFY(rig.controls().nochmal && rig.controls().fertig);
        QCOMPARE(rig.controls().focus, RunControls::Focus::Fertig);
        // The meter's words are written back unchanged.
        QCOMPARE(rig.port.words(), MeterWords);
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::Succeeded});
        QCOMPARE(rig.run.phase(), RunPhase::Done);

        // The meter restarts: off with the signal on, then on again.
        rig.clock.advance(1000);
        QVERIFY(!rig.port.dtr() && rig.port.rts());
        rig.clock.advance(500);
        QVERIFY(rig.port.dtr());
        QCOMPARE(rig.beeps, 0);
        QVERIFY(rig.errors.isEmpty());
    }

    void readTaskFailedWriteLeavesMainWindow()
    {
        Rig rig;
        rig.open(ProgrammingTask::Read);
        rig.run.weiter();
        QVERIFY(rig.runTransfer());
        rig.port.dropAnswer = 20; // the write's reply comes short
        rig.clock.advance(1500);
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.info().last(), QStringLiteral("Fehler Empfang"));
        QCOMPARE(rig.run.infoColour(), InfoColour::Red);
        QCOMPARE(rig.beeps, 1);
        // A failed write leaves the main window untouched, though the read had passed.
        QCOMPARE(rig.main.changes, 0);
        QVERIFY(rig.controls().nochmal && rig.controls().fertig);
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::TransferFailed});
    }

    // Parametrize: the meter ends with the encoded configuration and keeps its
    // calibration (words 0, 2) and reserved word 8.
    void parametrizeTask()
    {
        Rig rig;
        rig.open(ProgrammingTask::Parametrize);
        QVERIFY(rig.readAndWrite());
        QCOMPARE(rig.info(),
                 QStringList{QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!")});
        // Words 6 and 7 hold the thresholds, 3248 and 3168. They come from the calibration already
        // in the meter; calibrateTask gets 3242 and 3162 after its own calibration.
        const SimulatedInterface::Words expected{7,      500,   8100,  2561,  128,   4,     3248,  3168,
                                                 0x4242, 10400, 12000, 10000, 12000, 11000, 10900, 1};
        QCOMPARE(rig.port.words(), expected);
        // Parametrizing never changes the main window.
        QCOMPARE(rig.main.changes, 0);
        QVERIFY(rig.controls().nochmal && rig.controls().fertig);
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::Succeeded});
        rig.run.close();
        QCOMPARE(rig.main.switchChecks, 1);
    }

    // Calibrate and parametrize, then a later parametrize in the same run.
    void calibrateTask()
    {
        Rig rig;
        rig.open(ProgrammingTask::Calibrate);
        rig.run.weiter();
        QVERIFY(rig.runTransfer());
        rig.clock.advance(1500);
        QCOMPARE(rig.info(), (QStringList{QString::fromUtf8("Gerät initialisieren..."), "Schreibe Daten auf COM1"}));
        QVERIFY(rig.runTransfer());
        // The initialisation block written before the offset step, independent of the meter's old
        // words.
        const SimulatedInterface::Words init{0, 0, 8192, 2048, 128, 0, 8192, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(rig.port.words(), init);

        // Offset step: the signal goes off 2000 ms later; the user reads the meter.
        QCOMPARE(rig.info().first(), QStringLiteral("Offset-Abgleich"));
        QCOMPARE(rig.run.activityText(), QStringLiteral("Offset-Abgleich"));
        QCOMPARE(rig.run.phase(), RunPhase::OffsetReading);
        QCOMPARE(rig.prompts, 1);
        QVERIFY(rig.controls().kalPan && rig.controls().anzeige && !rig.controls().ok);
        QCOMPARE(rig.controls().focus, RunControls::Focus::Anzeige);
        // The signal goes off 2000 ms after the prompt. With the initialisation block, the
        // simulated meter then displays 3.
        rig.clock.advance(2000);
        QVERIFY(rig.port.dtr() && !rig.port.rts());
        QCOMPARE(rig.port.displayValue(), 3);
        rig.run.takeReading(QStringLiteral("3"));
        QCOMPARE(rig.shownReading, QStringLiteral("3"));
        QVERIFY(rig.controls().ok && !rig.controls().fertig);
        // takeReading already stores the reading in the block; confirming only writes it.
        QCOMPARE(rig.seq.block().LastOffsetReading, quint16(3));
        rig.run.confirmReading();
        QVERIFY(!rig.controls().anzeige && !rig.controls().ok && rig.controls().kalPan);
        QCOMPARE(rig.info().mid(rig.info().size() - 2),
                 (QStringList{"Offset wird kalibriert...", "Schreibe Daten auf COM1"}));
        QVERIFY(rig.runTransfer());
        // The offset word now holds the reading 3, while the gain word keeps the initialisation's
        // 8192 until the gain step.
        QCOMPARE(rig.port.words()[0], quint16(3));
        QCOMPARE(rig.port.words()[2], quint16(8192));

        // Gain step: the signal stays connected.
        QCOMPARE(rig.info().first(), QString::fromUtf8("Verstärkungs-Abgleich"));
        // The info heading and the activity text name this step differently.
        QCOMPARE(rig.run.activityText(), QStringLiteral("Skalier-Abgleich"));
        QCOMPARE(rig.run.phase(), RunPhase::GainReading);
        rig.clock.advance(3000);
        QVERIFY(rig.port.dtr() && rig.port.rts());
        QCOMPARE(rig.port.displayValue(), 1984);
        rig.run.takeReading(QStringLiteral("1984"));
        // A reading of 1984 gives the gain word 8258.
        QCOMPARE(rig.seq.block().LastGain, 8258);
        rig.run.confirmReading();
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.info(), QStringList{QString::fromUtf8("Gerät erfolgreich kalibriert und parametriert")});
        QVERIFY(!rig.controls().kalPan && rig.controls().nochmal && rig.controls().fertig);
        // Offset 3 and gain 8258 come from the two readings. The thresholds become 3242 and 3162,
        // and word 8 keeps the initialisation's 0.
        const SimulatedInterface::Words calibrated{3, 500,   8258,  2561,  128,   4,     3242,  3162,
                                                   0, 10400, 12000, 10000, 12000, 11000, 10900, 1};
        QCOMPARE(rig.port.words(), calibrated);
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::Succeeded});
        rig.run.close();

        // Another meter, parametrized later in the run: its own calibration
        // words stay, the thresholds use this run's calibration.
        rig.clock.advance(2000);
        rig.port.setWords(MeterWords);
        rig.open(ProgrammingTask::Parametrize);
        QVERIFY(rig.readAndWrite());
        const SimulatedInterface::Words second{7,      500,   8100,  2561,  128,   4,     3242,  3162,
                                               0x4242, 10400, 12000, 10000, 12000, 11000, 10900, 1};
        // The second meter keeps its own words 0, 2 and 8, while its thresholds are 3242 and 3162
        // from this run's calibration.
        QCOMPARE(rig.port.words(), second);
        QCOMPARE(rig.beeps, 0);
    }

    // Readings as typed: blanks are no number and count as 0.
    void readings_data()
    {
        // Each row gives the offset and gain texts, the words they must produce, and how many
        // Eingabefehler lines appear.
        QTest::addColumn<QString>("offsetText");
        QTest::addColumn<QString>("gainText");
        QTest::addColumn<quint16>("offsetWord");
        QTest::addColumn<quint16>("gainWord");
        QTest::addColumn<int>("inputErrors");
        // -4 is stored as 16-bit two's complement, 0xFFFC.
        QTest::newRow("negative offset") << "   -4"
                                         << " 2000" << quint16(0xFFFC) << quint16(8192) << 0;
        // Blanks in the offset step count as 0 and add one Eingabefehler line. Gain 2000 gives
        // 8192.
        QTest::newRow("blanks") << "     "
                                << " 2000" << quint16(0) << quint16(8192) << 1;
        // 251 is the least gain accepted, and it gives 65275.
        QTest::newRow("least gain") << "    0"
                                    << "  251" << quint16(0) << quint16(65275) << 0;
        // Halves round to even: 2,5 becomes 2, and 1984,5 becomes 1984, giving the same 8258 as
        // the reading 1984.
        QTest::newRow("rounded half to even") << "  2,5"
                                              << "1984,5" << quint16(2) << quint16(8258) << 0;
    }
    void readings()
    {
        QFETCH(QString, offsetText);
        QFETCH(QString, gainText);
        QFETCH(int, inputErrors);
        Rig rig;
        rig.open(ProgrammingTask::Calibrate);
        QVERIFY(rig.readAndWrite());
        int errorsSeen = 0;
        // Connected only after readAndWrite, so only the readings' own Eingabefehler lines are
        // counted.
        QObject::connect(&rig.run, &WizardPresenter::infoAppended, &rig.run,
                         [&](const QString& l) { errorsSeen += l == Eingabefehler; });
        QVERIFY(rig.confirm(offsetText));
        QVERIFY(rig.confirm(gainText));
        // QTEST compares with the current row's column of that name.
        QTEST(rig.port.words()[OffsetWord], "offsetWord");
        QTEST(rig.port.words()[GainWord], "gainWord");
        QCOMPARE(errorsSeen, inputErrors);
    }

    // A reading whose word would not fit is refused with what the step
    // expects and a beep; the same step asks again, "OK" writes nothing until
    // a reading fits, and the next one that fits goes on as usual.
    void refusedReadingIsAskedAgain_data()
    {
        QTest::addColumn<bool>("offsetStep");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Offsets must fit a signed 16-bit word, so 40000 and -32769 are refused. Gains must be at
        // least 251, so 198, 0, a negative value and blanks are all refused; blanks are refused
        // here, unlike in the offset step.
        QTest::newRow("offset above") << true << "40000" << QStringLiteral("Wert von -32768 bis 32767");
        QTest::newRow("offset below") << true << "-32769" << QStringLiteral("Wert von -32768 bis 32767");
        QTest::newRow("gain 198") << false << "  198" << QStringLiteral("Wert ab 251");
        QTest::newRow("gain 0") << false << "    0" << QStringLiteral("Wert ab 251");
        QTest::newRow("gain negative") << false << "-1984" << QStringLiteral("Wert ab 251");
        QTest::newRow("gain no number") << false << "     " << QStringLiteral("Wert ab 251");
    }
    void refusedReadingIsAskedAgain()
    {
        QFETCH(bool, offsetStep);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Rig rig;
        rig.open(ProgrammingTask::Calibrate);
        QVERIFY(rig.readAndWrite());
        if (!offsetStep)
            QVERIFY(rig.confirm(QStringLiteral("    3")));
        // The controls as first asked; a refusal must bring them back to exactly this.
        const RunControls asked = rig.controls();
        const int transfers = rig.transfers;
        // A reading taken before no longer counts either.
        rig.run.takeReading(offsetStep ? QStringLiteral("    5") : QStringLiteral(" 2000"));
        QVERIFY(rig.controls().ok);
        // The refusal line begins with "Anzeigewert " and states the allowed range.
        rig.run.takeReading(typed);
        QVERIFY2(rig.info().last().contains(expected), qPrintable(rig.info().last()));
        QVERIFY(rig.info().last().startsWith(QStringLiteral("Anzeigewert ")));
        QCOMPARE(rig.beeps, 1);
        // "OK" is off again, so the valid reading taken just before is dropped.
        QCOMPARE(rig.controls(), asked);
        QCOMPARE(rig.controls().focus, RunControls::Focus::Anzeige);
        // Confirming after a refusal starts no transfer and stays in the same step.
        rig.run.confirmReading();
        QVERIFY(!rig.transferRunning());
        QCOMPARE(rig.transfers, transfers);
        QCOMPARE(rig.run.phase(), offsetStep ? RunPhase::OffsetReading : RunPhase::GainReading);
        if (offsetStep)
            QVERIFY(rig.confirm(QStringLiteral("   -2")));
        QVERIFY(rig.confirm(QStringLiteral(" 1990")));
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::Succeeded});
        // -2 is stored as 0xFFFE; in gain rows the offset stays 3.
        QCOMPARE(rig.port.words()[OffsetWord], quint16(offsetStep ? 0xFFFE : 3));
        // The expected gain word is computed with GainFromReading rather than a literal.
        QCOMPARE(rig.port.words()[GainWord], quint16(GainFromReading(1990)));
    }

    void unparsedReadingCountsAsZeroAndCanBeTakenAgain()
    {
        Rig rig;
        rig.open(ProgrammingTask::Calibrate);
        QVERIFY(rig.readAndWrite());
        // Confirming before any reading is taken starts nothing.
        rig.run.confirmReading(); // nothing to confirm yet
        QVERIFY(!rig.transferRunning());
        rig.run.takeReading(QStringLiteral("     "));
        // In the offset step blanks are taken as 0: the Eingabefehler line, 0 in the shown reading
        // and the word, and "OK" enabled.
        QCOMPARE(rig.info().last(), Eingabefehler);
        QCOMPARE(rig.shownReading, QStringLiteral("0"));
        QCOMPARE(rig.seq.block()[OffsetWord], quint16(0));
        QVERIFY(rig.controls().ok);
        // The reading can be taken again; the last one counts.
        rig.run.takeReading(QStringLiteral("   12"));
        QCOMPARE(rig.seq.block()[OffsetWord], quint16(12));
        // Taking a valid reading afterwards adds no second error line.
        QCOMPARE(rig.info().count(Eingabefehler), 1);
        rig.run.confirmReading();
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.port.words()[OffsetWord], quint16(12));
        // Outside a calibration step a reading is not taken.
        rig.run.close();
        // After close the reading is ignored, and the block keeps 12.
        rig.run.takeReading(QStringLiteral("   99"));
        QCOMPARE(rig.seq.block()[OffsetWord], quint16(12));
    }

    // Failed transfers: red info with the verdict, a beep, "nochmal", no write.
    void failedRead_data()
    {
        // Fault 0 means no interface, 1 a silent meter and 2 a short answer. Each verdict adds the
        // lines shown to the starting line.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("verdict");
        QTest::newRow("no interface") << 0 << QStringList{"kein Interface auf COM1 gefunden"};
        QTest::newRow("meter silent") << 1
                                      << QStringList{"Interface... O.K.",
                                                     QString::fromUtf8("Fehler auf Übertragungsstrecke")};
        QTest::newRow("broken transfer") << 2
                                         << QStringList{"Interface... O.K.",
                                                        QString::fromUtf8("Übertragungsstrecke... O.K."),
                                                        "Fehler Empfang"};
    }
    void failedRead()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, verdict);
        Rig rig;
        rig.port.noInterface = fault == 0;
        rig.port.noMeter = fault == 1;
        rig.port.dropAnswer = fault == 2 ? 30 : 0;
        rig.open(ProgrammingTask::Parametrize);
        rig.run.weiter();
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.info(), QStringList{"Lese Daten von COM1"} + verdict);
        QCOMPARE(rig.run.infoColour(), InfoColour::Red);
        QCOMPARE(rig.beeps, 1);
        // A failed read offers "nochmal" but not "Fertig", unlike the failed write-back of the
        // read task.
        QVERIFY(rig.controls().nochmal && !rig.controls().fertig);
        QCOMPARE(rig.controls().focus, RunControls::Focus::Nochmal);
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::TransferFailed});
        // No retry and no write follow, and the meter keeps its words.
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, 1);
        QCOMPARE(rig.port.words(), MeterWords);

        // "nochmal" starts over with the same task.
        rig.open(ProgrammingTask::Parametrize);
        QVERIFY(rig.controls().weiter && rig.controls().fertig);
        QCOMPARE(rig.run.infoColour(), InfoColour::White);
        rig.port.noInterface = rig.port.noMeter = false;
        rig.port.dropAnswer = 0;
        QVERIFY(rig.readAndWrite());
        // The scale word matches the value from parametrizeTask once the port behaves.
        QCOMPARE(rig.port.words()[ScaleWord], quint16(2561));
    }

    // A failed write in the calibration task keeps the prompt panel and
    // offers only "nochmal".
    void failedCalibrationWrite()
    {
        Rig rig;
        rig.open(ProgrammingTask::Calibrate);
        QVERIFY(rig.readAndWrite());
        rig.run.takeReading(QStringLiteral("3"));
        // The write after the offset reading gets a short answer.
        rig.port.dropAnswer = 40;
        rig.run.confirmReading();
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.info().last(), QStringLiteral("Fehler Empfang"));
        QCOMPARE(rig.beeps, 1);
        // Only the prompt panel and "nochmal" remain, with the focus on "nochmal".
        RunControls c;
        c.kalPan = c.nochmal = true;
        c.focus = RunControls::Focus::Nochmal;
        QCOMPARE(rig.controls(), c);
        QCOMPARE(rig.run.phase(), RunPhase::Failed);
        // The activity text is cleared on failure.
        QCOMPARE(rig.run.activityText(), QString());
        const int transfers = rig.transfers;
        // No later timer starts another transfer.
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, transfers);
    }

    // The port cannot be opened: after the error the transfer ends as failed
    // and is judged at once; nothing is written.
    void portCannotBeOpened()
    {
        Rig rig;
        rig.port.failOpen = true;
        rig.open(ProgrammingTask::Parametrize);
        rig.run.weiter();
        // 500 ms is enough for the failed open to be reported.
        rig.clock.advance(500);
        QVERIFY(rig.lineMessages.contains(QString::fromUtf8("COM1 kann nicht geöffnet werden")));
        QCOMPARE(rig.errors, QStringList{}); // the cycle's error goes to its window, not the run
        QVERIFY(!rig.transferRunning());
        // The failed open is judged as no interface.
        QCOMPARE(rig.info(), (QStringList{"Lese Daten von COM1", "kein Interface auf COM1 gefunden"}));
        QCOMPARE(rig.run.infoColour(), InfoColour::Red);
        QCOMPARE(rig.beeps, 1);
        QVERIFY(rig.controls().nochmal);
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, 1);
        QCOMPARE(rig.port.words(), MeterWords);
    }

    // A threshold that is not an integer: error, no write, no control left.
    void thresholdNotInteger()
    {
        Rig rig;
        // A threshold with a decimal part is caught when the write is prepared, 1500 ms after the
        // read, not at the read.
        rig.main.config.relaisOn = QStringLiteral("  1,5");
        rig.open(ProgrammingTask::Parametrize);
        rig.run.weiter();
        QVERIFY(rig.runTransfer());
        rig.clock.advance(1500);
        // One error naming the offending text, and no write follows.
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY(rig.errors.first().contains(QStringLiteral("1,5")));
        QVERIFY(!rig.transferRunning());
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, 1);
        QCOMPARE(rig.port.words(), MeterWords);
        // The run is Abandoned with every control off.
        QCOMPARE(rig.run.phase(), RunPhase::Abandoned);
        QCOMPARE(rig.outcomes, QList<RunOutcome>{RunOutcome::Abandoned});
        QCOMPARE(rig.controls(), RunControls{});
    }

    void thresholdNotIntegerInGainStep()
    {
        Rig rig;
        rig.open(ProgrammingTask::Calibrate);
        QVERIFY(rig.readAndWrite());
        QVERIFY(rig.confirm(QStringLiteral("    3")));
        // The bad threshold is set after the offset step, so the gain reading is where it is
        // found. "OK" stays off and confirming sends nothing.
        rig.main.config.relaisOff = QStringLiteral("    -");
        rig.run.takeReading(QStringLiteral(" 2000"));
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY(!rig.controls().ok);
        rig.run.confirmReading();
        QVERIFY(!rig.transferRunning());
    }

    // Each transfer is judged once, when the cycle reports; a cycle handed
    // back early is judged at once on what has come so far.
    void judgedOncePerTransfer()
    {
        Rig rig;
        rig.open(ProgrammingTask::Parametrize);
        rig.run.weiter();
        rig.clock.advance(1000);
        rig.cycle.handBack(); // the transfer window closed by hand
        // Handed back at 1000 ms, the read is judged at once as no interface on what has come so
        // far.
        QCOMPARE(rig.info(), (QStringList{"Lese Daten von COM1", "kein Interface auf COM1 gefunden"}));
        QCOMPARE(rig.beeps, 1);
        rig.clock.advance(5000); // the exchange completes unseen
        // The later completion adds no line and no beep.
        QCOMPARE(rig.info().size(), 2);
        QCOMPARE(rig.beeps, 1);

        rig.open(ProgrammingTask::Parametrize);
        QVERIFY(rig.readAndWrite());
        const QStringList done = rig.info();
        const SimulatedInterface::Words written = rig.port.words();
        // After the 1500 ms restart the supply is on again.
        rig.clock.advance(2000); // the restart after the write
        QVERIFY(rig.port.dtr());
        rig.cycle.handBack(); // nothing left to hand back
        QCOMPARE(rig.info(), done);
        // Nothing is pending: no timer remains once the run is done.
        QCOMPARE(rig.clock.activeTimers(), 0);
        rig.clock.advance(3000);
        // Three transfers: the read that was handed back, then the read and the write of the
        // second run.
        QCOMPARE(rig.transfers, 3);
        QCOMPARE(rig.port.words(), written);
        QCOMPARE(rig.outcomes, (QList<RunOutcome>{RunOutcome::TransferFailed, RunOutcome::Succeeded}));
    }

    // A transfer that ends after the run was closed is not judged.
    void transferEndingAfterCloseIsNotJudged()
    {
        Rig rig;
        rig.open(ProgrammingTask::Read);
        rig.run.weiter();
        rig.clock.advance(1000);
        // The run is closed at 1000 ms, in the middle of the read. The transfer still completes,
        // but no line or outcome follows.
        rig.run.close();
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.info(), QStringList{"Lese Daten von COM1"});
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, 1);
        QVERIFY(rig.outcomes.isEmpty());
    }

    // Starting over within the second after a good evaluation starts no
    // write, and neither does a run closed while it waits to write.
    void noWriteWithoutRead_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("nochmal after a good write") << 0;
        QTest::newRow("restarted after a good read") << 1;
        QTest::newRow("closed after a good read") << 2;
    }
    void noWriteWithoutRead()
    {
        QFETCH(int, how);
        Rig rig;
        // Case 0: after a full good run, the meter's words are reset and the task is opened again
        // without Weiter.
        if (how == 0) {
            rig.open(ProgrammingTask::Parametrize);
            QVERIFY(rig.readAndWrite());
            rig.port.setWords(MeterWords);
            rig.open(ProgrammingTask::Parametrize);
        } else {
            rig.open(ProgrammingTask::Calibrate);
            rig.run.weiter();
            QVERIFY(rig.runTransfer());
            // 500 ms into the 1500 ms wait before the write, the run is closed. For case 1 it is
            // then opened again.
            rig.clock.advance(500);
            rig.run.close();
            if (how == 1)
                rig.open(ProgrammingTask::Calibrate);
        }
        const int transfers = rig.transfers;
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, transfers);
        QCOMPARE(rig.port.words(), MeterWords);
        // The meter's supply is on (DTR).
        QVERIFY(rig.port.dtr()); // the meter has its supply
    }

    // The start gate is asked at "Weiter"; while it refuses, nothing is sent
    // and "Weiter" stays.
    void startGateHoldsTheFirstRead()
    {
        Rig rig;
        int asked = 0;
        bool open = false;
        // The gate counts each time it is asked and answers with the current value of open.
        rig.run.setStartGate([&] {
            ++asked;
            return open;
        });
        rig.open(ProgrammingTask::Parametrize);
        const RunControls ready = rig.controls();
        rig.run.weiter();
        rig.clock.advance(5000);
        // Asked once for the single Weiter; a refusal leaves the run Ready with its controls
        // unchanged.
        QCOMPARE(asked, 1);
        QCOMPARE(rig.transfers, 0);
        QCOMPARE(rig.run.phase(), RunPhase::Ready);
        QCOMPARE(rig.controls(), ready);
        open = true;
        QVERIFY(rig.readAndWrite());
        // The second Weiter asks again; the write that follows the read does not ask.
        QCOMPARE(asked, 2);
        QCOMPARE(rig.run.phase(), RunPhase::Done);
    }

    // A run ended by another client of the sequence (the history) says so
    // and offers a new start; one the user closes shows nothing more.
    void runStoppedElsewhereOffersANewStart_data()
    {
        QTest::addColumn<bool>("byUser");
        QTest::newRow("stopped elsewhere") << false;
        QTest::newRow("closed by the user") << true;
    }
    void runStoppedElsewhereOffersANewStart()
    {
        QFETCH(bool, byUser);
        Rig rig;
        rig.open(ProgrammingTask::Parametrize);
        rig.run.weiter();
        QVERIFY(rig.runTransfer());
        QCOMPARE(rig.run.phase(), RunPhase::WaitingToWrite);
        const QStringList judged = rig.info();
        // close is the user's way out, while cancel on the sequence stops the run from elsewhere.
        if (byUser)
            rig.run.close();
        else
            rig.seq.cancel();
        rig.clock.advance(5000);
        QCOMPARE(rig.transfers, 1);
        QCOMPARE(rig.port.words(), MeterWords);
        if (byUser) {
            QCOMPARE(rig.info(), judged);
            return;
        }
        // Only a run stopped elsewhere appends "Lauf abgebrochen" in red.
        QCOMPARE(rig.info(), judged + QStringList{"Lauf abgebrochen"});
        QCOMPARE(rig.run.infoColour(), InfoColour::Red);
        RunControls offered;
        offered.nochmal = offered.fertig = true;
        offered.focus = RunControls::Focus::Fertig;
        // It offers "nochmal" and "Fertig", with the focus on "Fertig".
        QCOMPARE(rig.controls(), offered);
    }
};

QTEST_GUILESS_MAIN(TestWizardPresenter)
#include "test_wizard_presenter.moc"
