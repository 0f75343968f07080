// Runs the command line's read, write and write with verify against the
// simulated meter in real time (real clock, real event loop, the program's
// whole timeline) and prints each command's wall time next to the line time
// of the bytes it exchanged at 9600 baud (10 bits a byte). The difference is
// the meter's reset, the pauses between the steps and the silence time-outs.
// Figures only.

#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "link/simulated_interface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Figures {
    double wallMs = 0;
    int sent = 0;
    int received = 0;
    QString result;
};

// Bytes sent and received, counted in the trace ("tx A6", "rx A6 A6").
void countTrace(const QString& path, Figures& f)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().simplified().split(' ');
        if (parts.size() < 3)
            continue;
        if (parts[1] == "tx" && !parts.contains("failed"))
            f.sent += 1;
        else if (parts[1] == "rx")
            f.received += int(parts.size()) - 2;
    }
}

Figures runCommand(const QStringList& args, RealClock& clock, SimulatedInterface& sim, const QString& trace)
{
    Figures f;
    const CliParse p = parseCommand(QStringList(args) << "--trace" << trace << "--no-record");
    if (!p.options) {
        f.result = p.error;
        return f;
    }
    QElapsedTimer t;
    t.start();
    CliSession session(*p.options, {&clock, &sim, nullptr, nullptr});
    QEventLoop loop;
    QObject::connect(&session, &CliSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    session.start();
    if (!session.isFinished())
        loop.exec();
    f.wallMs = double(t.nsecsElapsed()) / 1e6;
    f.result = outcomeName(session.result().outcome);
    countTrace(trace, f);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("unit.dig"));
    writeSettingsFile(file, {"4824-1", "V0.3", "COM1", "1", "1", "    4", "    0", "   20", " 1000", "   10",
                             "device on", "signal on", "  800", "  700", "gwnorm", "+", "", "", ""});
    RealClock clock;
    SimulatedInterface sim(clock);

    struct Case {
        const char* name;
        QStringList args;
    };
    const Case cases[] = {
        {"read", {"read", "--port", "sim"}},
        {"write --no-verify", {"write", file, "--port", "sim", "--no-verify"}},
        {"write (with verify)", {"write", file, "--port", "sim"}},
    };

    std::printf("%-22s %10s %8s %8s %14s %8s\n", "command", "wall ms", "sent", "received", "line time ms", "result");
    for (const Case& c : cases) {
        const Figures f = runCommand(c.args, clock, sim, dir.filePath(QStringLiteral("trace.txt")));
        const double lineMs = double(f.sent + f.received) * 10.0 / 9600.0 * 1000.0;
        std::printf("%-22s %10.0f %8d %8d %14.1f %8s\n", c.name, f.wallMs, f.sent, f.received, lineMs,
                    qPrintable(f.result));
    }
    return 0;
}
