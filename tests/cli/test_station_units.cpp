// The station's units, each with its own identity: serials scanned, numbered
// or required, retests and refusals, a history that is not there, a stop in
// the middle of a unit; on a line of simulated units and the manual clock.
#include "cli/cli_gang.h"
#include "cli_fixture.h"
#include "database_fixture.h"
#include "link/simulated_meters.h"
#include "production/station_run.h"
#include "records/record_store.h"

#include <QTest>

#include <csignal>

namespace {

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

// A station of the command line's options on the fixture's clock.
struct Station {
    CliOptions options;
    std::unique_ptr<StationRun> run;
    std::unique_ptr<GangResults> results;
    int done = 0;

    Station(CliFixture& f, const QStringList& args)
    {
        const CliParse p = parseCommand(args);
        if (!p.options)
            qFatal("%s", qPrintable(p.error));
        options = *p.options;
        run = std::make_unique<StationRun>(gangJobOptions(options), GangEnvironment{&f.clock, {}});
        run->setRequireSerial(options.requireSerial);
        results = std::make_unique<GangResults>(options, *run);
        QObject::connect(run.get(), &StationRun::unitDone, run.get(), [this] { ++done; });
    }
    void stop(CliFixture& f)
    {
        run->stop(SIGINT);
        runUntil(f.clock, [&] { return run->isFinished(); });
    }
};

QStringList serialsOf(const QList<RunRecord>& records)
{
    QStringList out;
    for (const RunRecord& r : records)
        out.prepend(r.identity.unit); // oldest first
    return out;
}

} // namespace

class TestStationUnits : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSimulatedLines(); }

    // Four ports of a line; serials queued as a scanner would type them: each
    // unit takes the oldest, its record carries it; a serial scanned again
    // is a retest with attempt 2. Each unit is read once: the read that
    // found it holds its words before.
    void everyUnitItsOwnSerial()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        Station s(f,
                  {"station", file, "--port", "sim:1:line=6/1", "--port", "sim:2:line=6/1", "--port", "sim:3:line=6/1",
                   "--port", "sim:4:line=6/1", "--db", db, "--order", "FA-4711", "--station", "Linie 2"});
        for (const char* serial : {"SN-1", "SN-2", "SN-3", "SN-4", "SN-5", "SN-6", "SN-1"})
            s.run->queueSerial(QString::fromLatin1(serial));
        s.run->queueSerial(QStringLiteral(" \t ")); // nothing
        QCOMPARE(s.run->serialQueue().size(), 7);
        s.run->start();
        // The ports of a line run in step: four units at a time.
        runUntil(f.clock, [&] { return s.done >= 8; });
        QCOMPARE(s.done, 8);
        QVERIFY(s.run->serialQueue().isEmpty());
        s.stop(f);
        const QList<RunRecord> records = recordsOf(db);
        QCOMPARE(records.size(), 8);
        // The eighth unit found no serial: it has none (the port has no label).
        QCOMPARE(serialsOf(records), QStringList({"SN-1", "SN-2", "SN-3", "SN-4", "SN-5", "SN-6", "SN-1", ""}));
        qint64 retest = 0; // the later record of SN-1
        for (const RunRecord& r : records)
            if (r.identity.unit == QLatin1String("SN-1"))
                retest = std::max(retest, r.id);
        for (const RunRecord& r : records) {
            QCOMPARE(r.result, QStringLiteral("ok"));
            QCOMPARE(r.identity.workOrder, QStringLiteral("FA-4711"));
            QCOMPARE(r.identity.station, QStringLiteral("Linie 2"));
            QCOMPARE(r.wordsBefore, std::optional<ParameterWords>(SimulatedInterface::factoryWords()));
            QCOMPARE(r.identity.attempt, r.id == retest ? 2 : 1);
        }
        int units = 0;
        for (const PortState& p : s.run->states()) {
            units += p.units;
            QCOMPARE(p.failed, 0);
        }
        QCOMPARE(units, 8);
    }

    // A fixture that swaps faster than the station probes: the port is never
    // seen empty, but the words read are not those the last unit was given,
    // so the next unit is found and programmed.
    void findsAUnitSwappedBetweenTwoProbes()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        Station s(f, {"station", file, "--port", "sim:1:line=0.3/0.1", "--db", db});
        s.run->start();
        runUntil(f.clock, [&] { return s.done >= 3; });
        s.stop(f);
        QCOMPARE(s.done, 3);
        for (const RunRecord& r : recordsOf(db))
            QCOMPARE(r.result, QStringLiteral("ok"));
    }

    // A write of a unit named by its serial is recorded as its next attempt.
    void aWriteOfANamedUnitCountsItsAttempts()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        SimulatedInterface meter(f.clock);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(f.run({"write", file, "--port", "sim", "--unit", "SN-5", "--db", db}, &meter).outcome,
                     CliOutcome::Ok);
        QCOMPARE(f.run({"write", file, "--port", "sim", "--unit", "SN-6", "--db", db}, &meter).outcome, CliOutcome::Ok);
        QList<int> attempts;
        for (const RunRecord& r : recordsOf(db))
            attempts.prepend(r.identity.attempt);
        QCOMPARE(attempts, QList<int>({1, 2, 1}));
    }

    // --serial-from: the station numbers its units; a restart goes on after
    // the last number handed out (kept in the history).
    void numbersUnitsAcrossRestarts()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        const QStringList args{
            "station",       file,   "--port", "sim:1:line=6/1", "--port", "sim:2:line=6/1", "--serial-from",
            "SN-2026-00098", "--db", db};
        {
            Station s(f, args);
            s.run->start();
            runUntil(f.clock, [&] { return s.done >= 3; });
            s.stop(f);
        }
        const QStringList first = serialsOf(recordsOf(db));
        QCOMPARE(first, QStringList({"SN-2026-00098", "SN-2026-00099", "SN-2026-00100", "SN-2026-00101"}));
        resetSimulatedLines();
        {
            Station s(f, args);
            s.run->start();
            runUntil(f.clock, [&] { return s.done >= 2; });
            s.stop(f);
        }
        QCOMPARE(serialsOf(recordsOf(db)).mid(first.size()), QStringList({"SN-2026-00102", "SN-2026-00103"}));
    }

    // --require-serial: a unit found waits, unwritten, until its serial is
    // scanned; --no-rework: a serial that passed is not programmed again.
    void holdsAUnitUntilItsSerialComes()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString db = f.path("h.sqlite");
        Station s(f, {"station", file, "--port", "sim:1:line=6/1", "--serials", "-", "--require-serial", "--no-rework",
                      "--db", db});
        s.run->start();
        runUntil(f.clock, [&] { return s.run->states()[0].stage == PortState::Stage::NeedsSerial; });
        QCOMPARE(s.run->states()[0].stage, PortState::Stage::NeedsSerial);
        f.clock.advance(60000);
        QCOMPARE(s.done, 0);
        QVERIFY(recordsOf(db).isEmpty()); // nothing written, nothing recorded
        s.run->queueSerial(QStringLiteral("SN-7"));
        runUntil(f.clock, [&] { return s.done == 1; });
        QCOMPARE(s.run->states()[0].unit, QStringLiteral("SN-7"));
        QCOMPARE(s.run->states()[0].stage, PortState::Stage::Passed);
        QVERIFY(s.run->states()[0].unitOn); // take it off
        // The next unit is scanned with the same serial: refused, not written.
        s.run->queueSerial(QStringLiteral("SN-7"));
        runUntil(f.clock, [&] { return s.run->states()[0].stage == PortState::Stage::Refused; });
        QCOMPARE(s.run->states()[0].stage, PortState::Stage::Refused);
        QCOMPARE(s.run->states()[0].outcome, JobOutcome::Refused);
        s.stop(f);
        QCOMPARE(recordsOf(db).size(), 1);
        QCOMPARE(s.run->states()[0].failed, 0);
    }

    // A unit found while the history cannot be reached is the station's
    // problem: counted as such, not as a failed unit, and not written; a
    // stop in the middle of a unit is "interrupted", not failed.
    void stationProblemsAndStopsAreNoFailedUnits()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
        {
            Station s(f, {"station", file, "--port", "sim:1:line=6/1", "--db", f.path("folder")});
            s.run->queueSerial(QStringLiteral("SN-9"));
            s.run->start();
            runUntil(f.clock, [&] { return s.run->states()[0].stationProblems == 2; });
            const PortState st = s.run->states()[0];
            QCOMPARE(st.stage, PortState::Stage::StationProblem);
            QCOMPARE(st.outcome, JobOutcome::RecordFailed);
            QCOMPARE(st.units, 0);
            QCOMPARE(st.failed, 0);
            // The serial the unit took waits for it again.
            QCOMPARE(s.run->serialQueue(), QStringList{QStringLiteral("SN-9")});
            s.stop(f);
        }
        resetSimulatedLines();
        {
            const QString db = f.path("h.sqlite");
            Station s(f, {"station", file, "--port", "sim:1:line=6/1", "--db", db});
            s.run->start();
            runUntil(f.clock, [&] { return s.run->states()[0].phase == RunPhase::Writing; });
            s.stop(f);
            const PortState st = s.run->states()[0];
            QCOMPARE(st.stage, PortState::Stage::Interrupted);
            QCOMPARE(st.interrupted, 1);
            QCOMPARE(st.failed, 0);
            QCOMPARE(recordsOf(db).first().state, RecordState::Interrupted);
        }
    }
};

QTEST_GUILESS_MAIN(TestStationUnits)
#include "test_station_units.moc"
