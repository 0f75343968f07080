// A station's cycle on a line of simulated units: StationRun on
// sim:1:line=6/2 ... sim:N:line=6/2 (an operator who takes each unit off
// TAKE = 2 s after its verdict and puts the next on PUT = 6 s later), for
// N = 1, 4 and 8 ports, on the real clock, each unit written with read-back
// and recorded in an SQLite history in a temporary folder.
//
// Per port, the cycle is the time between two verdicts. Its parts:
//   write   the unit's job from the read that found it to its verdict (the
//           write with read-back: read, switch, write, restart, read back)
//   find    from the unit being put on to the start of the job that found it
//           (the station's probing pace)
//   PUT, TAKE  the operator's handling, fixed by the line
// and the station's own share: cycle - write(alone) - PUT - TAKE, where
// write(alone) is the median of the same write run on its own (`qmz4824
// write F --port sim`). Goal: at most 1.5 s median. Units per hour per port
// = 3600 s / cycle.
//
// Usage: bench_station [units per port, default 4]

#include "bench_support.h"

#include "cli/cli_gang.h"
#include "cli/cli_options.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "link/simulated_meters.h"
#include "production/station_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>

namespace {

constexpr double PutSeconds = 6;
constexpr double TakeSeconds = 2;

QStringList unitFile()
{
    return {"4824-1",    "V0.3",      "COM1",  "1",     "1",      "    4", "    0", "   20", " 1000", "   10",
            "device on", "signal on", "  800", "  700", "gwnorm", "+",     "",      "",      ""};
}

// One write with read-back on its own, as the command line runs it (ms).
double writeAloneMs(const QString& file, const QString& db, RealClock& clock)
{
    const CliParse parse = parseCommand({QStringLiteral("write"), file, QStringLiteral("--port"),
                                         QStringLiteral("sim:60"), QStringLiteral("--db"), db});
    GangRun run(gangJobOptions(*parse.options), {&clock, {}});
    GangResults collected(*parse.options, run);
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QObject::connect(&run, &GangRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    run.start();
    if (!run.isFinished())
        loop.exec();
    return double(t.nsecsElapsed()) / 1e6;
}

struct PortTimes {
    std::vector<qint64> verdicts; // ms of the clock
    std::vector<qint64> found;    // the unit found (Working)
    int passed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int unitsPerPort = argc > 1 ? std::max(2, std::atoi(argv[1])) : 4;
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
    const QString file = dir.filePath(QStringLiteral("unit.dig"));
    writeSettingsFile(file, unitFile());
    RealClock clock;

    std::vector<double> alone;
    for (int i = 0; i < 3; ++i)
        alone.push_back(writeAloneMs(file, dir.filePath(QStringLiteral("alone.sqlite")), clock));
    const double writeAlone = bench::median(alone);
    std::printf("bench_station: a station's cycle on sim:N:line=%g/%g, %d units per port after the first\n", PutSeconds,
                TakeSeconds, unitsPerPort);
    std::printf("  write with read-back on its own: %.2f s (median of 3)\n\n", writeAlone / 1e3);
    std::printf("  %5s %9s %9s %9s %11s %13s %12s %s\n", "ports", "cycle s", "write s", "find s", "own share s",
                "units/h/port", "goal 1.5 s", "units ok");

    for (const int ports : {1, 4, 8}) {
        resetSimulatedLines();
        QStringList args{QStringLiteral("station"), file, QStringLiteral("--db"),
                         dir.filePath(QStringLiteral("station-%1.sqlite").arg(ports))};
        for (int i = 1; i <= ports; ++i)
            args << QStringLiteral("--port")
                 << QStringLiteral("sim:%1:line=%2/%3").arg(i).arg(PutSeconds).arg(TakeSeconds);
        const CliParse parse = parseCommand(args);
        if (!parse.options) {
            std::printf("  %5d  %s\n", ports, qPrintable(parse.error));
            continue;
        }
        StationRun run(gangJobOptions(*parse.options), {&clock, {}});
        GangResults collected(*parse.options, run);
        std::vector<PortTimes> times(size_t(ports), PortTimes{});
        QEventLoop loop;
        QObject::connect(&run, &StationRun::changed, &run, [&](int i) {
            const PortState& s = run.states()[size_t(i)];
            PortTimes& t = times[size_t(i)];
            if (s.stage == PortState::Stage::Working && t.found.size() == t.verdicts.size())
                t.found.push_back(clock.now());
        });
        QObject::connect(&run, &StationRun::unitDone, &run, [&](int i) {
            PortTimes& t = times[size_t(i)];
            t.verdicts.push_back(clock.now());
            if (run.states()[size_t(i)].outcome == JobOutcome::Ok)
                ++t.passed;
            for (const PortTimes& p : times)
                if (int(p.verdicts.size()) <= unitsPerPort)
                    return;
            run.stop(SIGINT);
        });
        QObject::connect(&run, &StationRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(int((unitsPerPort + 2) * 30'000), &loop, [&] { run.stop(SIGINT); });
        run.start();
        if (!run.isFinished())
            loop.exec();

        std::vector<double> cycles, writes, finds, own;
        int passed = 0;
        int units = 0;
        for (const PortTimes& t : times) {
            passed += t.passed;
            units += int(t.verdicts.size());
            for (size_t k = 1; k < t.verdicts.size(); ++k) {
                const double cycle = double(t.verdicts[k] - t.verdicts[k - 1]);
                cycles.push_back(cycle);
                own.push_back(cycle - writeAlone - (PutSeconds + TakeSeconds) * 1e3);
                if (k < t.found.size()) {
                    writes.push_back(double(t.verdicts[k] - t.found[k]));
                    // The unit went on PUT after it was taken off, TAKE after the last verdict.
                    finds.push_back(double(t.found[k] - t.verdicts[k - 1]) - (PutSeconds + TakeSeconds) * 1e3);
                }
            }
        }
        const double cycle = bench::median(cycles);
        const double share = bench::median(own);
        std::printf("  %5d %9.2f %9.2f %9.2f %11.2f %13.1f %12s %d/%d\n", ports, cycle / 1e3,
                    bench::median(writes) / 1e3, bench::median(finds) / 1e3, share / 1e3,
                    cycle > 0 ? 3600e3 / cycle : 0.0, bench::verdict(share, 1500), passed, units);
    }
    std::printf("\n  write: from the unit found to its verdict (the read that found it is the write's first read)\n"
                "  find: from the unit put on to the station finding it\n");
    return 0;
}
