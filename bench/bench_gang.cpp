// Several units programmed side by side: one write with read-back of the
// command line on N = 1, 2, 4 and 8 ports at once (GangRun: one job per
// port in one event loop, the real clock), as `qmz4824 write F --port P1
// --port P2 ... --no-record` runs it.
//
// 1. Against line-timed peers: N line_peer processes, each the programming
//    interface and its meter at the timing of a 9600 baud line on its own
//    pseudo-terminal (the session wraps a pty so the reset steps run without
//    DTR and RTS). The wall time from GangRun::start() to finished(), and its
//    ratio to one unit: the goal is at most 1.10x for 4 units and 1.25x for 8.
//    Nearly all of a write is the meter's timeline (reset chains, restart,
//    silence time-outs), which the ports share; what the ports do not share
//    is the program's one thread, which serves every port's bytes.
// 2. The same against the simulated meters sim:1 ... sim:N in this process
//    (their words kept in a temporary XDG_STATE_HOME, not the user's).
// 3. The per-byte reaction on each port, as the peers take it down (the
//    figure of bench_transfer for one port): from the peer's writing of the
//    last answer to a frame byte to its reading of the next frame byte, in
//    microseconds; it includes the pty both ways. Median and 95th percentile
//    over every frame byte of every port, and those of the slowest port,
//    next to the figure of one port; the limit of one port's median is
//    0.1 ms (against the 1.04 ms a byte takes on the line). Also the write
//    frame's exchange against its 203.1 ms on the line. The simulated meter
//    hands its bytes on at whole clock milliseconds, so it has no such figure.
// 4. Units per hour of a station with N ports, a model built from the
//    figures above and two measured probes (StationRun: after a unit's run the
//    port pauses, probes with a read until the unit is gone, pauses, probes
//    until the next unit answers, then writes it):
//      cycle(N) = write(N) + pause + probe finding no meter + pause + probe
//                 finding the next unit
//      units per hour = 3600 s / cycle(N) x N
//    with the pause StationRun::ProbePause, the probes measured as reads on a
//    simulated interface without and with its meter, and an operator who
//    takes each unit off during the first pause and puts the next one on
//    before the second probe starts (the operator is never the bottleneck).
//
// Usage: bench_gang [runs per count, default 1]

#include "bench_support.h"

#include "cli/cli_gang.h"
#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "production/station_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <memory>

namespace {

constexpr std::array<int, 4> Counts{1, 2, 4, 8};
constexpr int MostPorts = 8;
constexpr double ByteMs = 10 * 1000.0 / 9600.0;
constexpr double WriteLineMs = 65 * 3 * ByteMs; // 203.1 ms

// The goal of time(N) / time(1); 0 where there is none.
double goalFor(int count)
{
    return count == 4 ? 1.10 : count == 8 ? 1.25 : 0.0;
}

struct RunFigures {
    double wallMs = 0;
    double cpuMs = 0; // this process's, user and system
    int passed = 0;
    QStringList failures; // "port: result – message"
};

// Runs a parsed command to its end in an event loop, timed; a run that has
// not ended after two minutes is interrupted (and says so).
template <typename Run>
double runTimed(Run& run)
{
    QEventLoop loop;
    QObject::connect(&run, &Run::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(120000);
    QElapsedTimer t;
    t.start();
    run.start();
    if (!run.isFinished())
        loop.exec();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!run.isFinished()) {
        std::printf("  (a run did not end within 120 s: interrupted)\n");
        run.interrupt(SIGTERM);
        run.interrupt(SIGTERM);
        guard.start(30000);
        if (!run.isFinished())
            loop.exec();
    }
    return ms;
}

double processCpuMs()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

RunFigures runGang(const QString& file, const QStringList& ports, RealClock& clock)
{
    RunFigures f;
    QStringList args{QStringLiteral("write"), file, QStringLiteral("--no-record")};
    for (const QString& p : ports)
        args << QStringLiteral("--port") << p;
    const CliParse parse = parseCommand(args);
    if (!parse.options) {
        f.failures << parse.error;
        return f;
    }
    GangRun run(gangJobOptions(*parse.options), {&clock, {}});
    GangResults collected(*parse.options, run);
    const double cpuBefore = processCpuMs();
    f.wallMs = runTimed(run);
    f.cpuMs = processCpuMs() - cpuBefore;
    for (const CliResult& r : collected.results()) {
        if (r.outcome == CliOutcome::Ok)
            ++f.passed;
        else
            f.failures << QStringLiteral("%1: %2 – %3").arg(r.port, outcomeName(r.outcome), r.message);
    }
    return f;
}

// One read on its own, as the station probes a port.
double probeMs(const QString& port, RealClock& clock, CliOutcome& outcome)
{
    const CliParse parse = parseCommand(
        {QStringLiteral("read"), QStringLiteral("--port"), port, QStringLiteral("--no-record")});
    if (!parse.options)
        return 0;
    CliSession session(*parse.options, {&clock, nullptr, nullptr, nullptr});
    const double ms = runTimed(session);
    outcome = session.result().outcome;
    return ms;
}

// Everything taken down for one count of units.
struct CountFigures {
    int count = 0;
    bool run = false;
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
    int units = 0;
    int passed = 0;
    QStringList failures;
    // Line-timed peers only.
    std::vector<std::vector<double>> reactionsMs; // per port
    std::vector<double> writeExchangesMs;
    double peerLateMaxMs = 0;
    int frames = 0;

    double wall() const { return bench::median(wallMs); }
    std::vector<double> allReactions() const
    {
        std::vector<double> all;
        for (const auto& port : reactionsMs)
            all.insert(all.end(), port.begin(), port.end());
        return all;
    }
};

void printFailures(const CountFigures& c)
{
    QStringList seen;
    for (const QString& f : c.failures) {
        if (seen.contains(f))
            continue;
        seen << f;
        std::printf("        %s\n", qPrintable(f));
    }
}

void printWallTable(const std::vector<CountFigures>& counts)
{
    std::printf("  %5s %10s %10s %12s %10s %s\n", "units", "write s", "vs 1 unit", "goal", "CPU ms", "units ok");
    const double one = counts.front().run && counts.front().passed == counts.front().units ? counts.front().wall() : 0;
    for (const CountFigures& c : counts) {
        if (!c.run) {
            std::printf("  %5d   not run\n", c.count);
            continue;
        }
        const double ratio = one > 0 ? c.wall() / one : 0;
        const double goal = goalFor(c.count);
        char goalText[32] = "-";
        if (goal > 0 && one > 0 && c.passed == c.units)
            std::snprintf(goalText, sizeof goalText, "%.2fx %s", goal, bench::verdict(ratio, goal));
        else if (goal > 0)
            std::snprintf(goalText, sizeof goalText, "%.2fx n/a", goal);
        std::printf("  %5d %10.2f %9.3fx %12s %10.0f %d/%d\n", c.count, c.wall() / 1000, ratio, goalText,
                    bench::median(c.cpuMs), c.passed, c.units);
        printFailures(c);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    // The simulated meters' words and the device locks stay in the temporary folder.
    ::setenv("XDG_STATE_HOME", qPrintable(dir.filePath(QStringLiteral("state"))), 1);
    ::setenv("QMZ4824_LOCK_DIR", qPrintable(dir.path()), 1);
    ::unsetenv("QMZ4824_TRACE");
    QCoreApplication app(argc, argv);
    const QString file = dir.filePath(QStringLiteral("unit.dig"));
    writeSettingsFile(file, {"4824-1", "V0.3", "COM1", "1", "1", "    4", "    0", "   20", " 1000", "   10",
                             "device on", "signal on", "  800", "  700", "gwnorm", "+", "", "", ""});
    RealClock clock;
    std::printf("gang write with read-back, %d run(s) per count; load at the start %s\n", runs,
                bench::loadAverage().c_str());

    // 1 and 3: line-timed peers, one per pty, started once and used by every count.
    std::vector<std::unique_ptr<bench::LinePeer>> peers;
    for (int i = 0; i < MostPorts; ++i) {
        auto peer = std::make_unique<bench::LinePeer>();
        if (!peer->start(LINE_PEER))
            break;
        peers.push_back(std::move(peer));
    }
    const bool realTime = !peers.empty() && peers.front()->realTime();
    std::vector<CountFigures> lined;
    for (int count : Counts) {
        CountFigures c;
        c.count = count;
        c.reactionsMs.resize(size_t(count));
        if (count > int(peers.size())) {
            lined.push_back(c);
            continue;
        }
        c.run = true;
        QStringList ports;
        for (int i = 0; i < count; ++i)
            ports << QString::fromStdString(peers[size_t(i)]->pty());
        for (int r = 0; r < runs; ++r) {
            const RunFigures f = runGang(file, ports, clock);
            c.wallMs.push_back(f.wallMs);
            c.cpuMs.push_back(f.cpuMs);
            c.units += count;
            c.passed += f.passed;
            c.failures << f.failures;
            // The peers reported every frame 100 ms after its last byte,
            // before the run's own silence time-out ended it.
            for (int i = 0; i < count; ++i) {
                for (std::string line = peers[size_t(i)]->readLine(300); !line.empty();
                     line = peers[size_t(i)]->readLine(300)) {
                    const bench::PeerFrame frame = bench::parsePeerFrame(line);
                    if (!frame.ok)
                        continue;
                    ++c.frames;
                    auto& mine = c.reactionsMs[size_t(i)];
                    mine.insert(mine.end(), frame.reactionsMs.begin(), frame.reactionsMs.end());
                    c.peerLateMaxMs = std::max(c.peerLateMaxMs, frame.peerLateMaxMs);
                    if (frame.in == 65)
                        c.writeExchangesMs.push_back(frame.exchangeMs);
                }
            }
        }
        lined.push_back(c);
    }

    // 2: the simulated meters.
    std::vector<CountFigures> simulated;
    for (int count : Counts) {
        CountFigures c;
        c.count = count;
        c.run = true;
        QStringList ports;
        for (int i = 1; i <= count; ++i)
            ports << QStringLiteral("sim:%1").arg(i);
        for (int r = 0; r < runs; ++r) {
            const RunFigures f = runGang(file, ports, clock);
            c.wallMs.push_back(f.wallMs);
            c.cpuMs.push_back(f.cpuMs);
            c.units += count;
            c.passed += f.passed;
            c.failures << f.failures;
        }
        simulated.push_back(c);
    }
    std::printf("\n1. against line_peer on pseudo-terminals (%zu peers started, at %s priority):\n", peers.size(),
                realTime ? "real-time" : "normal");
    printWallTable(lined);
    if (peers.size() < size_t(MostPorts))
        std::printf("  only %zu line_peer processes started: the larger counts were not run\n", peers.size());

    std::printf("\n2. against the simulated meters sim:1..sim:N in this process:\n");
    printWallTable(simulated);
    std::printf("\n3. per-byte reaction per port (peer's last answer written -> next frame byte read), ms:\n");
    std::printf("  %5s %8s %8s %8s %8s %20s %24s %10s\n", "units", "bytes", "median", "p95", "max",
                "worst port: med/p95", "write exchange med/max", "peer late");
    const std::vector<double> single = lined.front().allReactions();
    for (const CountFigures& c : lined) {
        if (!c.run)
            continue;
        const std::vector<double> all = c.allReactions();
        // The highest median of a port and the highest 95th percentile of a port.
        double worstMedian = 0, worstP95 = 0;
        for (const auto& port : c.reactionsMs) {
            worstMedian = std::max(worstMedian, bench::median(port));
            worstP95 = std::max(worstP95, bench::percentile(port, 95));
        }
        const double maximum = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
        const double exchangeMax = c.writeExchangesMs.empty()
                                       ? 0
                                       : *std::max_element(c.writeExchangesMs.begin(), c.writeExchangesMs.end());
        std::printf("  %5d %8zu %8.3f %8.3f %8.3f %11.3f / %6.3f %12.1f / %6.1f ms %7.3f ms\n", c.count, all.size(),
                    bench::median(all), bench::percentile(all, 95), maximum, worstMedian, worstP95,
                    bench::median(c.writeExchangesMs), exchangeMax, c.peerLateMaxMs);
    }
    std::printf("  one port: median %.3f ms, p95 %.3f ms (limit of the median 0.1 ms over the line's %.2f ms "
                "a byte: %s);\n  the write frame takes %.1f ms on the line; \"peer late\": how much later than "
                "the line's timing\n  a peer wrote an answer at worst (counted in the exchange, not in the "
                "reaction); the peers and this\n  process share the machine's %ld cores\n",
                bench::median(single), bench::percentile(single, 95), ByteMs,
                single.empty() ? "n/a" : bench::verdict(bench::median(single), 0.1), WriteLineMs,
                ::sysconf(_SC_NPROCESSORS_ONLN));

    // 4: the station, modelled.
    CliOutcome present = CliOutcome::Ok, absent = CliOutcome::Ok;
    const double probeOnMs = probeMs(QStringLiteral("sim:1"), clock, present);
    const double probeOffMs = probeMs(QStringLiteral("sim:1:absent"), clock, absent);
    const double pauseMs = double(StationRun::ProbePause.count());
    const double overheadMs = pauseMs + probeOffMs + pauseMs + probeOnMs;
    std::printf("\n4. units per hour of a station with N ports (a model):\n");
    std::printf("  cycle(N) = write(N) + pause %.1f s + probe finding no meter %.2f s (%s) + pause %.1f s\n"
                "             + probe finding the next unit %.2f s (%s) = write(N) + %.2f s\n",
                pauseMs / 1000, probeOffMs / 1000, qPrintable(outcomeName(absent)), pauseMs / 1000, probeOnMs / 1000,
                qPrintable(outcomeName(present)), overheadMs / 1000);
    std::printf("  units per hour = 3600 s / cycle(N) x N; the operator takes each unit off during the first pause\n"
                "  and puts the next on before the second probe; write(N) from the line-timed peers (1.), else\n"
                "  from the simulated meters (2.)\n");
    std::printf("  %5s %10s %10s %12s %14s %8s\n", "units", "write s", "cycle s", "units/hour", "per port/hour",
                "from");
    for (size_t i = 0; i < Counts.size(); ++i) {
        const bool fromLine = lined[i].run && lined[i].passed == lined[i].units;
        const CountFigures& c = fromLine ? lined[i] : simulated[i];
        if (c.passed != c.units) {
            std::printf("  %5d   no write without failures to build on\n", c.count);
            continue;
        }
        const double cycleMs = c.wall() + overheadMs;
        const double perPort = 3600.0 * 1000.0 / cycleMs;
        std::printf("  %5d %10.2f %10.2f %12.0f %14.1f %8s\n", c.count, c.wall() / 1000, cycleMs / 1000,
                    perPort * c.count, perPort, fromLine ? "line" : "sim");
    }
    std::printf("\nload at the end %s\n", bench::loadAverage().c_str());
    return 0;
}
