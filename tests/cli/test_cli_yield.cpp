// The yield command and the schema's views on a hand-made history, on SQLite
// and on PostgreSQL: the figures per station, hour, day and cause, the
// filters, the JSON against docs/result.schema.json, and the views' figures
// against the command's.
#include "cli/cli_options.h"
#include "cli/cli_yield.h"
#include "database_fixture.h"
#include "records/record_store.h"
#include "schema_validator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <map>

namespace {

// One run of the hand-made history.
struct Run {
    const char* station;
    const char* port;
    const char* unit;
    int attempt;
    const char* command;
    bool written; // a write began
    const char* result;
    const char* code;
    int minute; // started this many minutes after 2026-03-02 08:00 UTC
    const char* order;
    bool completed = true;
};

const QDateTime Base(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);

// clang-format off
const Run History[] = {
    // station port    unit    att command        written result          code                 min  order
    {"L1", "COM1", "SN-1", 1, "station",     true,  "ok",              "run_succeeded",      0,   "FA-1"},
    {"L1", "COM1", "SN-2", 1, "station",     true,  "differences",     "read_back_differs",  10,  "FA-1"},
    {"L1", "COM2", "SN-2", 2, "station",     true,  "ok",              "run_succeeded",      20,  "FA-1"},
    {"L1", "COM2", "SN-3", 1, "station",     true,  "transfer_failed", "transfer_failed",    30,  "FA-1"},
    {"L1", "COM1", "SN-3", 2, "station",     true,  "transfer_failed", "transfer_failed",    70,  "FA-1"},
    {"L1", "COM1", "SN-3", 3, "station",     true,  "interrupted",     "interrupted",        80,  "FA-1"},
    {"L2", "COM1", "SN-4", 1, "write",       true,  "ok",              "run_succeeded",      15,  "FA-1"},
    {"L2", "COM1", "",     1, "parametrize", true,  "ok",              "run_succeeded",      75,  "FA-2"},
    {"L2", "COM1", "",     1, "parametrize", true,  "differences",     "read_back_differs",  85,  "FA-2"},
    {"L2", "COM1", "SN-5", 1, "station",     true,  "interrupted",     "interrupted",        90,  "FA-2"},
    {"L2", "COM1", "SN-7", 1, "write",       true,  "",                "",                   105, "FA-2"},
    // Not counted: no write began, no programming, still under way.
    {"L2", "COM1", "SN-6", 1, "station",     false, "meter_silent",    "meter_silent",       95,  "FA-2"},
    {"L2", "COM1", "SN-4", 1, "calibrate",   true,  "ok",              "run_succeeded",      100, "FA-2"},
    {"L1", "COM1", "SN-8", 1, "station",     false, "",                "",                   110, "FA-1", false},
};
// clang-format on

bool makeHistory(const QString& url, QString* error)
{
    RecordStore store;
    if (!store.open(targetOf(url), error))
        return false;
    for (const Run& run : History) {
        RunIdentity who = processIdentity();
        who.station = QString::fromLatin1(run.station);
        who.port = QString::fromLatin1(run.port);
        who.unit = QString::fromLatin1(run.unit);
        who.attempt = run.attempt;
        who.command = QString::fromLatin1(run.command);
        who.workOrder = QString::fromLatin1(run.order);
        who.toolVersion = QStringLiteral("0.4");
        const QDateTime started = Base.addSecs(run.minute * 60);
        const std::optional<qint64> id = store.openRecord(who, started, error);
        if (!id)
            return false;
        if (!run.completed)
            continue;
        RunEnding end;
        end.result = QString::fromLatin1(run.result);
        end.messageCode = QString::fromLatin1(run.code);
        if (end.result == QLatin1String("interrupted"))
            end.state = RecordState::Interrupted;
        if (run.written)
            end.wordsWritten = ParameterWords{};
        if (!store.completeRecord(*id, end, started.addSecs(40), error))
            return false;
    }
    return true;
}

struct Output {
    int code = -1;
    QString text;
};

Output yield(const QString& url, const QStringList& args)
{
    const CliParse p = parseCommand(QStringList{QStringLiteral("yield"), QStringLiteral("--db"), url} + args);
    if (!p.options)
        return {-1, p.error};
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = runYieldCommand(*p.options, o, e);
    return {code, out + err};
}

QJsonObject yieldJsonOf(const QString& url, const QStringList& args)
{
    const Output o = yield(url, args + QStringList{QStringLiteral("--json")});
    if (o.code != 0)
        qWarning().noquote() << o.text;
    return QJsonDocument::fromJson(o.text.toUtf8()).object();
}

// The figures of a JSON group or total as a list, in the order of YieldFigures.
QList<qint64> figures(const QJsonObject& o)
{
    QList<qint64> f;
    for (const char* key : {"units", "passed", "failed", "interrupted", "firstPassUnits", "firstPassPassed", "retests"})
        f << o.value(QLatin1String(key)).toInteger(-1);
    return f;
}

QList<qint64> figures(const YieldFigures& y)
{
    return {y.units, y.passed, y.failed, y.interrupted, y.firstPassUnits, y.firstPassPassed, y.retests};
}

using Figures = QList<qint64>;

// Reads the database directly, as a dashboard would.
class RawDatabase {
public:
    explicit RawDatabase(const QString& url)
    {
        const DatabaseTarget t = targetOf(url);
        QSqlDatabase db = QSqlDatabase::addDatabase(
            t.kind == DatabaseTarget::Kind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
        db.setDatabaseName(t.kind == DatabaseTarget::Kind::Sqlite ? t.path : t.database);
        db.setHostName(t.host);
        db.setPort(t.port);
        db.setUserName(t.user);
        db.open();
    }
    ~RawDatabase() { QSqlDatabase::removeDatabase(name_); }
    QSqlQuery query(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_));
        if (!q.exec(sql))
            qWarning().noquote() << q.lastError().text();
        return q;
    }

private:
    QString name_ = QStringLiteral("raw");
};

QDateTime timeOf(const QVariant& v)
{
    return (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime()
                                                      : QDateTime::fromString(v.toString(), Qt::ISODate))
        .toUTC();
}

} // namespace

class TestCliYield : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("QMZ4824_DB", QByteArray());
        QStandardPaths::setTestModeEnabled(true);
    }

    void countsEachStationsUnits_data() { backends(); }
    // The units, passed, failed, interrupted, first-pass yield and retests
    // of each station, and of the whole history; the runs that never began
    // a write, a calibration and a run under way are no units.
    void countsEachStationsUnits()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        QString error;
        QVERIFY2(makeHistory(db.url(), &error), qPrintable(error));

        const QJsonObject o = yieldJsonOf(db.url(), {"--by", "station"});
        QCOMPARE(o.value("schema").toString(), QStringLiteral("qmz4824-yield/1"));
        QCOMPARE(o.value("by").toString(), QStringLiteral("station"));
        const QJsonArray groups = o.value("groups").toArray();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).toObject().value("key").toString(), QStringLiteral("L1"));
        QCOMPARE(groups.at(1).toObject().value("key").toString(), QStringLiteral("L2"));
        //                                        units passed failed interr. 1st 1st-ok retests
        QCOMPARE(figures(groups.at(0).toObject()), Figures({6, 2, 3, 1, 3, 1, 3}));
        QCOMPARE(figures(groups.at(1).toObject()), Figures({5, 2, 2, 1, 5, 2, 0}));
        QCOMPARE(figures(o.value("total").toObject()), Figures({11, 4, 5, 2, 8, 3, 3}));
        QCOMPARE(groups.at(0).toObject().value("firstPassYield").toDouble(), 1.0 / 3.0);
        QCOMPARE(groups.at(1).toObject().value("firstPassYield").toDouble(), 0.4);
        QCOMPARE(o.value("total").toObject().value("firstPassYield").toDouble(), 3.0 / 8.0);

        // The causes of the failed runs, the most frequent first; a record
        // without a code is a cause of its own.
        const QJsonArray causes = o.value("causes").toArray();
        QCOMPARE(causes.size(), 3);
        QCOMPARE(causes.at(0).toObject().value("code").toString(), QStringLiteral("read_back_differs"));
        QCOMPARE(causes.at(0).toObject().value("failed").toInt(), 2);
        QCOMPARE(causes.at(0).toObject().value("text").toString(),
                 QString::fromUtf8("Zurückgelesen weicht vom Geschriebenen ab"));
        QCOMPARE(causes.at(1).toObject().value("code").toString(), QStringLiteral("transfer_failed"));
        QCOMPARE(causes.at(1).toObject().value("failed").toInt(), 2);
        QCOMPARE(causes.at(2).toObject().value("code").toString(), QString());
        QCOMPARE(causes.at(2).toObject().value("failed").toInt(), 1);
    }

    void groupsByHourPortAndCause_data() { backends(); }
    void groupsByHourPortAndCause()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        QString error;
        QVERIFY2(makeHistory(db.url(), &error), qPrintable(error));

        QJsonArray groups = yieldJsonOf(db.url(), {"--by", "hour"}).value("groups").toArray();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).toObject().value("key").toString(), QStringLiteral("2026-03-02T08:00:00Z"));
        QCOMPARE(groups.at(0).toObject().value("start").toString(), QStringLiteral("2026-03-02T08:00:00.000Z"));
        QCOMPARE(figures(groups.at(0).toObject()), Figures({5, 3, 2, 0, 4, 2, 1}));
        QCOMPARE(groups.at(1).toObject().value("key").toString(), QStringLiteral("2026-03-02T09:00:00Z"));
        QCOMPARE(figures(groups.at(1).toObject()), Figures({6, 1, 3, 2, 4, 1, 2}));

        groups = yieldJsonOf(db.url(), {"--by", "port"}).value("groups").toArray();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).toObject().value("key").toString(), QStringLiteral("COM1"));
        QCOMPARE(figures(groups.at(0).toObject()), Figures({9, 3, 4, 2, 7, 3, 2}));
        QCOMPARE(figures(groups.at(1).toObject()), Figures({2, 1, 1, 0, 1, 0, 1}));

        // By cause: every unit run under its fact, the most failed first.
        groups = yieldJsonOf(db.url(), {"--by", "cause"}).value("groups").toArray();
        QStringList keys;
        for (const QJsonValue& g : groups)
            keys << g.toObject().value("key").toString();
        QCOMPARE(keys, QStringList({"read_back_differs", "transfer_failed", "", "run_succeeded", "interrupted"}));
        QCOMPARE(groups.at(1).toObject().value("text").toString(), QString::fromUtf8("Übertragung gestört"));
        QCOMPARE(figures(groups.at(3).toObject()), Figures({4, 4, 0, 0, 3, 3, 1}));

        // By day: the local calendar day, as this computer counts it.
        std::map<QString, qint64> expected;
        for (const Run& run : History)
            if (run.written && run.completed && QLatin1String(run.command) != QLatin1String("calibrate"))
                ++expected[Base.addSecs(run.minute * 60).toLocalTime().date().toString(Qt::ISODate)];
        groups = yieldJsonOf(db.url(), {"--by", "day"}).value("groups").toArray();
        std::map<QString, qint64> days;
        for (const QJsonValue& g : groups) {
            const QJsonObject day = g.toObject();
            days[day.value("key").toString()] = day.value("units").toInteger();
            QCOMPARE(QDateTime::fromString(day.value("start").toString(), Qt::ISODateWithMs).toLocalTime().time(),
                     QTime(0, 0));
        }
        QCOMPARE(days, expected);
    }

    void takesTheRunsOfItsFilter_data()
    {
        TestDatabase::addBackendColumns();
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("units");
        for (const char* backend : {"sqlite", "postgresql"}) {
            const auto row = [backend](const char* name, const QStringList& args, qint64 units) {
                QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend) << args << units;
            };
            row("all", {}, 11);
            row("station", {"--station", "L2"}, 5);
            row("order", {"--order", "FA-1"}, 7);
            row("since", {"--since", "2026-03-02T09:00:00Z"}, 6);
            row("until", {"--until", "2026-03-02T09:00:00Z"}, 5);
            // From its first millisecond through the second --until names.
            row("window", {"--since", "2026-03-02T08:15:00Z", "--until", "2026-03-02T09:15:00Z"}, 5);
            row("empty", {"--station", "L3"}, 0);
        }
    }
    void takesTheRunsOfItsFilter()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, args);
        QFETCH(qint64, units);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        QString error;
        QVERIFY2(makeHistory(db.url(), &error), qPrintable(error));
        const QJsonObject o = yieldJsonOf(db.url(), args);
        QCOMPARE(o.value("total").toObject().value("units").toInteger(-1), units);
        if (units == 0)
            QVERIFY(o.value("total").toObject().value("firstPassYield").isNull());
    }

    void viewsGiveTheCommandsFigures_data() { backends(); }
    // What a dashboard reads from the views is what the command says.
    void viewsGiveTheCommandsFigures()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        QString error;
        QVERIFY2(makeHistory(db.url(), &error), qPrintable(error));
        RecordStore store;
        QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
        RawDatabase raw(db.url());
        const QString sums = QStringLiteral(
            "SUM(units), SUM(passed), SUM(failed), SUM(interrupted), SUM(first_pass_units), SUM(first_pass_passed), "
            "SUM(retests) FROM qmz_yield_hourly");
        const auto viewFigures = [](const QSqlQuery& q, int first) {
            Figures f;
            for (int i = first; i < first + 7; ++i)
                f << q.value(i).toLongLong();
            return f;
        };

        YieldFilter filter;
        filter.by = YieldGrouping::Station;
        std::optional<YieldReport> report = store.yield(filter, &error);
        QVERIFY2(report, qPrintable(error));
        QSqlQuery q = raw.query(QStringLiteral("SELECT station, %1 GROUP BY station ORDER BY station").arg(sums));
        for (const YieldRow& row : report->rows) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), row.key);
            QCOMPARE(viewFigures(q, 1), figures(row.figures));
        }
        QVERIFY(!q.next());

        filter.by = YieldGrouping::Hour;
        report = store.yield(filter, &error);
        QVERIFY2(report, qPrintable(error));
        QCOMPARE(report->rows.size(), 2);
        q = raw.query(QStringLiteral("SELECT hour, %1 GROUP BY hour ORDER BY hour").arg(sums));
        for (const YieldRow& row : report->rows) {
            QVERIFY(q.next());
            QCOMPARE(timeOf(q.value(0)), row.start);
            QCOMPARE(viewFigures(q, 1), figures(row.figures));
        }
        QVERIFY(!q.next());

        // Each serial's latest unit run, its attempts and whether one passed.
        q = raw.query(QStringLiteral("SELECT unit, attempts, ever_passed, result, attempt, station, started "
                                     "FROM qmz_unit_latest ORDER BY unit"));
        QStringList units;
        while (q.next()) {
            units << q.value(0).toString();
            if (q.value(0).toString() == QLatin1String("SN-3")) {
                QCOMPARE(q.value(1).toInt(), 3);
                QVERIFY(!q.value(2).toBool());
                QCOMPARE(q.value(3).toString(), QStringLiteral("interrupted"));
                QCOMPARE(q.value(4).toInt(), 3);
                QCOMPARE(timeOf(q.value(6)), Base.addSecs(80 * 60));
            }
            if (q.value(0).toString() == QLatin1String("SN-2")) {
                QCOMPARE(q.value(1).toInt(), 2);
                QVERIFY(q.value(2).toBool());
                QCOMPARE(q.value(3).toString(), QStringLiteral("ok"));
            }
        }
        QCOMPARE(units, QStringList({"SN-1", "SN-2", "SN-3", "SN-4", "SN-5", "SN-7"}));
    }

    // The JSON of every grouping has the schema's shape; the table and the
    // CSV carry the same figures.
    void printsJsonTableAndCsv()
    {
        TestDatabase db;
        QMZ_TEST_DATABASE(db, QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(makeHistory(db.url(), &error), qPrintable(error));
        QList<QByteArray> documents;
        for (const char* by : {"", "hour", "day", "station", "port", "cause"}) {
            QStringList args{"--json", "--since", "2026-03-01"};
            if (*by)
                args << "--by" << by;
            const Output o = yield(db.url(), args);
            QCOMPARE(o.code, 0);
            documents << o.text.toUtf8();
        }
        const std::optional<QStringList> errors = schema_validator::validate(documents, &error);
        QVERIFY2(errors, qPrintable(error));
        for (const QString& e : *errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));

        const Output table = yield(db.url(), {"--by", "station"});
        QCOMPARE(table.code, 0);
        const QStringList lines = table.text.split(QLatin1Char('\n'));
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("Station")), qPrintable(table.text));
        QCOMPARE(lines.at(1).simplified(), QStringLiteral("L1 6 2 3 1 33.3 % 3"));
        QCOMPARE(lines.at(3).simplified(), QStringLiteral("gesamt 11 4 5 2 37.5 % 3"));
        QVERIFY2(table.text.contains(QString::fromUtf8("      2  Übertragung gestört\n")), qPrintable(table.text));
        QVERIFY2(table.text.contains(QString::fromUtf8("      1  ohne Ursache im Verlauf\n")), qPrintable(table.text));

        const Output csv = yield(db.url(), {"--by", "station", "--csv"});
        QCOMPARE(csv.code, 0);
        QCOMPARE(csv.text, QStringLiteral("kind,key,units,passed,failed,interrupted,first_pass_units,"
                                          "first_pass_passed,first_pass_yield,retests\r\n"
                                          "station,\"L1\",6,2,3,1,3,1,0.3333,3\r\n"
                                          "station,\"L2\",5,2,2,1,5,2,0.4000,0\r\n"
                                          "total,\"\",11,4,5,2,8,3,0.3750,3\r\n"));
    }

    // A database that cannot be read: record_failed, with --json its result.
    void anUnreachableDatabaseIsRecordFailed()
    {
        const Output o = yield(QStringLiteral("postgresql://nobody@127.0.0.1:1/qmz"), {"--json"});
        QCOMPARE(o.code, 6);
        QVERIFY2(o.text.contains(QStringLiteral("\"result\": \"record_failed\"")), qPrintable(o.text));
        QVERIFY2(o.text.contains(QStringLiteral("\"command\": \"yield\"")), qPrintable(o.text));
    }

private:
    static void backends()
    {
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }
};

QTEST_GUILESS_MAIN(TestCliYield)
#include "test_cli_yield.moc"
