// The programming run's read without a write (the command line's read and
// verify), the verdict it keeps, and the moment its timers have all run.
#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "presentation/wizard_presenter.h"
#include "programming/programming_sequence.h"

#include "programming_fixture.h"

#include <QTest>

namespace {

struct Rig {
    ManualClock clock;
    SimulatedInterface port{clock};
    LineControl lines{port};
    TransferCycle cycle{port, lines, clock};
    TestMainWindow holder;
    ProgrammingSequence seq{holder, lines, cycle, clock};
    WizardPresenter run{seq};
    QList<RunOutcome> outcomes;
    int transfers = 0;
    int settled = 0;
    qint64 settledAt = -1;

    Rig()
    {
        lines.portName = QStringLiteral("COM1");
        port.setWords(MeterWords);
        holder.config.selectRangeIndex = 1;
        ApplyDeviceType(holder.config);
        Feedback fb;
        RecomputePreview(holder.config, fb);
        QObject::connect(&cycle, &TransferCycle::started, &cycle, [this] { ++transfers; });
        QObject::connect(&run, &WizardPresenter::finished, &run, [this](RunOutcome o) { outcomes << o; });
        QObject::connect(&run, &WizardPresenter::settled, &run, [this] {
            ++settled;
            settledAt = clock.now();
        });
    }

    // Runs until the run has finished and nothing is pending any more.
    void runToEnd()
    {
        for (int i = 0; i < 1000 && clock.nextDue() >= 0; ++i)
            clock.advance(clock.nextDue());
    }
};

} // namespace

class TestRunReadOnly : public QObject {
    Q_OBJECT
private slots:
    // One read and nothing after it: no write, no switching, no change of
    // the configuration; the meter stays supplied with the signal off.
    void readsAndWritesNothing()
    {
        Rig r;
        r.run.start(ProgrammingTask::ReadOnly);
        QCOMPARE(r.run.taskText(), QString::fromUtf8("Gerät auslesen?"));
        r.run.weiter();
        r.runToEnd();
        QCOMPARE(r.outcomes, QList<RunOutcome>{RunOutcome::Succeeded});
        QCOMPARE(r.transfers, 1);
        QCOMPARE(r.run.phase(), RunPhase::Done);
        QCOMPARE(ParameterWords(*r.seq.report().wordsRead), ParameterWords(MeterWords));
        QCOMPARE(r.holder.changes, 0);
        QVERIFY(r.seq.report().lastVerdict.ok);
        QCOMPARE(r.seq.report().lastVerdict.fault, ReplyFault::None);
        QVERIFY(!r.seq.timersPending());
        QCOMPARE(r.settled, 0);
        QVERIFY(r.port.dtr());
        QVERIFY(!r.port.rts());
        QCOMPARE(r.run.infoLines().last(), QStringLiteral("Daten... O.K."));
    }

    void failedChecksKeepTheirFault_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("expected");
        QTest::newRow("no interface") << 0 << int(ReplyFault::NoInterface);
        QTest::newRow("no meter") << 1 << int(ReplyFault::NoMeter);
        QTest::newRow("a byte lost") << 2 << int(ReplyFault::ByteCount);
    }

    void failedChecksKeepTheirFault()
    {
        QFETCH(int, fault);
        QFETCH(int, expected);
        Rig r;
        r.port.noInterface = fault == 0;
        r.port.noMeter = fault == 1;
        r.port.dropAnswer = fault == 2 ? 9 : 0;
        r.run.start(ProgrammingTask::ReadOnly);
        r.run.weiter();
        r.runToEnd();
        QCOMPARE(r.outcomes, QList<RunOutcome>{RunOutcome::TransferFailed});
        QCOMPARE(int(r.seq.report().lastVerdict.fault), expected);
        QCOMPARE(r.transfers, 1);
        QCOMPARE(r.run.phase(), RunPhase::Failed);
    }

    // After a good write the run switches the meter off and on again; settled
    // comes once that is done (1500 ms), and after an offset step once the
    // signal is off as well (2000 ms).
    void settledFollowsTheLastTimer()
    {
        Rig r;
        r.run.start(ProgrammingTask::Parametrize);
        r.run.weiter();
        qint64 finishedAt = -1;
        QObject::connect(&r.run, &WizardPresenter::finished, &r.run, [&] {
            finishedAt = r.clock.now();
            QVERIFY(r.seq.timersPending());
        });
        r.runToEnd();
        QCOMPARE(r.outcomes, QList<RunOutcome>{RunOutcome::Succeeded});
        QCOMPARE(r.settled, 1);
        QCOMPARE(r.settledAt - finishedAt, qint64(1500));
        QVERIFY(r.port.dtr());
        QVERIFY(r.port.rts());

        Rig c;
        c.run.start(ProgrammingTask::Calibrate);
        c.run.weiter();
        qint64 promptedAt = -1;
        QObject::connect(&c.run, &WizardPresenter::readingPrompted, &c.run, [&] { promptedAt = c.clock.now(); });
        c.runToEnd();
        QVERIFY(c.run.readingRequested());
        QCOMPARE(c.settled, 1);
        QCOMPARE(c.settledAt - promptedAt, qint64(2000));
        QVERIFY(!c.port.rts());
    }
};

QTEST_GUILESS_MAIN(TestRunReadOnly)
#include "test_run_read_only.moc"
