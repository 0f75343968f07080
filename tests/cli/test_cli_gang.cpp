// Several ports in one run, and the station, against simulated meters on the
// manual clock.
#include "cli/cli_gang.h"
#include "cli_fixture.h"
#include "database_fixture.h"
#include "link/simulated_interface.h"
#include "production/station_run.h"
#include "records/record_store.h"

#include <QTest>

#include <csignal>

namespace {

// Steps the clock (and lets queued signals through) until `done` or nothing
// is left to happen.
void runUntil(ManualClock& clock, const std::function<bool()>& done, int maxSteps = 200000)
{
    for (int i = 0; i < maxSteps && !done(); ++i) {
        QCoreApplication::processEvents();
        const qint64 due = clock.nextDue();
        if (due >= 0)
            clock.advance(due);
    }
    QCoreApplication::processEvents();
}

} // namespace

class TestCliGang : public QObject {
    Q_OBJECT
private slots:
    // Four ports: one adapter pulled half-way through the write, one meter
    // silent, two units programmed. Each port ends on its own.
    void aFaultEndsOnlyItsPort()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        SimulatedInterface a(f.clock), pulled(f.clock), silent(f.clock), d(f.clock);
        pulled.vanishAfterWrites = 33 + 16;
        silent.noMeter = true;
        const CliParse p = parseCommand({"write", file, "--port", "sim:1=SN-1", "--port", "sim:2=SN-2", "--port",
                                         "sim:3=SN-3", "--port", "sim:4=SN-4", "--db", db});
        QVERIFY2(p.options, qPrintable(p.error));
        GangRun run(gangJobOptions(*p.options), {&f.clock, {&a, &pulled, &silent, &d}});
        GangResults collected(*p.options, run);
        QList<int> changes;
        connect(&run, &GangRun::changed, this, [&](int i) { changes << i; });
        run.start();
        runUntil(f.clock, [&] { return run.isFinished(); });
        QVERIFY(run.isFinished());

        const QList<CliResult> results = collected.results();
        QCOMPARE(results.size(), 4);
        QCOMPARE(results[0].outcome, CliOutcome::Ok);
        QCOMPARE(results[1].outcome, CliOutcome::TransferFailed);
        QVERIFY(results[1].writeBroken);
        QCOMPARE(results[2].outcome, CliOutcome::MeterSilent);
        QCOMPARE(results[3].outcome, CliOutcome::Ok);
        QCOMPARE(ParameterWords(a.words()), *results[0].written);
        QCOMPARE(ParameterWords(d.words()), *results[3].written);
        QCOMPARE(combinedExitCode(results), 3);
        QCOMPARE(combinedOutcome(results), CliOutcome::TransferFailed);
        for (int i = 0; i < 4; ++i)
            QVERIFY(changes.contains(i));
        QCOMPARE(run.states()[2].stage, PortState::Stage::Failed);
        QCOMPARE(run.states()[3].stage, PortState::Stage::Passed);

        const QString summary = gangSummary(results);
        QVERIFY2(summary.startsWith(QString::fromUtf8("2 von 4 Geräten erfolgreich\n")), qPrintable(summary));
        QVERIFY(summary.contains(QLatin1String("sim:2: transfer_failed")));
        QVERIFY(summary.contains(QLatin1String("sim:3: meter_silent")));
        QCOMPARE(summary.count(QLatin1Char('\n')), 3);

        // Each port recorded with its own unit.
        const QList<RunRecord> records = recordsOf(db);
        QCOMPARE(records.size(), 4);
        QStringList units;
        for (const RunRecord& r : records)
            units << r.identity.unit + QLatin1Char('=') + r.result;
        units.sort();
        QCOMPARE(units, QStringList({"SN-1=ok", "SN-2=transfer_failed", "SN-3=meter_silent", "SN-4=ok"}));
    }

    // An interrupt reaches every port still running.
    void anInterruptStopsEveryPort()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        SimulatedInterface a(f.clock), b(f.clock);
        const SimulatedInterface::Words before = a.words();
        const CliParse p = parseCommand({"write", file, "--port", "sim:1", "--port", "sim:2", "--no-record"});
        GangRun run(gangJobOptions(*p.options), {&f.clock, {&a, &b}});
        GangResults collected(*p.options, run);
        run.start();
        runUntil(f.clock, [&] { return run.states()[0].phase == RunPhase::WaitingToWrite; });
        run.interrupt(SIGTERM);
        runUntil(f.clock, [&] { return run.isFinished(); });
        for (const CliResult& r : collected.results()) {
            QCOMPARE(r.outcome, CliOutcome::Interrupted);
            QVERIFY(!r.written);
        }
        QCOMPARE(combinedExitCode(collected.results()), 128 + SIGTERM);
        QCOMPARE(a.words(), before);
    }

    // The station on two ports: three units put on and taken off one after
    // another, each programmed once and recorded; none is programmed twice
    // while it stays on.
    void stationProgramsUnitsAsTheyComeAndGo()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        SimulatedInterface a(f.clock), b(f.clock);
        a.noMeter = true; // both ports empty at first
        b.noMeter = true;
        const CliParse p = parseCommand({"station", file, "--port", "sim:1", "--port", "sim:2", "--db", db});
        QVERIFY2(p.options, qPrintable(p.error));
        StationRun station(gangJobOptions(*p.options), {&f.clock, {&a, &b}});
        GangResults collected(*p.options, station);
        int done = 0;
        connect(&station, &StationRun::unitDone, this, [&] { ++done; });
        station.start();

        const auto waitFor = [&](const std::function<bool()>& condition) {
            runUntil(f.clock, condition, 50000);
            QVERIFY(condition());
        };
        // Nothing on the ports: it waits and probes.
        f.clock.advance(20000);
        QCOMPARE(done, 0);
        QCOMPARE(station.states()[0].stage, PortState::Stage::Waiting);

        // Unit 1 on port 1.
        a.setWords(SimulatedInterface::factoryWords());
        a.noMeter = false;
        waitFor([&] { return done == 1; });
        QCOMPARE(collected.results().last().outcome, CliOutcome::Ok);
        // It stays on for a while: not programmed again.
        f.clock.advance(30000);
        QCOMPARE(done, 1);
        // Unit 2 on port 2 while unit 1 is still on port 1.
        b.noMeter = false;
        waitFor([&] { return done == 2; });
        // Unit 1 taken off, unit 3 put on port 1.
        a.noMeter = true;
        waitFor([&] { return station.states()[0].stage == PortState::Stage::Waiting; });
        a.setWords(SimulatedInterface::factoryWords());
        a.noMeter = false;
        waitFor([&] { return done == 3; });

        station.stop(SIGINT);
        waitFor([&] { return station.isFinished(); });
        QCOMPARE(collected.results().size(), 3);
        for (const CliResult& r : collected.results())
            QCOMPARE(r.outcome, CliOutcome::Ok);
        QCOMPARE(station.states()[0].units, 2);
        QCOMPARE(station.states()[0].passed, 2);
        QCOMPARE(station.states()[1].units, 1);
        const QList<RunRecord> records = recordsOf(db);
        QCOMPARE(records.size(), 3);
        for (const RunRecord& r : records) {
            QCOMPARE(r.identity.command, QStringLiteral("write"));
            QCOMPARE(r.state, RecordState::Complete);
        }
    }

    // A port whose interface does not answer is shown as such and probed
    // again, slower; the other port works on.
    void stationShowsAPortProblem()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        SimulatedInterface a(f.clock), b(f.clock);
        a.noInterface = true;
        const CliParse p = parseCommand({"station", file, "--port", "sim:1", "--port", "sim:2", "--no-record"});
        StationRun station(gangJobOptions(*p.options), {&f.clock, {&a, &b}});
        GangResults collected(*p.options, station);
        int done = 0;
        connect(&station, &StationRun::unitDone, this, [&] { ++done; });
        station.start();
        runUntil(
            f.clock, [&] { return done == 1; }, 50000);
        QCOMPARE(done, 1);
        QCOMPARE(station.states()[0].stage, PortState::Stage::PortProblem);
        QCOMPARE(station.states()[0].outcome, CliOutcome::NoInterface);
        station.stop(SIGTERM);
        runUntil(
            f.clock, [&] { return station.isFinished(); }, 50000);
        QVERIFY(station.isFinished());
        QCOMPARE(station.states()[0].stage, PortState::Stage::Stopped);
    }
};

QTEST_GUILESS_MAIN(TestCliGang)
#include "test_cli_gang.moc"
