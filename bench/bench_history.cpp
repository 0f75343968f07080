// The history command on a large history: a year and more of a station.
//
// Makes a history of N records (default 1,000,000; a year of one 8-port
// station is about 3 million) in an SQLite file in a temporary folder, and,
// when QMZ4824_TEST_PG_URL names a PostgreSQL server (scripts/pg-test-server.sh),
// in a database of its own there. The records are made by the database
// itself in one statement: a unit's serial for every two records (a first
// attempt and a retest), a run every 31 seconds, words and configuration as
// a write leaves them. Then it runs the built program's
// `history --db DB` (no filter: every record as a table), the same with
// --csv and --json, `history --unit X` (one unit, two records) and
// `history --unit 'SN-000012*'` (a pattern), each with its standard output
// read from a pipe and counted, and prints the wall time and the peak memory
// (ru_maxrss of the child) against the limits: every record (the table) in
// under 15 s, one unit in under 0.2 s, each with under 200 MB; the CSV, the
// JSON (2 kB of indented text a record) and the pattern without a time limit.
//   bench_history [N]

#include "bench_support.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

constexpr double AllLimitS = 15.0;
constexpr double AllLimitMiB = 200.0;
constexpr double UnitLimitS = 0.2;

const char* Words = "[11,22,8000,2049,128,4,4047,4047,0,10000,12000,10000,12000,12000,12000,1]";
const char* Configuration = "{\"Skalout2\":2000,\"LimitMode\":\"gwinv\",\"Skalin1\":\"    4\",\"Skalin2\":\"   20\"}";

// The statement that fills the runs: SQLite counts with a recursive CTE,
// PostgreSQL with generate_series. Run i starts 31 s after run i-1 from
// 2026-01-01 on; unit SN-(i/2).
QString fillStatement(bool sqlite, qint64 n)
{
    const QString columns = QStringLiteral(
        "started, ended, state, station, process_id, operator, unit, tool_version, port, device, command, "
        "settings_file, settings_sha256, configuration, words_before, words_written, words_read_back, "
        "write_broken, result, message_code, message_args, attempt");
    const QString words = QLatin1String(Words);
    const QString values =
        QStringLiteral("'station-1', 4711, 'werker', %1, '0.4', 'COM' || (1 + i % 8), '/dev/ttyUSB' || (i % 8), "
                       "'station', '/srv/qmz/unit.dig', '%2', '%3', '%4', '%4', '%4', 0, "
                       "CASE WHEN i % 50 = 0 THEN 'differences' ELSE 'ok' END, 'write_succeeded', '[]', 1 + i % 2")
            .arg(sqlite ? QStringLiteral("'SN-' || printf('%07d', i / 2)")
                        : QStringLiteral("'SN-' || lpad((i / 2)::text, 7, '0')"),
                 QString(64, QLatin1Char('a')), QLatin1String(Configuration), words);
    if (sqlite)
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO runs (%2) SELECT "
                              "strftime('%Y-%m-%dT%H:%M:%S.000Z', 1767225600 + i * 31, 'unixepoch'), "
                              "strftime('%Y-%m-%dT%H:%M:%S.000Z', 1767225600 + i * 31 + 20, 'unixepoch'), "
                              "'complete', %3 FROM n")
            .arg(n)
            .arg(columns, values);
    return QStringLiteral("INSERT INTO runs (%2) SELECT "
                          "to_char(to_timestamp(1767225600 + i * 31) AT TIME ZONE 'UTC', "
                          "'YYYY-MM-DD\"T\"HH24:MI:SS.000\"Z\"'), "
                          "to_char(to_timestamp(1767225600 + i * 31 + 20) AT TIME ZONE 'UTC', "
                          "'YYYY-MM-DD\"T\"HH24:MI:SS.000\"Z\"'), "
                          "'complete', %3 FROM generate_series(1, %1) AS s(i)")
        .arg(n)
        .arg(columns, values);
}

// Makes the schema with the store, then the records; false with the reason.
bool fill(const DatabaseTarget& target, qint64 n, QString* error)
{
    {
        RecordStore store;
        if (!store.open(target, error))
            return false;
    }
    const bool sqlite = target.kind == DatabaseTarget::Kind::Sqlite;
    const QString connection = QStringLiteral("bench-fill");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                    connection);
        if (sqlite) {
            db.setDatabaseName(target.path);
        } else {
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setDatabaseName(target.database);
            db.setUserName(target.user);
        }
        QSqlQuery q(db);
        ok = db.open() && q.exec(QStringLiteral("BEGIN")) && q.exec(fillStatement(sqlite, n))
             && q.exec(QStringLiteral("COMMIT"))
             // The server's statistics, as its autovacuum keeps them; an
             // SQLite history has none (the program never runs ANALYZE).
             && (sqlite || q.exec(QStringLiteral("ANALYZE runs")));
        if (!ok)
            *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// A PostgreSQL statement on the server's maintenance database.
bool admin(const QUrl& server, const QString& sql, QString* error)
{
    const QString connection = QStringLiteral("bench-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(server.host());
        db.setPort(server.port(5432));
        db.setUserName(server.userName());
        db.setDatabaseName(server.path().mid(1));
        QSqlQuery q(db);
        ok = db.open() && q.exec(sql);
        if (!ok && error)
            *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

struct Run {
    bool ok = false;
    double wallS = 0;
    double peakMiB = 0;
    long long bytes = 0;
    long long lines = 0;
};

// The program with `args`, its standard output read from a pipe and counted.
Run runHistory(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(QMZ4824_PROGRAM)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run r;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const long long start = bench::monotonicNs();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return r;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        r.bytes += n;
        r.lines += std::count(chunk, chunk + n, '\n');
    }
    ::close(fds[0]);
    int status = 0;
    rusage ru{};
    while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    r.wallS = double(bench::monotonicNs() - start) / 1e9;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.peakMiB = double(ru.ru_maxrss) / 1024.0;
    return r;
}

// limitS 0: the time has no limit (figures only).
void report(const char* what, const Run& r, double limitS, double limitMiB)
{
    if (!r.ok) {
        std::printf("  %-28s failed\n", what);
        return;
    }
    std::printf("  %-28s %9.3f s %8.1f MiB %10lld lines %12lld bytes", what, r.wallS, r.peakMiB, r.lines, r.bytes);
    if (limitS > 0)
        std::printf("   time %5.2f x limit %-4s", r.wallS / limitS, bench::verdict(r.wallS / limitS, 1.0));
    else
        std::printf("   %-23s", "time (no limit)");
    std::printf(" memory %5.2f x limit %s\n", r.peakMiB / limitMiB, bench::verdict(r.peakMiB / limitMiB, 1.0));
}

void measure(const char* name, const std::string& db, qint64 n)
{
    std::printf("%s, %lld records:\n", name, static_cast<long long>(n));
    const std::string unit = "SN-" + QStringLiteral("%1").arg(n / 4, 7, 10, QLatin1Char('0')).toStdString();
    report("history (table)", runHistory({"history", "--db", db}), AllLimitS, AllLimitMiB);
    report("history --csv", runHistory({"history", "--db", db, "--csv"}), 0, AllLimitMiB);
    report("history --json", runHistory({"history", "--db", db, "--json"}), 0, AllLimitMiB);
    report("history --unit X", runHistory({"history", "--db", db, "--unit", unit}), UnitLimitS, AllLimitMiB);
    report("history --unit 'SN-000012*'", runHistory({"history", "--db", db, "--unit", "SN-000012*"}), 0, AllLimitMiB);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 n = argc > 1 ? std::max(1LL, std::atoll(argv[1])) : 1'000'000;
    std::printf("load: %s\n", bench::loadAverage().c_str());
    std::printf("limits: every record in under %.0f s with under %.0f MiB; one unit in under %.1f s\n\n", AllLimitS,
                AllLimitMiB, UnitLimitS);

    QTemporaryDir dir;
    DatabaseTarget sqlite;
    sqlite.path = dir.filePath(QStringLiteral("history.sqlite"));
    QString error;
    QElapsedTimer t;
    t.start();
    if (!fill(sqlite, n, &error)) {
        std::printf("SQLite: the history cannot be made: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("SQLite history made in %.1f s\n", double(t.elapsed()) / 1000.0);
    measure("SQLite", sqlite.path.toStdString(), n);

    const QString server = qEnvironmentVariable("QMZ4824_TEST_PG_URL");
    if (server.isEmpty()) {
        std::printf("\nPostgreSQL: QMZ4824_TEST_PG_URL is unset (scripts/pg-test-server.sh start DIR)\n");
        return 0;
    }
    const QUrl serverUrl(server);
    const QString name = QStringLiteral("qmz_bench_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    if (!admin(serverUrl, QStringLiteral("CREATE DATABASE %1").arg(name), &error)) {
        std::printf("\nPostgreSQL: %s\n", qPrintable(error));
        return 1;
    }
    QUrl url = serverUrl;
    url.setPath(QLatin1Char('/') + name);
    const std::optional<DatabaseTarget> pg = parseDatabaseUrl(url.toString(), &error);
    t.restart();
    if (pg && fill(*pg, n, &error)) {
        std::printf("\nPostgreSQL history made in %.1f s\n", double(t.elapsed()) / 1000.0);
        measure("PostgreSQL", url.toString().toStdString(), n);
    } else {
        std::printf("\nPostgreSQL: the history cannot be made: %s\n", qPrintable(error));
    }
    admin(serverUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), nullptr);
    return 0;
}
