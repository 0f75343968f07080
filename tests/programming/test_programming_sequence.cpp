// The programming sequence without any window: its phases for every task,
// a failure at every transfer, the timers after a good evaluation,
// cancelling in every phase, and the report it hands to its clients.
#include "link/clock.h"
#include "link/line_control.h"
#include "link/real_serial_port.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "programming/configuration_access.h"
#include "programming/programming_sequence.h"

#include "programming_fixture.h"

#include <QTest>

Q_DECLARE_METATYPE(ProgrammingTask)
Q_DECLARE_METATYPE(RunOutcome)
Q_DECLARE_METATYPE(TransferKind)
Q_DECLARE_METATYPE(ReplyFault)

namespace {

enum class Fault { NoInterface, NoMeter, ByteCount, PortFailure };

struct Rig {
    ManualClock clock;
    SimulatedInterface port{clock};
    LineControl lines{port};
    TransferCycle cycle{port, lines, clock};
    TestMainWindow holder;
    ProgrammingSequence seq{holder, lines, cycle, clock};
    QStringList phases;
    QList<RunReport> reports;
    QList<TransferKind> judged;
    int transfers = 0;
    int settled = 0;
    // Before transfer number faultAt (0 = the first read) starts, the fault
    // is switched on.
    int faultAt = -1;
    Fault fault = Fault::ByteCount;

    Rig()
    {
        lines.portName = QStringLiteral("COM1");
        port.setWords(MeterWords);
        holder.config = workedExample();
        QObject::connect(&seq, &ProgrammingSequence::phaseChanged, &seq,
                         [this](RunPhase, RunPhase p) { phases << QString::fromLatin1(runPhaseName(p)); });
        QObject::connect(&seq, &ProgrammingSequence::finished, &seq, [this](const RunReport& r) { reports << r; });
        QObject::connect(&seq, &ProgrammingSequence::transferJudged, &seq, [this](TransferKind k) { judged << k; });
        QObject::connect(&seq, &ProgrammingSequence::settled, &seq, [this] { ++settled; });
        QObject::connect(&cycle, &TransferCycle::started, &cycle, [this] {
            if (transfers++ != faultAt)
                return;
            port.noInterface = fault == Fault::NoInterface;
            port.noMeter = fault == Fault::NoMeter;
            port.dropAnswer = fault == Fault::ByteCount ? 20 : 0;
            port.failOpen = fault == Fault::PortFailure;
        });
    }

    // Steps the clock a millisecond at a time until `done`, supplying and
    // confirming a reading (offset 3, gain 1984) whenever one is asked for
    // and the meter shows it.
    template <typename Done>
    bool stepUntil(Done done)
    {
        for (int i = 0; i < 100000; ++i) {
            if (done())
                return true;
            if (seq.readingRequested() && !seq.timersPending()) {
                seq.supplyReading(seq.phase() == RunPhase::OffsetReading ? 3 : 1984);
                seq.confirmReading();
            } else {
                clock.advance(1);
            }
        }
        return done();
    }
    bool stepUntilPhase(const QString& phase)
    {
        return stepUntil([&] { return phases.last() == phase; });
    }

    // Runs everything that is due; a reading asked for is supplied once the
    // run's timers have switched the meter, and confirmed.
    void runToEnd(qint64 offsetReading = 3, qint64 gainReading = 1984)
    {
        for (int i = 0; i < 10000; ++i) {
            if (seq.readingRequested() && !seq.timersPending()) {
                seq.supplyReading(seq.phase() == RunPhase::OffsetReading ? offsetReading : gainReading);
                seq.confirmReading();
                continue;
            }
            const qint64 due = clock.nextDue();
            if (due < 0)
                return;
            clock.advance(due);
        }
    }
};

// The phases a run passes through when every transfer passes.
QStringList goodPhases(ProgrammingTask task, bool readBack)
{
    QStringList p{"ready", "reading"};
    if (task == ProgrammingTask::ReadOnly)
        return p << "done";
    p << "waiting_to_write"
      << "writing";
    if (task == ProgrammingTask::Calibrate)
        p << "offset_reading"
          << "offset_writing"
          << "gain_reading"
          << "gain_writing";
    if (readBack)
        p << "waiting_to_read_back"
          << "reading_back";
    return p << "done";
}

// The transfers of a run when every one passes.
QList<TransferKind> goodTransfers(ProgrammingTask task, bool readBack)
{
    QList<TransferKind> t{TransferKind::Read};
    if (task == ProgrammingTask::ReadOnly)
        return t;
    t << TransferKind::Write;
    if (task == ProgrammingTask::Calibrate)
        t << TransferKind::Write << TransferKind::Write;
    if (readBack)
        t << TransferKind::ReadBack;
    return t;
}

const char* const TransferPhase[] = {"reading", "writing", "offset_writing", "gain_writing"};

} // namespace

class TestProgrammingSequence : public QObject {
    Q_OBJECT

private slots:
    // Every task, with and without the read-back, run to its end, and failed
    // by every fault at every one of its transfers.
    void phasesAndReport_data()
    {
        QTest::addColumn<ProgrammingTask>("task");
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<int>("faultAt");
        QTest::addColumn<int>("fault");
        const std::pair<ProgrammingTask, const char*> tasks[] = {
            {ProgrammingTask::ReadOnly, "read only"},
            {ProgrammingTask::Read, "read"},
            {ProgrammingTask::Parametrize, "parametrize"},
            {ProgrammingTask::Calibrate, "calibrate"},
        };
        const char* faults[] = {"no interface", "meter silent", "bytes lost", "port unusable"};
        for (const auto& [task, name] : tasks) {
            for (const bool readBack : {false, true}) {
                if (readBack && task == ProgrammingTask::ReadOnly)
                    continue;
                const char* rb = readBack ? " with read-back" : "";
                QTest::addRow("%s%s: passes", name, rb) << task << readBack << -1 << 0;
                const int count = int(goodTransfers(task, readBack).size());
                for (int at = 0; at < count; ++at)
                    for (int f = 0; f < 4; ++f)
                        QTest::addRow("%s%s: transfer %d, %s", name, rb, at, faults[f]) << task << readBack << at << f;
            }
        }
    }
    void phasesAndReport()
    {
        QFETCH(ProgrammingTask, task);
        QFETCH(bool, readBack);
        QFETCH(int, faultAt);
        QFETCH(int, fault);
        Rig rig;
        rig.faultAt = faultAt;
        rig.fault = Fault(fault);
        rig.seq.start(task, {.readBack = readBack});
        QCOMPARE(rig.seq.phase(), RunPhase::Ready);
        rig.clock.advance(5000); // nothing happens before proceed()
        QCOMPARE(rig.transfers, 0);
        rig.seq.proceed();
        rig.runToEnd();

        QList<TransferKind> transfers = goodTransfers(task, readBack);
        QStringList phases = goodPhases(task, readBack);
        if (faultAt >= 0) {
            // The run stops at the failed transfer: no further transfer, no
            // retry.
            transfers = transfers.mid(0, faultAt + 1);
            const TransferKind failedKind = transfers.last();
            const QString failedPhase = failedKind == TransferKind::ReadBack ? QStringLiteral("reading_back")
                                                                             : TransferPhase[std::min(faultAt, 3)];
            phases = phases.mid(0, phases.indexOf(failedPhase) + 1) << QStringLiteral("failed");
        }
        QCOMPARE(rig.phases, phases);
        QCOMPARE(rig.judged, transfers);
        QCOMPARE(rig.transfers, int(transfers.size()));
        QCOMPARE(rig.reports.size(), 1);

        const RunReport& r = rig.reports.first();
        QCOMPARE(r.task, task);
        QCOMPARE(r.portName, QStringLiteral("COM1"));
        QCOMPARE(r.outcome, faultAt < 0 ? RunOutcome::Succeeded : RunOutcome::TransferFailed);
        QCOMPARE(r.lastTransfer, transfers.last());
        QCOMPARE(r.lastVerdict.ok, faultAt < 0);
        QCOMPARE(r.bytesExpected, transfers.last() == TransferKind::Write ? WriteExpectedCount : ReadExpectedCount);
        QVERIFY(r.started.isValid() && r.ended.isValid() && r.started <= r.ended);
        const ReplyFault expectedFault[] = {ReplyFault::NoInterface, ReplyFault::NoMeter, ReplyFault::ByteCount,
                                            ReplyFault::NoInterface};
        QCOMPARE(r.lastVerdict.fault, faultAt < 0 ? ReplyFault::None : expectedFault[fault]);
        QCOMPARE(r.portFailure.has_value(), faultAt >= 0 && Fault(fault) == Fault::PortFailure);
        QCOMPARE(r.writeBroken(), faultAt >= 0 && transfers.last() == TransferKind::Write);

        // The words: the read's always (whatever came back), the last write's
        // once one started, the read-back's once it ran.
        QVERIFY(r.wordsRead.has_value());
        if (faultAt != 0)
            QCOMPARE(*r.wordsRead, ParameterWords(MeterWords));
        QCOMPARE(r.wordsWritten.has_value(), transfers.contains(TransferKind::Write));
        QCOMPARE(r.wordsReadBack.has_value(), transfers.last() == TransferKind::ReadBack);
        if (faultAt < 0 && r.wordsWritten)
            QCOMPARE(ParameterWords(rig.port.words()), *r.wordsWritten);
        if (faultAt < 0 && readBack)
            QVERIFY(!r.readBackDiffers());
        if (!transfers.contains(TransferKind::Write))
            QCOMPARE(rig.port.words(), MeterWords);
        const bool calibrated = task == ProgrammingTask::Calibrate && (faultAt < 0 || faultAt > 1);
        QCOMPARE(r.offsetReading.has_value(), calibrated);
        QCOMPARE(r.gainReading.has_value(), task == ProgrammingTask::Calibrate && (faultAt < 0 || faultAt > 2));
        // The read task shows what it read once it wrote it back.
        QCOMPARE(rig.holder.changes, task == ProgrammingTask::Read && (faultAt < 0 || faultAt > 1) ? 1 : 0);

        // Whatever the end, the meter keeps its supply (where the port could
        // be opened).
        QCOMPARE(rig.clock.activeTimers(), 0);
        QCOMPARE(rig.port.dtr(), faultAt < 0 || Fault(fault) != Fault::PortFailure);
    }

    // After a good evaluation the timers switch the meter: supply off with
    // the signal on at 1000 ms, the write start or the supply back at
    // 1500 ms, and in the offset step the signal off at 2000 ms.
    void timersAfterAGoodEvaluation_data()
    {
        QTest::addColumn<ProgrammingTask>("task");
        QTest::addColumn<int>("judgement"); // the judged transfer after which the timeline starts
        QTest::addColumn<bool>("writeStarts");
        QTest::addColumn<bool>("signalOff");
        QTest::newRow("after the read") << ProgrammingTask::Parametrize << 0 << true << false;
        QTest::newRow("after the parametrize write") << ProgrammingTask::Parametrize << 1 << false << false;
        QTest::newRow("after the initial values") << ProgrammingTask::Calibrate << 1 << false << true;
        QTest::newRow("after the offset write") << ProgrammingTask::Calibrate << 2 << false << false;
        QTest::newRow("after the last calibration write") << ProgrammingTask::Calibrate << 3 << false << false;
    }
    void timersAfterAGoodEvaluation()
    {
        QFETCH(ProgrammingTask, task);
        QFETCH(int, judgement);
        QFETCH(bool, writeStarts);
        QFETCH(bool, signalOff);
        Rig rig;
        qint64 judgedAt = -1;
        QObject::connect(&rig.seq, &ProgrammingSequence::transferJudged, &rig.seq, [&] {
            if (rig.judged.size() == judgement + 1)
                judgedAt = rig.clock.now();
        });
        rig.seq.start(task);
        rig.seq.proceed();
        QVERIFY(rig.stepUntil([&] { return judgedAt >= 0; }));
        QVERIFY(rig.port.dtr());
        const int settledBefore = rig.settled;
        rig.clock.advanceTo(judgedAt + 999);
        QVERIFY(rig.port.dtr());
        rig.clock.advanceTo(judgedAt + 1000);
        QVERIFY(!rig.port.dtr() && rig.port.rts());
        rig.clock.advanceTo(judgedAt + 1499);
        QVERIFY(!rig.port.dtr());
        QCOMPARE(rig.transfers, judgement + 1);
        rig.clock.advanceTo(judgedAt + 1500);
        QCOMPARE(rig.transfers, judgement + 1 + (writeStarts ? 1 : 0));
        if (writeStarts)
            return; // the transfer's own reset chain takes over
        QVERIFY(rig.port.dtr() && rig.port.rts());
        QCOMPARE(rig.settled, settledBefore + (signalOff ? 0 : 1));
        rig.clock.advanceTo(judgedAt + 2000);
        QCOMPARE(rig.port.rts(), !signalOff);
        QCOMPARE(rig.settled, settledBefore + 1);
        QCOMPARE(rig.clock.activeTimers(), 0);
    }

    // Cancelled in any phase: a run under way reports once as cancelled,
    // its transfer is not judged, no write follows, the meter gets its
    // supply back.
    void cancelInEveryPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("underWay");
        QTest::newRow("ready") << "ready" << false;
        QTest::newRow("reading") << "reading" << true;
        QTest::newRow("waiting to write") << "waiting_to_write" << true;
        QTest::newRow("writing") << "writing" << true;
        QTest::newRow("offset reading") << "offset_reading" << true;
        QTest::newRow("offset writing") << "offset_writing" << true;
        QTest::newRow("gain reading") << "gain_reading" << true;
        QTest::newRow("gain writing") << "gain_writing" << true;
        QTest::newRow("done") << "done" << false;
    }
    void cancelInEveryPhase()
    {
        QFETCH(QString, phase);
        QFETCH(bool, underWay);
        Rig rig;
        rig.seq.start(ProgrammingTask::Calibrate);
        if (phase != QLatin1String("ready"))
            rig.seq.proceed();
        QVERIFY(rig.stepUntilPhase(phase));
        const int transfers = rig.transfers;
        const int judged = int(rig.judged.size());
        const int reports = int(rig.reports.size());
        QCOMPARE(rig.seq.underWay(), underWay);
        rig.seq.cancel();
        QCOMPARE(rig.seq.phase(), RunPhase::Closed);
        QCOMPARE(int(rig.reports.size()), reports + (underWay ? 1 : 0));
        if (underWay)
            QCOMPARE(rig.reports.last().outcome, RunOutcome::Cancelled);
        rig.seq.supplyReading(5);
        rig.seq.confirmReading();
        rig.clock.advance(20000);
        QCOMPARE(rig.transfers, transfers);
        QCOMPARE(int(rig.judged.size()), judged);
        QCOMPARE(int(rig.reports.size()), reports + (underWay ? 1 : 0));
        QCOMPARE(rig.port.dtr(), phase != QLatin1String("ready")); // a run not begun touched nothing
    }

    // Interrupted in any phase under way: a transfer under way is finished
    // and judged, then the run ends as interrupted; no transfer starts after
    // it, and the timers leave the meter supplied.
    void interruptInEveryPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("transferUnderWay");
        QTest::newRow("reading") << "reading" << true;
        QTest::newRow("waiting to write") << "waiting_to_write" << false;
        QTest::newRow("writing") << "writing" << true;
        QTest::newRow("offset reading") << "offset_reading" << false;
        QTest::newRow("offset writing") << "offset_writing" << true;
        QTest::newRow("gain reading") << "gain_reading" << false;
        QTest::newRow("gain writing") << "gain_writing" << true;
        QTest::newRow("waiting to read back") << "waiting_to_read_back" << false;
        QTest::newRow("reading back") << "reading_back" << true;
    }
    void interruptInEveryPhase()
    {
        QFETCH(QString, phase);
        QFETCH(bool, transferUnderWay);
        Rig rig;
        rig.seq.start(ProgrammingTask::Calibrate, {.readBack = true});
        rig.seq.proceed();
        QVERIFY(rig.stepUntilPhase(phase));
        QCOMPARE(rig.seq.transferUnderWay(), transferUnderWay);
        const int transfers = rig.transfers;
        const int judged = int(rig.judged.size());
        QVERIFY(rig.seq.interrupt());
        QCOMPARE(rig.reports.isEmpty(), transferUnderWay);
        rig.runToEnd();
        QCOMPARE(rig.phases.last(), QStringLiteral("interrupted"));
        QCOMPARE(rig.reports.size(), 1);
        QCOMPARE(rig.reports.first().outcome, RunOutcome::Interrupted);
        QCOMPARE(rig.transfers, transfers);
        QCOMPARE(int(rig.judged.size()), judged + (transferUnderWay ? 1 : 0));
        QVERIFY(!rig.seq.interrupt()); // nothing under way any more
        QCOMPARE(rig.clock.activeTimers(), 0);
        QVERIFY(rig.port.dtr());
    }

    // A reading is taken only while asked for, may be taken again until it
    // is confirmed (the last counts), and a conversion error in the gain
    // step leaves the step waiting.
    void readings()
    {
        Rig rig;
        rig.seq.supplyReading(7); // no run
        rig.seq.start(ProgrammingTask::Calibrate);
        rig.seq.proceed();
        for (int i = 0; i < 10000 && !rig.seq.readingRequested(); ++i)
            rig.clock.advance(10);
        QCOMPARE(rig.seq.phase(), RunPhase::OffsetReading);
        rig.seq.confirmReading(); // nothing to confirm yet
        QCOMPARE(rig.seq.phase(), RunPhase::OffsetReading);
        rig.seq.supplyReading(5);
        rig.seq.supplyReading(-4);
        QCOMPARE(*rig.seq.report().offsetReading, qint64(-4));
        rig.seq.confirmReading();
        QCOMPARE(rig.seq.phase(), RunPhase::OffsetWriting);
        QCOMPARE(rig.seq.report().wordsWritten->at(OffsetWord), quint16(0xFFFC));
        rig.runToEnd(); // stops at the gain step: runToEnd supplies only when asked
        QCOMPARE(rig.reports.size(), 1);

        Rig bad;
        bad.holder.config.relaisOn = QStringLiteral("  1,5");
        QStringList errors;
        QObject::connect(&bad.seq, &ProgrammingSequence::conversionFailed, &bad.seq,
                         [&](const QString& m) { errors << m; });
        bad.seq.start(ProgrammingTask::Calibrate);
        bad.seq.proceed();
        QVERIFY(bad.stepUntilPhase(QStringLiteral("gain_reading")));
        bad.seq.supplyReading(1984);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!bad.seq.readingSupplied());
        QVERIFY(!bad.seq.report().gainReading);
        bad.seq.confirmReading();
        QCOMPARE(bad.seq.phase(), RunPhase::GainReading);
        QVERIFY(bad.reports.isEmpty());
    }

    // A reading whose word would not fit is refused as a fact (the step, the
    // reading, the readings that fit): the block keeps what it had, an
    // earlier reading of the step no longer counts, and the step waits for
    // another reading.
    void refusedReadings()
    {
        Rig rig;
        QList<ReadingRefusal> refused;
        QObject::connect(&rig.seq, &ProgrammingSequence::readingRefused, &rig.seq,
                         [&](const ReadingRefusal& r) { refused << r; });
        rig.seq.start(ProgrammingTask::Calibrate);
        rig.seq.proceed();
        QVERIFY(rig.stepUntil([&] { return rig.seq.readingRequested() && !rig.seq.timersPending(); }));
        QCOMPARE(rig.seq.phase(), RunPhase::OffsetReading);
        rig.seq.supplyReading(5);
        rig.seq.supplyReading(32768);
        QCOMPARE(refused, (QList<ReadingRefusal>{{CalibrationStep::Offset, 32768, {-32768, 32767}}}));
        QVERIFY(!rig.seq.readingSupplied());
        QCOMPARE(rig.seq.block()[OffsetWord], quint16(5));
        rig.seq.confirmReading(); // the 5 no longer counts
        QCOMPARE(rig.seq.phase(), RunPhase::OffsetReading);
        rig.seq.supplyReading(-32768);
        rig.seq.confirmReading();
        QCOMPARE(rig.seq.phase(), RunPhase::OffsetWriting);

        QVERIFY(rig.stepUntil([&] { return rig.seq.readingRequested() && !rig.seq.timersPending(); }));
        QCOMPARE(rig.seq.phase(), RunPhase::GainReading);
        const quint16 gainBefore = rig.seq.block()[GainWord];
        refused.clear();
        for (const qint64 reading : {198, 0, -1984, 250}) {
            rig.seq.supplyReading(reading);
            rig.seq.confirmReading();
        }
        QCOMPARE(refused.size(), 4);
        for (const ReadingRefusal& r : refused) {
            QCOMPARE(r.step, CalibrationStep::Gain);
            QCOMPARE(r.fits, (ReadingRange{251, std::nullopt}));
        }
        QCOMPARE(refused.first().reading, qint64(198));
        QCOMPARE(rig.seq.phase(), RunPhase::GainReading);
        QCOMPARE(rig.seq.block()[GainWord], gainBefore);
        QVERIFY(!rig.seq.report().gainReading);
        rig.seq.supplyReading(251);
        rig.seq.confirmReading();
        rig.runToEnd();
        QCOMPARE(rig.reports.size(), 1);
        QCOMPARE(rig.reports.first().outcome, RunOutcome::Succeeded);
        QCOMPARE(rig.port.words()[OffsetWord], quint16(0x8000));
        QCOMPARE(rig.port.words()[GainWord], quint16(65275));
        QCOMPARE(*rig.reports.first().gainReading, qint64(251));
    }

    // A threshold that is no integer abandons the parametrize task before
    // its write; the report says why and nothing was written.
    void conversionErrorAbandons()
    {
        Rig rig;
        rig.holder.config.relaisOn = QStringLiteral("  1,5");
        rig.seq.start(ProgrammingTask::Parametrize);
        rig.seq.proceed();
        rig.runToEnd();
        QCOMPARE(rig.phases.last(), QStringLiteral("abandoned"));
        QCOMPARE(rig.reports.size(), 1);
        QCOMPARE(rig.reports.first().outcome, RunOutcome::Abandoned);
        QVERIFY(rig.reports.first().conversionError.contains(QStringLiteral("1,5")));
        QVERIFY(!rig.reports.first().wordsWritten);
        QCOMPARE(rig.transfers, 1);
        QCOMPARE(rig.port.words(), MeterWords);
    }

    // A port that is not there: the report carries its cause as a value.
    void portFailureCarriesItsCause()
    {
        ManualClock clock;
        RealSerialPort port;
        port.setDevicePath(QStringLiteral("/nonexistent/ttyQMZ"));
        LineControl lines{port};
        lines.portName = QStringLiteral("COM1");
        TransferCycle cycle{port, lines, clock};
        TestMainWindow holder;
        holder.config = workedExample();
        ProgrammingSequence seq{holder, lines, cycle, clock};
        std::optional<RunReport> report;
        QObject::connect(&seq, &ProgrammingSequence::finished, &seq, [&](const RunReport& r) { report = r; });
        seq.start(ProgrammingTask::ReadOnly);
        seq.proceed();
        for (int i = 0; i < 100 && !report; ++i)
            clock.advance(100);
        QVERIFY(report);
        QCOMPARE(report->outcome, RunOutcome::TransferFailed);
        QVERIFY(report->portFailure);
        QCOMPARE(report->portFailure->kind, PortFailure::Kind::Missing);
        QCOMPARE(report->portFailure->device, QStringLiteral("/nonexistent/ttyQMZ"));
    }

    // A read-back that differs from what was written is in the report.
    void readBackThatDiffers()
    {
        Rig rig;
        // After the restart the meter answers word 3 with another value.
        QObject::connect(&rig.seq, &ProgrammingSequence::phaseChanged, &rig.seq, [&](RunPhase, RunPhase p) {
            if (p == RunPhase::ReadingBack) {
                SimulatedInterface::Words w = rig.port.words();
                w[3] ^= 1;
                rig.port.setWords(w);
            }
        });
        rig.seq.start(ProgrammingTask::Parametrize, {.readBack = true});
        rig.seq.proceed();
        rig.runToEnd();
        QCOMPARE(rig.reports.size(), 1);
        const RunReport& r = rig.reports.first();
        QCOMPARE(r.outcome, RunOutcome::Succeeded);
        QVERIFY(r.readBackDiffers());
        QCOMPARE(r.wordsReadBack->at(3), quint16(r.wordsWritten->at(3) ^ 1));
    }
};

QTEST_GUILESS_MAIN(TestProgrammingSequence)
#include "test_programming_sequence.moc"
