/*
 * Checks that CLI runs leave records in a run database and that the history command reads them
 * back, on SQLite and PostgreSQL wherever a test row picks the backend. Commands run through
 * CliFixture against a SimulatedInterface, with --db pointing at a test database. recordsOf then
 * loads the records newest first, and each test compares them with the CliResult of its runs. The
 * history helper parses and runs the history command in-process and returns its exit code and
 * combined output, while HistoryOutput is also driven directly to check time zones. initTestCase
 * sets the environment the later tests rely on: no default database and a time zone with summer
 * time.
 */
#include "cli/cli_history.h"
#include "cli_fixture.h"
#include "database_fixture.h"
#include "link/simulated_interface.h"
#include "records/record_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>

namespace {

// Returns the SHA-256 of the file's bytes as lowercase hex, the form the record's settingsSha256
// is compared with.
QString sha256Of(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

// Runs the history command in-process: exit code and standard output.
std::pair<int, QString> history(const QStringList& args)
{
    // The history verb is put in front of the arguments so they parse as a real command line
    // would. A parse failure comes back as exit -1 with the parser's error text, so a test can
    // tell a rejected command line from a run that failed.
    const CliParse p = parseCommand(QStringList{QStringLiteral("history")} + args);
    if (!p.options)
        return {-1, p.error};
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    // Standard output and standard error are captured separately and then joined, so a test finds
    // a message such as the unreachable-server text whichever stream carried it.
    const int code = runHistoryCommand(*p.options, o, e);
    return {code, out + err};
}

// Sixteen parameter words put on the simulated meter as its starting state, so that a run's words
// before and a restore's result can be compared with a known value.
const SimulatedInterface::Words MeterWords{11, 22,    8000,  2049,  128,   4,     4047,  4047,
                                           0,  10000, 12000, 10000, 12000, 12000, 12000, 1};

} // namespace

class TestCliRecords : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test function, so the empty default database and the time zone
    // hold for every test below; the +01:00 and +02:00 offsets checked in the CSV and table output
    // depend on this zone.
    void initTestCase()
    {
        // Runs without --db must not land in the user's history.
        qputenv("QMZ4824_DB", QByteArray());
        // --since and --until as local days in a zone with summer time.
        qputenv("TZ", "Europe/Berlin");
        // Qt's test mode sends QStandardPaths lookups to test locations, so nothing the CLI
        // resolves through a standard user directory touches the real one.
        QStandardPaths::setTestModeEnabled(true);
    }

    // One row per database backend, so the record test below runs once on each.
    void everyRunThatTouchesAUnitLeavesARecord_data()
    {
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }

    // write, read, verify, calibrate and restore each leave one complete
    // record: who, where, what, with which file, the words before, written
    // and read back, the result.
    void everyRunThatTouchesAUnitLeavesARecord()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        // Prepares db for this row's backend before its url is taken for the --db option.
        QMZ_TEST_DATABASE(db, backend);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString url = db.url();

        // A write with unit and operator given; the operator name has non-ASCII letters, so the
        // record must carry them through the database unchanged.
        const CliResult w = f.run({"write", file, "--port", "sim", "--db", url, "--unit", "SN-4711", "--operator",
                                   QString::fromUtf8("Jürgen Meyer")},
                                  &sim);
        QCOMPARE(w.outcome, CliOutcome::Ok);
        QList<RunRecord> records = recordsOf(url);
        QCOMPARE(records.size(), 1);
        RunRecord r = records.first();
        // The record's id comes back twice, as the result's record field and under "record" in the
        // JSON result, so a caller can look the run up afterwards.
        QCOMPARE(w.record, r.id);
        QCOMPARE(resultJson(w).value("record").toInteger(), r.id);
        QCOMPARE(r.state, RecordState::Complete);
        QCOMPARE(r.result, QStringLiteral("ok"));
        QCOMPARE(r.identity.unit, QStringLiteral("SN-4711"));
        QCOMPARE(r.identity.operatorName, QString::fromUtf8("Jürgen Meyer"));
        QCOMPARE(r.identity.command, QStringLiteral("write"));
        QCOMPARE(r.identity.port, QStringLiteral("sim"));
        QCOMPARE(r.identity.devicePath, QStringLiteral("sim"));
        QCOMPARE(r.identity.toolVersion, QStringLiteral(QMZ4824_TEST_VERSION));
        // The station is the host name of the machine that ran the command.
        QCOMPARE(r.identity.station, QSysInfo::machineHostName());
        QCOMPARE(r.identity.settingsFile, file);
        // The settings file is identified both by its path and by the hash of its contents at the
        // time of the run.
        QCOMPARE(r.identity.settingsSha256, sha256Of(file));
        QVERIFY(r.identity.configuration && !r.identity.configuration->isEmpty());
        // The words before are the meter's words as MeterWords set them; written and read back
        // both equal the result's written words, because the read after the write matched.
        QCOMPARE(r.wordsBefore, ParameterWords(MeterWords));
        QCOMPARE(r.wordsWritten, w.written);
        QCOMPARE(r.wordsReadBack, w.written);
        QVERIFY(r.started.isValid() && r.ended >= r.started);

        // verify finds nothing left to change: a record without words written.
        const CliResult v = f.run({"verify", file, "--port", "sim", "--db", url}, &sim);
        QCOMPARE(v.outcome, CliOutcome::Ok);
        // read: the device's configuration is recorded at the end.
        const CliResult rd = f.run({"read", "--port", "sim", "--db", url}, &sim);
        QCOMPARE(rd.outcome, CliOutcome::Ok);
        // calibrate: the readings are kept.
        const CliResult c = f.run({"calibrate", file, "--port", "sim", "--db", url, "--offset-reading", "-3",
                                   "--gain-reading", "1984"},
                                  &sim);
        QCOMPARE(c.outcome, CliOutcome::Ok);
        // restore --record: the words before of the write, back on the unit.
        const CliResult back = f.run({"restore", "--port", "sim", "--db", url, "--record", QString::number(r.id)},
                                     &sim);
        QCOMPARE(back.outcome, CliOutcome::Ok);
        QCOMPARE(ParameterWords(sim.words()), ParameterWords(MeterWords));

        // Five runs give five records, newest first: restore, calibrate, read, verify, write.
        // Index 0 is the restore and index 4 the first write.
        records = recordsOf(url);
        QCOMPARE(records.size(), 5);
        QStringList commands;
        for (const RunRecord& x : records) {
            commands << x.identity.command;
            QCOMPARE(x.state, RecordState::Complete);
            QCOMPARE(x.result, QStringLiteral("ok"));
            // Every command, read and verify included, records the words it found before.
            QVERIFY(x.wordsBefore);
        }
        QCOMPARE(commands, QStringList({"restore", "calibrate", "read", "verify", "write"}));
        QVERIFY(!records[3].wordsWritten);
        QVERIFY(records[2].identity.configuration);
        QCOMPARE(records[1].offsetReading, -3);
        QCOMPARE(records[1].gainReading, 1984);
        // The restore wrote exactly the words before of the first write.
        QCOMPARE(records[0].wordsWritten, ParameterWords(MeterWords));
    }

    // A database that cannot be reached refuses the run before the port is
    // opened; --no-record runs without one, explicitly.
    void aRunThatCannotBeRecordedIsRefused()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const QString file = f.writeFile("unit.dig", unitFile());
        // A PostgreSQL address on a port where the test expects no server, so connecting fails.
        const QString server = QStringLiteral("postgresql://linie@127.0.0.1:1/verlauf");

        // With --offline=stop a server that cannot be reached refuses the
        // unit (without it the record would wait in the spool).
        const CliResult r = f.run({"write", file, "--port", "sim", "--db", server, "--offline=stop"}, &sim);
        QCOMPARE(r.outcome, CliOutcome::RecordFailed);
        // RecordFailed maps to exit code 6, the same code history returns for a database it cannot
        // reach.
        QCOMPARE(exitCode(r), 6);
        QVERIFY2(r.message.contains(server) && r.message.contains(QLatin1String("nicht erreichbar")),
                 qPrintable(r.message));
        QVERIFY(r.hint.contains(QLatin1String("--no-record")));
        // The refusal comes before the port is touched: no words were read, the simulated meter
        // was never powered, and its words are unchanged.
        QVERIFY(!r.words);
        QVERIFY(!sim.powered());
        QCOMPARE(ParameterWords(sim.words()), ParameterWords(MeterWords));

        // Not a database address at all: refused the same way.
        QCOMPARE(f.run({"write", file, "--port", "sim", "--db", "mysql://x/y"}, &sim).outcome,
                 CliOutcome::RecordFailed);

        // The database environment variable points at a file that must never appear, because
        // --no-record has to ignore even a database named there.
        const QString unused = f.path("nie.sqlite");
        qputenv("QMZ4824_DB", unused.toUtf8());
        const CliResult without = f.run({"write", file, "--port", "sim", "--no-record"}, &sim);
        // The variable is cleared before the checks, since a failing QCOMPARE returns from the
        // test and would otherwise leave it set for the tests that follow.
        qputenv("QMZ4824_DB", QByteArray());
        QCOMPARE(without.outcome, CliOutcome::Ok);
        // With no record made, the result's record id is 0.
        QCOMPARE(without.record, 0);
        QVERIFY(!QFile::exists(unused));
    }

    // Words before that cannot be recorded stop the run before it writes:
    // the unit keeps its words.
    void wordsBeforeThatCannotBeRecordedStopTheWrite()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString url = f.path("h.sqlite");
        // The store creates the database first, so the runs table exists for the trigger below.
        recordsOf(url); // creates it
        {
            // A second, named connection changes the schema underneath the store; its own name
            // keeps it apart from any connection the store holds.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(url);
            QVERIFY(raw.open());
            // The disk fills up as soon as the words before arrive.
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TRIGGER full BEFORE UPDATE OF words_before ON runs "
                                                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
            raw.close();
        }
        // The connection is removed only after the block, once raw is out of scope; Qt warns when
        // removeDatabase is called while a QSqlDatabase for that connection is still alive.
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));

        const CliResult r = f.run({"write", file, "--port", "sim", "--db", url}, &sim);
        QCOMPARE(r.outcome, CliOutcome::RecordFailed);
        QVERIFY2(r.message.contains(QLatin1String("disk is full")), qPrintable(r.message));
        // Nothing was written: the words that were read come back in the result, and the simulated
        // meter still holds MeterWords.
        QVERIFY(!r.written);
        QCOMPARE(r.words, ParameterWords(MeterWords));
        QCOMPARE(ParameterWords(sim.words()), ParameterWords(MeterWords));
        // The record stays incomplete: its process ended it without words.
        const QList<RunRecord> records = recordsOf(url);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().state, RecordState::Incomplete);
    }

    // A run stopped by a signal: its record says interrupted, with the words
    // before, written and read back as far as the run got.
    void anInterruptedRunIsRecordedSo()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString url = f.path("h.sqlite");
        // The fixture's step is saved and wrapped. Each call checks the run's phase, sends SIGTERM
        // the first time the run waits to write, and then calls the saved step so the run keeps
        // moving.
        const auto base = f.step;
        bool sent = false;
        f.step = [&] {
            const ProgrammingSequence* seq = f.session->sequence();
            if (!sent && seq && seq->phase() == RunPhase::WaitingToWrite) {
                sent = true;
                f.session->interrupt(SIGTERM);
            }
            base();
        };
        const CliResult r = f.run({"write", file, "--port", "sim", "--db", url}, &sim);
        // sent proves the run reached WaitingToWrite, so the interruption fell between the read
        // and the write.
        QVERIFY(sent);
        QCOMPARE(r.outcome, CliOutcome::Interrupted);
        const RunRecord record = recordsOf(url).first();
        QCOMPARE(record.state, RecordState::Interrupted);
        QCOMPARE(record.result, QStringLiteral("interrupted"));
        QCOMPARE(record.wordsBefore, ParameterWords(MeterWords));
        // The signal came before the write, so no words were written and the words after equal the
        // words before.
        QVERIFY(!record.wordsWritten);
        QCOMPARE(record.wordsAfter(), ParameterWords(MeterWords));
    }

    void restoreNeedsARecordWithWordsBefore()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        const QString url = f.path("h.sqlite");
        QString error;
        // The store is opened directly to make a record that no run finished.
        RecordStore store;
        QVERIFY(store.open(*parseDatabaseUrl(url, &error), &error));
        RunIdentity who = processIdentity();
        who.command = QStringLiteral("write");
        // A record opened by a run that ended before its read.
        const std::optional<qint64> opened = store.openRecord(who, QDateTime::currentDateTimeUtc(), &error);
        QVERIFY2(opened, qPrintable(error));
        const qint64 id = *opened;

        CliResult r = f.run({"restore", "--port", "sim", "--db", url, "--record", QString::number(id)}, &sim);
        QCOMPARE(r.outcome, CliOutcome::FileError);
        QVERIFY2(r.message.contains(QString::fromUtf8("keine Wörter vorher")), qPrintable(r.message));
        // An id one past the only record names a record that does not exist; the message must
        // contain that id.
        r = f.run({"restore", "--port", "sim", "--db", url, "--record", QString::number(id + 1)}, &sim);
        QCOMPARE(r.outcome, CliOutcome::FileError);
        QVERIFY(r.message.contains(QString::number(id + 1)));
    }

    // history: the records newest first, filtered; as a table, JSON and CSV.
    void historyShowsAndExportsRecords()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        const QString file = f.writeFile("unit.dig", unitFile());
        const QString url = f.path("h.sqlite");
        // A unit text starting with '=' would become a formula when the CSV is opened in a
        // spreadsheet; the CSV check below uses it to test the export's escaping.
        QCOMPARE(f.run({"write", file, "--port", "sim", "--db", url, "--unit", "=HYPERLINK(\"x\")"}, &sim).outcome,
                 CliOutcome::Ok);
        QCOMPARE(f.run({"read", "--port", "sim", "--db", url, "--unit", "SN-2"}, &sim).outcome, CliOutcome::Ok);

        // The table has a heading, one row per record (newest first) and a count line, so 2
        // records give 4 lines.
        auto [code, table] = history({"--db", url});
        QCOMPARE(code, 0);
        QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QLatin1String("Nr.")));
        QVERIFY(lines[1].contains(QLatin1String("SN-2")) && lines[1].contains(QLatin1String("read")));
        QVERIFY(lines[2].contains(QLatin1String("write")));
        QCOMPARE(lines[3], QString::fromUtf8("2 Einträge"));

        // Filtered to SN-2, the JSON holds only the read, with its 16 words before as an array.
        auto [jsonCode, json] = history({"--db", url, "--unit", "SN-2", "--json"});
        QCOMPARE(jsonCode, 0);
        const QJsonArray a = QJsonDocument::fromJson(json.toUtf8()).array();
        QCOMPARE(a.size(), 1);
        QCOMPARE(a.first().toObject().value("command").toString(), QStringLiteral("read"));
        QCOMPARE(a.first().toObject().value("before").toArray().size(), 16);

        // CSV lines end in CRLF; the heading plus the two ok records make 3 lines.
        auto [csvCode, csv] = history({"--db", url, "--csv", "--result", "ok"});
        QCOMPARE(csvCode, 0);
        lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QLatin1String("id,started,ended,state,result")));
        // A unit text is never a formula in the spreadsheet.
        QVERIFY2(lines[2].contains(QLatin1String("\"'=HYPERLINK(\"\"x\"\")\"")), qPrintable(lines[2]));

        // A filter that matches nothing still exits 0 and ends with a count of 0.
        auto [none, empty] = history({"--db", url, "--station", "anderswo"});
        QCOMPARE(none, 0);
        QVERIFY(empty.endsWith(QString::fromUtf8("0 Einträge\n")));

        // history against an unreachable server fails with exit 6 and says so.
        auto [failed, message] = history({"--db", "postgresql://linie@127.0.0.1:1/verlauf"});
        QCOMPARE(failed, 6);
        QVERIFY(message.contains(QLatin1String("nicht erreichbar")));
    }

    void historyFiltersOnEitherDatabase_data()
    {
        QTest::addColumn<QString>("backend");
        // The one-minute case gives --since and --until the same minute with its offset.
        // 09:00+01:00 is 08:00 UTC on the second day, which is sn-101's start, so an equal since
        // and until still covers the whole minute.
        QTest::addColumn<QStringList>("args");
        // Expected units, newest first. With --until a local day, the whole day counts: the runs
        // at 08:00 UTC on the first two days match, and the third does not.
        QTest::addColumn<QStringList>("units");
        // Patterns match regardless of case, but an exact --station does not: "LINIE-2" finds
        // neither Linie-2 nor linie-2, while "LINIE-2*" finds both. With --limit 1, only the
        // newest match, SN-110, is kept.
        const QList<std::pair<const char*, std::pair<QStringList, QStringList>>> cases{
            {"unit exactly", {{"--unit", "SN-100"}, {"SN-100"}}},
            {"unit pattern", {{"--unit", "sn-1?0"}, {"SN-110", "SN-100"}}},
            {"station exactly", {{"--station", "LINIE-2"}, {}}},
            {"station pattern", {{"--station", "LINIE-2*"}, {"SN-110", "sn-101"}}},
            {"until a local day", {{"--until", "2026-12-02"}, {"sn-101", "SN-100"}}},
            {"one minute with its offset",
             {{"--since", "2026-12-02T09:00+01:00", "--until", "2026-12-02T09:00+01:00"}, {"sn-101"}}},
            {"result", {{"--result", "differences"}, {"SN-110"}}},
            {"pattern and limit", {{"--unit", "SN-*", "--limit", "1"}, {"SN-110"}}},
        };
        // Every case runs on both backends, with the row named after backend and case, so the
        // filters must behave the same on SQLite and PostgreSQL.
        for (const char* backend : {"sqlite", "postgresql"})
            for (const auto& [name, c] : cases)
                QTest::addRow("%s: %s", backend, name) << QString::fromLatin1(backend) << c.first << c.second;
    }

    // The history's filters through the command, on either database.
    void historyFiltersOnEitherDatabase()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, args);
        QFETCH(QStringList, units);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        RecordStore store;
        QString error;
        // The store is opened on the test database so the runs can be added directly, without the
        // CLI.
        QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-01T08:00:00Z"), Qt::ISODate);
        const QList<std::pair<QString, QString>> runs{{"SN-100", "linie-1"},
                                                      {"sn-101", "Linie-2"},
                                                      {"SN-110", "linie-2"}};
        // Three runs one day apart from t0, each ended 9 s after its start; only the third,
        // SN-110, has the result differences. Unit and station texts mix upper and lower case so
        // the filters' handling of case shows.
        for (int day = 0; day < runs.size(); ++day) {
            RunIdentity who = processIdentity();
            who.unit = runs[day].first;
            who.station = runs[day].second;
            who.command = QStringLiteral("write");
            const std::optional<qint64> id = store.openRecord(who, t0.addDays(day), &error);
            QVERIFY2(id, qPrintable(error));
            RunEnding end;
            end.result = day == 2 ? QStringLiteral("differences") : QStringLiteral("ok");
            QVERIFY2(store.completeRecord(*id, end, t0.addDays(day).addSecs(9), &error), qPrintable(error));
        }
        // The row's filter arguments follow --json, so the output can be parsed instead of read as
        // a table.
        const auto [code, json] = history(QStringList{"--db", db.url(), "--json"} + args);
        QCOMPARE(code, 0);
        QJsonParseError parsed;
        const QJsonArray records = QJsonDocument::fromJson(json.toUtf8(), &parsed).array();
        QCOMPARE(parsed.error, QJsonParseError::NoError);
        QStringList found;
        for (const QJsonValue r : records)
            found << r.toObject().value("unit").toString();
        // Order matters: the units must come back in the history's order, newest first.
        QCOMPARE(found, units);
    }

    void historyStreamsEveryRecord_data()
    {
        // One row per database backend.
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }

    // Thousands of records, more than a page of the database's read: the
    // JSON array, the CSV and the table are whole, each record once and
    // newest first, every time with its zone.
    void historyStreamsEveryRecord()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        QString error;
        {
            RecordStore store;
            QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
        }
        const int count = 4321;
        // The checks below expect the k-th run added to carry unit SN-k, so newest first the
        // output starts at SN-4320.
        addRuns(db.url(), count, QDateTime::fromString(QStringLiteral("2026-12-01T08:00:00Z"), Qt::ISODate));

        const auto [jsonCode, json] = history({"--db", db.url(), "--json"});
        QCOMPARE(jsonCode, 0);
        QJsonParseError parsed;
        const QJsonArray records = QJsonDocument::fromJson(json.toUtf8(), &parsed).array();
        QCOMPARE(parsed.error, QJsonParseError::NoError);
        QCOMPARE(records.size(), count);
        // Entry i holds SN-(count-1-i): i = 0 is SN-4320 and i = 4320 is SN-0. JSON times are in
        // UTC and end in Z.
        for (int i = 0; i < count; ++i) {
            const QJsonObject r = records.at(i).toObject();
            QCOMPARE(r.value("unit").toString(), QStringLiteral("SN-%1").arg(count - 1 - i));
            QVERIFY(r.value("started").toString().endsWith(QLatin1Char('Z')));
        }

        const auto [csvCode, csv] = history({"--db", db.url(), "--csv"});
        QCOMPARE(csvCode, 0);
        // Splitting on CRLF yields the heading, count rows, and an empty string after the last
        // row's CRLF: 4323 parts.
        const QStringList lines = csv.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), count + 2); // the heading, the records and the end of the last line
        QCOMPARE(lines.last(), QString());
        // Each row holds a numeric id, a start with milliseconds and the test zone's +01:00
        // offset, an end with the same offset, state complete and the quoted result ok.
        const QRegularExpression row(
            QStringLiteral("^\\d+,2026-12-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.000\\+01:00,[^,]+\\+01:00,complete,\"ok\","));
        for (int i = 1; i <= count; ++i)
            QVERIFY2(row.match(lines[i]).hasMatch() && lines[i].contains(QStringLiteral("\"SN-%1\"").arg(count - i)),
                     qPrintable(lines[i]));

        const auto [tableCode, table] = history({"--db", db.url()});
        QCOMPARE(tableCode, 0);
        const QStringList rows = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The table has a heading, 4321 rows and the count line: 4323 non-empty lines.
        QCOMPARE(rows.size(), count + 2);
        // The newest started 1440 s after the first (08:00 UTC).
        QVERIFY2(rows[1].contains(QLatin1String(" 2026-12-01 09:24:00 +01:00 ")), qPrintable(rows[1]));
        QCOMPARE(rows.last(), QString::fromUtf8("%1 Einträge").arg(count));
    }

    // Records on either side of the change to summer time, newest first as
    // the history hands them: each time with the offset of its moment.
    void historyTimesFollowSummerTime()
    {
        // The moment the test zone changes to summer time: 01:00 UTC is 02:00 local winter time,
        // and at that moment the clock goes to 03:00+02:00.
        const QDateTime change = QDateTime::fromString(QStringLiteral("2026-03-29T01:00:00Z"), Qt::ISODate);
        QString csv;
        QTextStream out(&csv);
        // HistoryOutput is driven directly, without a database, so only its formatting of times is
        // tested.
        HistoryOutput output(HistoryOutput::Form::Csv, out);
        // Five records, from an hour after the change to an hour before it, added newest first as
        // the history would add them.
        for (const qint64 seconds : {3600, 1, 0, -1, -3600}) {
            RunRecord r;
            r.started = change.addSecs(seconds);
            r.ended = r.started.addSecs(1);
            output.add(r);
        }
        // finish() ends the output, and the stream is flushed before the string is read.
        output.finish();
        out.flush();
        QStringList times;
        // mid(1, 5) skips the heading; fields 1 to 2 are the start and end times.
        for (const QString& line : csv.split(QStringLiteral("\r\n")).mid(1, 5))
            times << line.section(QLatin1Char(','), 1, 2);
        // Worked through: -1 s is 00:59:59 UTC, shown as 01:59:59+01:00, while that run's end at
        // 01:00:00 UTC is already 03:00:00+02:00. Each time carries the offset of its own moment,
        // not the offset of the run's start.
        QCOMPARE(times, QStringList({"2026-03-29T04:00:00.000+02:00,2026-03-29T04:00:01.000+02:00",
                                     "2026-03-29T03:00:01.000+02:00,2026-03-29T03:00:02.000+02:00",
                                     "2026-03-29T03:00:00.000+02:00,2026-03-29T03:00:01.000+02:00",
                                     "2026-03-29T01:59:59.000+01:00,2026-03-29T03:00:00.000+02:00",
                                     "2026-03-29T01:00:00.000+01:00,2026-03-29T01:00:01.000+01:00"}));
    }
};

// Runs the class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestCliRecords)
#include "test_cli_records.moc"
