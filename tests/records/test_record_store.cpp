#include "database_fixture.h"
#include "records/record_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

ParameterWords someWords(quint16 base)
{
    ParameterWords w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = quint16(base + i * 257);
    return w;
}

RunIdentity identity(const QString& unit, const QString& command = QStringLiteral("write"))
{
    RunIdentity i = processIdentity();
    i.unit = unit;
    i.toolVersion = QStringLiteral("0.4");
    i.port = QStringLiteral("sim");
    i.devicePath = QStringLiteral("sim");
    i.command = command;
    i.settingsFile = QStringLiteral("/tmp/ä b.ini");
    i.settingsSha256 = QString(64, QLatin1Char('a'));
    i.configuration = QJsonObject{{QStringLiteral("Skalout2"), 2000},
                                  {QStringLiteral("LimitMode"), QStringLiteral("gwinv")}};
    return i;
}

// A process id that no process has now: a child that has ended and been reaped.
qint64 deadProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT
private slots:
    void parsesDatabaseUrls_data();
    void parsesDatabaseUrls();
    void keepsEveryFactOfARun_data() { backends(); }
    void keepsEveryFactOfARun();
    void filtersNewestFirst_data() { backends(); }
    void filtersNewestFirst();
    void matchesNamesAndPatterns_data();
    void matchesNamesAndPatterns();
    void readsPageByPage_data() { backends(); }
    void readsPageByPage();
    void migratesAnOlderSchemaKeepingItsRecords_data();
    void migratesAnOlderSchemaKeepingItsRecords();
    void refusesASchemaOfANewerProgram_data() { backends(); }
    void refusesASchemaOfANewerProgram();
    void settlesRecordsWhoseProcessIsGone_data() { backends(); }
    void settlesRecordsWhoseProcessIsGone();
    void namesAnUnreachableServer();
    void handsOutEverySerialOnce_data() { backends(); }
    void handsOutEverySerialOnce();
    void knowsAUnitsEarlierAttempts_data() { backends(); }
    void knowsAUnitsEarlierAttempts();
    void takesOnlyARegularFile_data();
    void takesOnlyARegularFile();

private:
    static void backends()
    {
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }
};

void TestRecordStore::parsesDatabaseUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("where"); // SQLite: the path; PostgreSQL: host|port|database|user|password|options
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("full") << "postgresql://line:geheim@db.werk:5433/verlauf?sslmode=require" << true << true << "db.werk|5433|verlauf|line|geheim|sslmode=require" << "postgresql://line@db.werk:5433/verlauf";
    QTest::newRow("short scheme") << "postgres://pg/qmz" << true << true << "pg|-1|qmz|||" << "postgresql://pg/qmz";
    QTest::newRow("socket") << "postgresql:///qmz" << true << true << "|-1|qmz|||" << "postgresql://localhost/qmz";
    QTest::newRow("no database") << "postgresql://db.werk/" << false << true << "" << "";
    QTest::newRow("nested path") << "postgresql://db.werk/a/b" << false << true << "" << "";
    QTest::newRow("sqlite absolute") << "sqlite:///srv/qmz/verlauf.db" << true << false << "/srv/qmz/verlauf.db" << "/srv/qmz/verlauf.db";
    QTest::newRow("plain file") << "/srv/qmz/verlauf.db" << true << false << "/srv/qmz/verlauf.db" << "/srv/qmz/verlauf.db";
    QTest::newRow("other scheme") << "mysql://db/qmz" << false << false << "" << "";
    QTest::newRow("sqlite empty") << "sqlite:" << false << false << "" << "";
    // clang-format on
}

void TestRecordStore::parsesDatabaseUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, valid);
    QFETCH(bool, postgres);
    QFETCH(QString, where);
    QFETCH(QString, shown);
    QString error;
    const std::optional<DatabaseTarget> t = parseDatabaseUrl(url, &error);
    QCOMPARE(t.has_value(), valid);
    if (!valid) {
        QVERIFY(error.contains(url));
        return;
    }
    QCOMPARE(t->kind == DatabaseTarget::Kind::Postgres, postgres);
    if (postgres)
        QCOMPARE(QStringList({t->host, QString::number(t->port), t->database, t->user, t->password,
                              t->options.join(QLatin1Char(';'))})
                     .join(QLatin1Char('|')),
                 where);
    else
        QCOMPARE(t->path, where);
    QCOMPARE(t->displayName(), shown);
    QVERIFY(!t->displayName().contains(QLatin1String("geheim")));
}

void TestRecordStore::keepsEveryFactOfARun()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    RecordStore store;
    QString error;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    QCOMPARE(store.schemaVersion(), RecordStore::SchemaVersion);

    const QDateTime started = QDateTime::fromString(QStringLiteral("2026-12-13T10:00:00.250+01:00"), Qt::ISODateWithMs);
    const RunIdentity who = identity(QStringLiteral("SN-0042 „Prüfling“"));
    const std::optional<qint64> id = store.openRecord(who, started, &error);
    QVERIFY2(id, qPrintable(error));

    // Opened: on disk before the run's first byte, incomplete.
    std::optional<RunRecord> r = store.record(*id, &error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->state, RecordState::Incomplete);
    QCOMPARE(r->started, started.toUTC());
    QVERIFY(!r->ended.isValid());
    QVERIFY(!r->wordsBefore);

    QVERIFY2(store.noteWordsBefore(*id, someWords(1), &error), qPrintable(error));
    QVERIFY2(store.noteReadings(*id, -3, std::nullopt, &error), qPrintable(error));
    RunEnding end;
    end.wordsWritten = someWords(2);
    end.wordsReadBack = someWords(2);
    end.result = QStringLiteral("ok");
    end.message = QString::fromUtf8("Parameter erfolgreich übertragen");
    end.gainReading = 1984;
    const QDateTime ended = started.addSecs(12);
    QVERIFY2(store.completeRecord(*id, end, ended, &error), qPrintable(error));

    r = store.record(*id, &error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->state, RecordState::Complete);
    QCOMPARE(r->ended, ended.toUTC());
    QCOMPARE(r->identity.unit, who.unit);
    QCOMPARE(r->identity.station, who.station);
    QCOMPARE(r->identity.processId, who.processId);
    QCOMPARE(r->identity.operatorName, who.operatorName);
    QCOMPARE(r->identity.settingsFile, who.settingsFile);
    QCOMPARE(r->identity.settingsSha256, who.settingsSha256);
    QCOMPARE(r->identity.configuration, who.configuration);
    QCOMPARE(r->wordsBefore, someWords(1)); // kept: the ending did not know them
    QCOMPARE(r->wordsWritten, someWords(2));
    QCOMPARE(r->wordsAfter(), someWords(2));
    QCOMPARE(r->offsetReading, -3);
    QCOMPARE(r->gainReading, 1984);
    QCOMPARE(r->result, QStringLiteral("ok"));
    QCOMPARE(r->message, end.message);

    const QJsonObject json = recordJson(*r);
    QCOMPARE(json.value(QStringLiteral("schema")).toString(), QStringLiteral("qmz4824-record/2"));
    QCOMPARE(json.value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
    QCOMPARE(parameterWordsFromJson(json.value(QStringLiteral("before"))), someWords(1));
    QCOMPARE(json.value(QStringLiteral("started")).toString(), QStringLiteral("2026-12-13T09:00:00.250Z"));

    // A write that broke: the unit's words after are unknown.
    const std::optional<qint64> broken = store.openRecord(who, ended, &error);
    QVERIFY(broken);
    RunEnding brokenEnd;
    brokenEnd.wordsBefore = someWords(1);
    brokenEnd.wordsWritten = someWords(3);
    brokenEnd.writeBroken = true;
    brokenEnd.result = QStringLiteral("transfer_failed");
    QVERIFY(store.completeRecord(*broken, brokenEnd, ended, &error));
    r = store.record(*broken, &error);
    QVERIFY(r->writeBroken);
    QVERIFY(!r->wordsAfter());
    QVERIFY(recordJson(*r).value(QStringLiteral("after")).isNull());

    QVERIFY(!store.record(*broken + 100, &error));
    QVERIFY(error.contains(QString::number(*broken + 100)));
}

void TestRecordStore::filtersNewestFirst()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    RecordStore store;
    QString error;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-01T08:00:00Z"), Qt::ISODate);
    struct Run {
        QString unit;
        int day;
        QString result;
    };
    const QList<Run> runs{{QStringLiteral("A-1"), 0, QStringLiteral("ok")},
                          {QStringLiteral("A-2"), 1, QStringLiteral("differences")},
                          {QStringLiteral("B_1%"), 2, QStringLiteral("ok")},
                          {QStringLiteral("A-1"), 3, QStringLiteral("ok")}};
    for (const Run& run : runs) {
        const std::optional<qint64> id = store.openRecord(identity(run.unit), t0.addDays(run.day), &error);
        QVERIFY2(id, qPrintable(error));
        RunEnding e;
        e.result = run.result;
        QVERIFY(store.completeRecord(*id, e, t0.addDays(run.day).addSecs(5), &error));
    }
    const auto units = [&](const RecordStore::Filter& f) {
        QStringList out;
        const std::optional<QList<RunRecord>> found = store.records(f, &error);
        if (!found)
            return QStringList{error};
        for (const RunRecord& r : *found)
            out << QStringLiteral("%1@%2").arg(r.identity.unit).arg(r.started.date().day());
        return out;
    };
    const auto with = [](auto set) {
        RecordStore::Filter f;
        set(f);
        return f;
    };
    using F = RecordStore::Filter;
    QCOMPARE(units({}), QStringList({"A-1@4", "B_1%@3", "A-2@2", "A-1@1"}));
    QCOMPARE(units(with([](F& f) { f.unit = QStringLiteral("A-1"); })), QStringList({"A-1@4", "A-1@1"}));
    QCOMPARE(units(with([](F& f) { f.unitPart = QStringLiteral("a-"); })), QStringList({"A-1@4", "A-2@2", "A-1@1"}));
    // The wildcard characters of LIKE are plain text here.
    QCOMPARE(units(with([](F& f) { f.unitPart = QStringLiteral("_1%"); })), QStringList({"B_1%@3"}));
    QCOMPARE(units(with([](F& f) { f.unitPart = QStringLiteral("%"); })), QStringList({"B_1%@3"}));
    QCOMPARE(units(with([&](F& f) { f.since = t0.addDays(2); })), QStringList({"A-1@4", "B_1%@3"}));
    QCOMPARE(units(with([](F& f) { f.result = QStringLiteral("differences"); })), QStringList({"A-2@2"}));
    QCOMPARE(units(with([](F& f) { f.station = QStringLiteral("anderswo"); })), QStringList());
    QCOMPARE(units(with([](F& f) {
                 f.station = QSysInfo::machineHostName();
                 f.limit = 2;
             })),
             QStringList({"A-1@4", "B_1%@3"}));
}

void TestRecordStore::matchesNamesAndPatterns_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("unitPart");
    QTest::addColumn<QString>("station");
    QTest::addColumn<int>("sinceDay"); // -1: none
    QTest::addColumn<int>("untilDay");
    QTest::addColumn<QStringList>("found");
    struct Case {
        const char* name;
        const char* unit;
        const char* unitPart;
        const char* station;
        int sinceDay;
        int untilDay;
        QStringList found;
    };
    const QList<Case> cases{
        {"unit exactly", "SN-100", "", "", -1, -1, {"SN-100"}},
        {"unit exactly in its own case", "sn-100", "", "", -1, -1, {}},
        {"unit pattern in any case", "sn-1*", "", "", -1, -1, {"SN-110", "sn-101", "SN-100"}},
        {"one character", "SN-1?0", "", "", -1, -1, {"SN-110", "SN-100"}},
        {"first and last character", "?n-10?", "", "", -1, -1, {"sn-101", "SN-100"}},
        {"a pattern is the whole name", "SN-1", "", "", -1, -1, {}},
        {"letters beyond A-Z", "ärger-*", "", "", -1, -1, {"Ärger-7"}},
        {"signs of GLOB and regular expressions", "a.b+(1)[x*", "", "", -1, -1, {"A.B+(1)[x]"}},
        {"signs of LIKE", "*%_\\", "", "", -1, -1, {"50%_\\"}},
        {"any unit", "*", "", "", 4, -1, {"50%_\\", "AxB+(1)[x]", "A.B+(1)[x]"}},
        {"station exactly", "", "", "LINIE-1", -1, -1, {}},
        {"station pattern", "", "", "LINIE-1*", -1, -1, {"50%_\\", "sn-101", "SN-100"}},
        {"station beyond A-Z", "", "", "PRÜFPLATZ-?", -1, -1, {"Ärger-7"}},
        {"unit and station", "*b+*", "", "linie-?", -1, -1, {"AxB+(1)[x]", "A.B+(1)[x]"}},
        {"contained text", "", "b+(1)[", "", -1, -1, {"AxB+(1)[x]", "A.B+(1)[x]"}},
        {"contained text takes * as it is", "", "*", "", -1, -1, {}},
        {"contained text beyond A-Z", "", "äRGER", "", -1, -1, {"Ärger-7"}},
        {"since and until", "", "", "", 1, 3, {"SN-110", "sn-101"}},
        {"until", "", "", "", -1, 1, {"SN-100"}},
    };
    for (const char* backend : {"sqlite", "postgresql"})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", backend, c.name)
                << QString::fromLatin1(backend) << QString::fromUtf8(c.unit) << QString::fromUtf8(c.unitPart)
                << QString::fromUtf8(c.station) << c.sinceDay << c.untilDay << c.found;
}

// --unit and --station: a name exactly, or a pattern with * and ? in any
// letter case, in every alphabet, whatever signs the name holds; the
// window's contained text; the span of --since and --until.
void TestRecordStore::matchesNamesAndPatterns()
{
    QFETCH(QString, backend);
    QFETCH(QString, unit);
    QFETCH(QString, unitPart);
    QFETCH(QString, station);
    QFETCH(int, sinceDay);
    QFETCH(int, untilDay);
    QFETCH(QStringList, found);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    RecordStore store;
    QString error;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-01T08:00:00Z"), Qt::ISODate);
    const QList<std::pair<const char*, const char*>> runs{{"SN-100", "linie-1"},     {"sn-101", "Linie-1"},
                                                          {"SN-110", "linie-2"},     {"Ärger-7", "Prüfplatz-ä"},
                                                          {"A.B+(1)[x]", "linie-2"}, {"AxB+(1)[x]", "linie-2"},
                                                          {"50%_\\", "linie-1"}};
    for (int day = 0; day < runs.size(); ++day) {
        RunIdentity who = identity(QString::fromUtf8(runs[day].first));
        who.station = QString::fromUtf8(runs[day].second);
        QVERIFY2(store.openRecord(who, t0.addDays(day), &error), qPrintable(error));
    }
    RecordStore::Filter f;
    f.unit = unit;
    f.unitPart = unitPart;
    f.station = station;
    if (sinceDay >= 0)
        f.since = t0.addDays(sinceDay);
    if (untilDay >= 0)
        f.until = t0.addDays(untilDay);
    const std::optional<QList<RunRecord>> records = store.records(f, &error);
    QVERIFY2(records, qPrintable(error));
    QStringList units;
    for (const RunRecord& r : *records)
        units << r.identity.unit;
    QCOMPARE(units, found);
}

// A read longer than a page: every record once, newest first (by start,
// then by number among records of the same start), across the pages; the
// limit across pages; a reader that stops.
void TestRecordStore::readsPageByPage()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    RecordStore store;
    QString error;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    const int count = 4500;
    addRuns(db.url(), count, QDateTime::fromString(QStringLiteral("2026-12-01T08:00:00Z"), Qt::ISODate));

    QList<std::pair<QDateTime, qint64>> order;
    QVERIFY2(store.forEachRecord(
                 {},
                 [&](const RunRecord& r) {
                     order.append({r.started, r.id});
                     return true;
                 },
                 &error),
             qPrintable(error));
    QCOMPARE(order.size(), count);
    for (int i = 1; i < order.size(); ++i)
        QVERIFY2(order[i] < order[i - 1], qPrintable(QStringLiteral("record %1").arg(i)));

    RecordStore::Filter limited;
    limited.limit = 2500;
    const std::optional<QList<RunRecord>> first = store.records(limited, &error);
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(first->size(), 2500);
    QCOMPARE(first->last().id, order[2499].second);

    int handed = 0;
    QVERIFY(store.forEachRecord(
        {}, [&](const RunRecord&) { return ++handed < 2100; }, &error));
    QCOMPARE(handed, 2100);
}

void TestRecordStore::migratesAnOlderSchemaKeepingItsRecords_data()
{
    TestDatabase::addBackendColumns();
    QTest::addColumn<int>("version");
    for (const char* backend : {"sqlite", "postgresql"})
        for (int version = 1; version < RecordStore::SchemaVersion; ++version)
            QTest::addRow("%s from %d", backend, version) << QString::fromLatin1(backend) << version;
}

void TestRecordStore::migratesAnOlderSchemaKeepingItsRecords()
{
    QFETCH(QString, backend);
    QFETCH(int, version);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    QString error;
    qint64 id = 0;
    const QDateTime started(QDate(2026, 3, 2), QTime(8, 30, 15, 250), Qt::UTC);
    {
        RecordStore older;
        QVERIFY2(older.open(targetOf(db.url()), &error, version), qPrintable(error));
        QCOMPARE(older.schemaVersion(), version);
        const std::optional<qint64> opened = older.openRecord(identity(QStringLiteral("alt")), started, &error);
        QVERIFY(opened);
        id = *opened;
        QVERIFY(older.noteWordsBefore(id, someWords(7), &error));
    }
    RecordStore store;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    QCOMPARE(store.schemaVersion(), RecordStore::SchemaVersion);
    const std::optional<RunRecord> r = store.record(id, &error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->identity.unit, QStringLiteral("alt"));
    QCOMPARE(r->started, started); // version 5: a timestamp in PostgreSQL, to the millisecond
    QCOMPARE(r->wordsBefore, someWords(7));
    QVERIFY(r->messageCode.isEmpty());
    // Version 3: the record's message as a code with its parameters.
    RunEnding end;
    end.result = QStringLiteral("transfer_failed");
    end.messageCode = QStringLiteral("transfer_failed");
    end.messageArgs = QJsonArray({QStringLiteral("Keine Antwort"), QStringLiteral("write"), 3, 36, true});
    end.wordsWritten = someWords(9);
    QVERIFY2(store.completeRecord(id, end, started.addSecs(30), &error), qPrintable(error));
    const std::optional<RunRecord> completed = store.record(id, &error);
    QVERIFY2(completed, qPrintable(error));
    QCOMPARE(completed->started, started);
    QCOMPARE(completed->ended, started.addSecs(30));
    QCOMPARE(completed->messageCode, end.messageCode);
    // Version 5: the yield counts the record kept from the older schema.
    const std::optional<YieldReport> yield = store.yield({}, &error);
    QVERIFY2(yield, qPrintable(error));
    QCOMPARE(yield->total.units, 1);
    QCOMPARE(yield->total.failed, 1);
    QCOMPARE(yield->causes, QList<YieldCause>({{QStringLiteral("transfer_failed"), 1}}));
    QCOMPARE(completed->messageArgs, end.messageArgs);
    QVERIFY(completed->message.isEmpty());
    // Opening again changes nothing.
    RecordStore again;
    QVERIFY2(again.open(targetOf(db.url()), &error), qPrintable(error));
    QCOMPARE(again.schemaVersion(), RecordStore::SchemaVersion);
}

void TestRecordStore::refusesASchemaOfANewerProgram()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    QString error;
    {
        RecordStore store;
        QVERIFY(store.open(targetOf(db.url()), &error));
        const std::optional<qint64> id = store.openRecord(identity(QStringLiteral("x")),
                                                          QDateTime::currentDateTimeUtc(), &error);
        QVERIFY(id);
    }
    // A newer program has been here: its version is on record.
    const bool sqlite = backend == QLatin1String("sqlite");
    {
        const QString connection = QStringLiteral("raw");
        {
            const DatabaseTarget t = targetOf(db.url());
            QSqlDatabase raw = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                         connection);
            raw.setDatabaseName(sqlite ? t.path : t.database);
            raw.setHostName(t.host);
            raw.setPort(t.port);
            raw.setUserName(t.user);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)")
                               .arg(RecordStore::SchemaVersion + 1)));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    RecordStore store;
    QVERIFY(!store.open(targetOf(db.url()), &error));
    QVERIFY2(error.contains(QString::fromUtf8("neueren Programm")), qPrintable(error));
    QVERIFY(error.contains(targetOf(db.url()).displayName()));
    QVERIFY(!store.isOpen());
}

void TestRecordStore::settlesRecordsWhoseProcessIsGone()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    QString error;
    RecordStore store;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    RunIdentity gone = identity(QStringLiteral("weg"));
    gone.processId = deadProcessId();
    RunIdentity elsewhere = gone;
    elsewhere.station = QStringLiteral("eine-andere-station");
    const RunIdentity alive = identity(QStringLiteral("läuft"));
    const auto goneId = store.openRecord(gone, QDateTime::currentDateTimeUtc(), &error);
    const auto elsewhereId = store.openRecord(elsewhere, QDateTime::currentDateTimeUtc(), &error);
    const auto aliveId = store.openRecord(alive, QDateTime::currentDateTimeUtc(), &error);
    QVERIFY(goneId && elsewhereId && aliveId);
    QVERIFY(store.noteWordsBefore(*goneId, someWords(9), &error));

    QCOMPARE(store.settleAbandoned(&error), 1);
    const std::optional<RunRecord> r = store.record(*goneId, &error);
    QCOMPARE(r->state, RecordState::Interrupted);
    QCOMPARE(r->result, QStringLiteral("interrupted"));
    QCOMPARE(r->wordsBefore, someWords(9));
    // A process of another station cannot be asked; a live one is running.
    QCOMPARE(store.record(*elsewhereId, &error)->state, RecordState::Incomplete);
    QCOMPARE(store.record(*aliveId, &error)->state, RecordState::Incomplete);
    QCOMPARE(store.settleAbandoned(&error), 0);
}

void TestRecordStore::namesAnUnreachableServer()
{
    // A port nobody listens on: refused at once.
    QString error;
    RecordStore store;
    QVERIFY(!store.open(targetOf(QStringLiteral("postgresql://linie@127.0.0.1:1/verlauf")), &error));
    QVERIFY2(error.contains(QLatin1String("nicht erreichbar")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("postgresql://linie@127.0.0.1:1/verlauf")), qPrintable(error));
    QVERIFY(!store.isOpen());
}

void TestRecordStore::takesOnlyARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("link to a file") << "link"
                                    << "keine gewöhnliche Datei";
    QTest::newRow("fifo") << "fifo"
                          << "keine gewöhnliche Datei";
    QTest::newRow("folder") << "folder"
                            << "keine gewöhnliche Datei";
    QTest::newRow("missing folder") << "missing"
                                    << "besteht nicht";
}

// A history file is the program's own: a link, a FIFO, a device or a folder
// under its name is refused before SQLite opens it (nothing is written beside
// it), and a new file goes only into a folder that is there.
void TestRecordStore::takesOnlyARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString decoy = dir.filePath(QStringLiteral("decoy.txt"));
    QFile d(decoy);
    QVERIFY(d.open(QIODevice::WriteOnly));
    d.write("not a database\n");
    d.close();
    QString path = dir.filePath(QStringLiteral("history.sqlite"));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(decoy, path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        path = dir.filePath(QStringLiteral("not-there/history.sqlite"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QString error;
    RecordStore store;
    QVERIFY(!store.open(targetOf(path), &error));
    QVERIFY2(error.contains(cause), qPrintable(error));
    QVERIFY(!store.isOpen());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QVERIFY(d.open(QIODevice::ReadOnly));
    QCOMPARE(d.readAll(), QByteArray("not a database\n"));
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "test_record_store.moc"

void TestRecordStore::handsOutEverySerialOnce()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    QString error;
    RecordStore a;
    RecordStore b; // a second station on the same history
    QVERIFY2(a.open(targetOf(db.url()), &error), qPrintable(error));
    QVERIFY2(b.open(targetOf(db.url()), &error), qPrintable(error));
    QCOMPARE(a.nextSerial(QStringLiteral("SN-2026-00009"), &error), QStringLiteral("SN-2026-00009"));
    QCOMPARE(b.nextSerial(QStringLiteral("SN-2026-00009"), &error), QStringLiteral("SN-2026-00010"));
    QCOMPARE(a.nextSerial(QStringLiteral("SN-2026-00001"), &error), QStringLiteral("SN-2026-00011"));
    // A start beyond the numbers handed out moves the series on.
    QCOMPARE(b.nextSerial(QStringLiteral("SN-2026-00100"), &error), QStringLiteral("SN-2026-00100"));
    QCOMPARE(a.nextSerial(QStringLiteral("SN-2026-00001"), &error), QStringLiteral("SN-2026-00101"));
    // Another width or prefix is another series.
    QCOMPARE(a.nextSerial(QStringLiteral("SN-2026-1"), &error), QStringLiteral("SN-2026-1"));
    QCOMPARE(a.nextSerial(QStringLiteral("7"), &error), QStringLiteral("7"));
    QCOMPARE(a.nextSerial(QStringLiteral("9"), &error), QStringLiteral("9"));
    // Restarted: the series goes on.
    a.close();
    RecordStore again;
    QVERIFY2(again.open(targetOf(db.url()), &error), qPrintable(error));
    QCOMPARE(again.nextSerial(QStringLiteral("SN-2026-00001"), &error), QStringLiteral("SN-2026-00102"));
    // No digits to count with, or none left.
    QVERIFY(!again.nextSerial(QStringLiteral("SN-A"), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!again.nextSerial(QStringLiteral("8"), &error)); // 9 was the last of one digit
    QVERIFY(!error.isEmpty());
}

void TestRecordStore::knowsAUnitsEarlierAttempts()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    QString error;
    RecordStore store;
    QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
    auto run = [&](const QString& unit, const QString& command, bool written, const QString& result) {
        RunIdentity who = identity(unit, command);
        who.attempt = 2;
        who.workOrder = QStringLiteral("FA-7");
        const std::optional<qint64> id = store.openRecord(who, QDateTime::currentDateTimeUtc(), &error);
        QVERIFY2(id, qPrintable(error));
        RunEnding end;
        end.result = result;
        if (written)
            end.wordsWritten = someWords(1);
        QVERIFY2(store.completeRecord(*id, end, QDateTime::currentDateTimeUtc(), &error), qPrintable(error));
        const std::optional<RunRecord> r = store.record(*id, &error);
        QVERIFY(r);
        QCOMPARE(r->identity.attempt, 2);
        QCOMPARE(r->identity.workOrder, QStringLiteral("FA-7"));
    };
    QCOMPARE(store.unitPast(QStringLiteral("SN-1"), &error)->writes, 0);
    run(QStringLiteral("SN-1"), QStringLiteral("read"), false, QStringLiteral("ok"));
    run(QStringLiteral("SN-1"), QStringLiteral("station"), false, QStringLiteral("meter_silent"));
    run(QStringLiteral("SN-1"), QStringLiteral("calibrate"), true, QStringLiteral("ok"));
    std::optional<RecordStore::UnitPast> past = store.unitPast(QStringLiteral("SN-1"), &error);
    QCOMPARE(past->writes, 0); // nothing that programmed the unit
    run(QStringLiteral("SN-1"), QStringLiteral("station"), true, QStringLiteral("differences"));
    past = store.unitPast(QStringLiteral("SN-1"), &error);
    QCOMPARE(past->writes, 1);
    QVERIFY(!past->passed);
    run(QStringLiteral("SN-1"), QStringLiteral("write"), true, QStringLiteral("ok"));
    past = store.unitPast(QStringLiteral("SN-1"), &error);
    QCOMPARE(past->writes, 2);
    QVERIFY(past->passed);
    QCOMPARE(store.unitPast(QStringLiteral("SN-10"), &error)->writes, 0);
}
