// The cost of recording a run in the history, next to the run's own time.
//
// A write command's record is one open of the history database (connect,
// schema check, settling of records left by dead processes), the record
// opened, the words before noted and the record completed. This measures
// that life cycle N times on an SQLite file and on a PostgreSQL server (the
// URL given, else a throwaway server started with scripts/pg-test-server.sh),
// and one write with verify against the simulated meter on the real clock,
// and prints the recording's median and 95th percentile as a share of the
// write. Figures only.
//   bench_records [N] [postgresql://...]

#include "bench_support.h"
#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "link/simulated_interface.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

ParameterWords words(quint16 base)
{
    ParameterWords w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = quint16(base + i);
    return w;
}

// One run's recording, as a write command does it; milliseconds, or -1.
double recordOnce(const DatabaseTarget& target, QString* error)
{
    QElapsedTimer t;
    t.start();
    RecordStore store;
    if (!store.open(target, error))
        return -1;
    RunIdentity who = processIdentity();
    who.unit = QStringLiteral("SN-bench");
    who.toolVersion = QStringLiteral("bench");
    who.port = QStringLiteral("sim");
    who.devicePath = QStringLiteral("sim");
    who.command = QStringLiteral("write");
    who.settingsFile = QStringLiteral("/tmp/unit.dig");
    who.settingsSha256 = QString(64, QLatin1Char('0'));
    who.configuration = QJsonObject{{QStringLiteral("Skalout2"), 1000}};
    const std::optional<qint64> id = store.openRecord(who, QDateTime::currentDateTimeUtc(), error);
    if (!id || !store.noteWordsBefore(*id, words(1), error))
        return -1;
    RunEnding end;
    end.wordsWritten = words(2);
    end.wordsReadBack = words(2);
    end.result = QStringLiteral("ok");
    end.message = QStringLiteral("ok");
    if (!store.completeRecord(*id, end, QDateTime::currentDateTimeUtc(), error))
        return -1;
    store.close();
    return double(t.nsecsElapsed()) / 1e6;
}

double writeOnce(const QString& file)
{
    RealClock clock;
    SimulatedInterface sim(clock);
    const CliParse p = parseCommand({"write", file, "--port", "sim", "--no-record"});
    QElapsedTimer t;
    t.start();
    CliSession session(*p.options, {&clock, &sim, nullptr, nullptr});
    QEventLoop loop;
    QObject::connect(&session, &CliSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    session.start();
    if (!session.isFinished())
        loop.exec();
    return session.result().outcome == CliOutcome::Ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

void report(const char* name, const DatabaseTarget& target, int n, double writeMs)
{
    std::vector<double> ms;
    QString error;
    for (int i = 0; i < n; ++i) {
        const double one = recordOnce(target, &error);
        if (one < 0) {
            std::printf("%-12s failed: %s\n", name, qPrintable(error));
            return;
        }
        ms.push_back(one);
    }
    const double med = bench::median(ms);
    const double p95 = bench::percentile(ms, 95);
    std::printf("%-12s %6d %12.2f %12.2f %12.3f %12.3f  %s\n", name, n, med, p95, 100.0 * med / writeMs,
                100.0 * p95 / writeMs, bench::verdict(100.0 * p95 / writeMs, 1.0));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QString pgUrl = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("unit.dig"));
    writeSettingsFile(file, {"4824-1", "V0.3", "COM1", "1", "1", "    4", "    0", "   20", " 1000", "   10",
                             "device on", "signal on", "  800", "  700", "gwnorm", "+", "", "", ""});

    const double writeMs = writeOnce(file);
    if (writeMs < 0) {
        std::printf("the write against the simulated meter failed\n");
        return 1;
    }
    std::printf("write with verify against the simulated meter: %.0f ms\n\n", writeMs);

    // Right under the temporary folder: the server's own user must reach it.
    QTemporaryDir serverDir(QDir::tempPath() + QStringLiteral("/qmz4824-bench-pg-XXXXXX"));
    const QString server = serverDir.path();
    const QString script = QStringLiteral(QMZ4824_SOURCE_DIR "/scripts/pg-test-server.sh");
    bool ownServer = false;
    if (pgUrl.isEmpty()) {
        QProcess start;
        start.start(script, {QStringLiteral("start"), server});
        start.waitForFinished(120000);
        pgUrl = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
        ownServer = start.exitCode() == 0 && !pgUrl.isEmpty();
        if (!ownServer)
            std::printf("no PostgreSQL server: %s\n", start.readAllStandardError().constData());
    }

    std::printf("%-12s %6s %12s %12s %12s %12s\n", "database", "runs", "median ms", "p95 ms", "median %", "p95 %");
    DatabaseTarget sqlite;
    sqlite.path = dir.filePath(QStringLiteral("history.sqlite"));
    report("SQLite", sqlite, n, writeMs);
    if (!pgUrl.isEmpty()) {
        QString error;
        if (const std::optional<DatabaseTarget> pg = parseDatabaseUrl(pgUrl, &error))
            report("PostgreSQL", *pg, n, writeMs);
        else
            std::printf("PostgreSQL: %s\n", qPrintable(error));
    }
    std::printf("\nlimit: recording under 1 %% of a write (verdict on the 95th percentile)\n");
    if (ownServer)
        QProcess::execute(script, {QStringLiteral("stop"), server});
    return 0;
}
