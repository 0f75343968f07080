// The yield of the history, counted by the database: aggregates over the
// runs that reached their unit, so it takes one pass over the window's
// records, however many there are.
#include "records/yield.h"

#include "records/logging.h"
#include "records/programming_runs.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <array>

namespace {

struct GroupingEntry {
    YieldGrouping grouping;
    const char* name;
};

constexpr std::array<GroupingEntry, 5> Groupings{{
    {YieldGrouping::Hour, "hour"},
    {YieldGrouping::Day, "day"},
    {YieldGrouping::Station, "station"},
    {YieldGrouping::Port, "port"},
    {YieldGrouping::Cause, "cause"},
}};

// The figures' columns, in the order of YieldFigures; the views of schema
// version 5 count with the same expressions. A run is a first attempt when
// its attempt is 1 or it has no serial; failed is neither ok nor interrupted
// (a run without a result too).
const char* FigureColumns = "COUNT(*), "
                            "SUM(CASE WHEN result = 'ok' THEN 1 ELSE 0 END), "
                            "SUM(CASE WHEN COALESCE(result, '') NOT IN ('ok', 'interrupted') THEN 1 ELSE 0 END), "
                            "SUM(CASE WHEN result = 'interrupted' THEN 1 ELSE 0 END), "
                            "SUM(CASE WHEN attempt <= 1 OR COALESCE(unit, '') = '' THEN 1 ELSE 0 END), "
                            "SUM(CASE WHEN (attempt <= 1 OR COALESCE(unit, '') = '') AND result = 'ok' "
                            "THEN 1 ELSE 0 END), "
                            "SUM(CASE WHEN attempt > 1 AND COALESCE(unit, '') <> '' THEN 1 ELSE 0 END)";

YieldFigures figuresOf(const QSqlQuery& q, int first)
{
    YieldFigures f;
    int c = first;
    f.units = q.value(c++).toLongLong();
    f.passed = q.value(c++).toLongLong();
    f.failed = q.value(c++).toLongLong();
    f.interrupted = q.value(c++).toLongLong();
    f.firstPassUnits = q.value(c++).toLongLong();
    f.firstPassPassed = q.value(c++).toLongLong();
    f.retests = q.value(c++).toLongLong();
    return f;
}

// A part of a statement and the values of its placeholders.
struct Sql {
    QString text;
    QVariantList values;
};

// The time as the store keeps it (ISO text, UTC with milliseconds); the
// text compares with the text of SQLite and with PostgreSQL's timestamptz.
QString storedTime(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

Sql whereOf(const YieldFilter& f)
{
    Sql w{QStringLiteral(" WHERE ") + QLatin1String(UnitRunCondition), {}};
    if (f.since.isValid()) {
        w.text += QStringLiteral(" AND started >= ?");
        w.values << storedTime(f.since);
    }
    if (f.until.isValid()) {
        w.text += QStringLiteral(" AND started < ?");
        w.values << storedTime(f.until);
    }
    if (!f.station.isEmpty()) {
        w.text += QStringLiteral(" AND station = ?");
        w.values << f.station;
    }
    if (!f.workOrder.isEmpty()) {
        w.text += QStringLiteral(" AND work_order = ?");
        w.values << f.workOrder;
    }
    return w;
}

// The zone of this computer as PostgreSQL names it; UTC when it has no name.
QString localZoneName()
{
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_+/-]*$"));
    return name.match(id).hasMatch() ? id : QStringLiteral("UTC");
}

// The group's key as text: hours as ISO UTC, days as the local date.
Sql keyOf(YieldGrouping by, bool postgres)
{
    switch (by) {
    case YieldGrouping::Hour:
        return {postgres ? QStringLiteral("to_char(started AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:00:00\"Z\"')")
                         : QStringLiteral("strftime('%Y-%m-%dT%H:00:00Z', started)"),
                {}};
    case YieldGrouping::Day:
        if (postgres)
            return {QStringLiteral("to_char(started AT TIME ZONE ?, 'YYYY-MM-DD')"), {localZoneName()}};
        return {QStringLiteral("date(started, 'localtime')"), {}};
    case YieldGrouping::Station:
        return {QStringLiteral("station"), {}};
    case YieldGrouping::Port:
        return {QStringLiteral("port"), {}};
    case YieldGrouping::Cause:
        return {QStringLiteral("COALESCE(message_code, '')"), {}};
    case YieldGrouping::None:
        break;
    }
    return {};
}

bool run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

QString yieldGroupingName(YieldGrouping grouping)
{
    for (const GroupingEntry& e : Groupings)
        if (e.grouping == grouping)
            return QLatin1String(e.name);
    return QString();
}

std::optional<YieldGrouping> yieldGroupingNamed(const QString& name)
{
    for (const GroupingEntry& e : Groupings)
        if (name == QLatin1String(e.name))
            return e.grouping;
    return std::nullopt;
}

std::optional<double> YieldFigures::firstPassYield() const
{
    if (firstPassUnits <= 0)
        return std::nullopt;
    return double(firstPassPassed) / double(firstPassUnits);
}

std::optional<YieldReport> RecordStore::yield(const YieldFilter& filter, QString* error)
{
    const bool postgres = target_.kind == DatabaseTarget::Kind::Postgres;
    const Sql where = whereOf(filter);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    const auto failed = [&] {
        fail(QCoreApplication::translate("RecordStore", "Die Ausbeute kann nicht aus dem Verlauf gelesen werden"),
             q.lastError().text(), error);
        return std::nullopt;
    };
    YieldReport report;
    if (!run(q, QStringLiteral("SELECT %1 FROM runs").arg(QLatin1String(FigureColumns)) + where.text, where.values)
        || !q.next())
        return failed();
    report.total = figuresOf(q, 0);

    if (filter.by != YieldGrouping::None) {
        const Sql key = keyOf(filter.by, postgres);
        if (!run(q,
                 QStringLiteral("SELECT %1, %2 FROM runs").arg(key.text, QLatin1String(FigureColumns)) + where.text
                     + QStringLiteral(" GROUP BY 1"),
                 key.values + where.values))
            return failed();
        while (q.next()) {
            YieldRow row;
            row.key = q.value(0).toString();
            row.figures = figuresOf(q, 1);
            if (filter.by == YieldGrouping::Hour)
                row.start = QDateTime::fromString(row.key, Qt::ISODate).toUTC();
            else if (filter.by == YieldGrouping::Day)
                row.start = QDate::fromString(row.key, Qt::ISODate).startOfDay();
            report.rows.append(row);
        }
        // Sorted here, so that both databases give one order whatever
        // their collation.
        if (filter.by == YieldGrouping::Cause)
            std::sort(report.rows.begin(), report.rows.end(), [](const YieldRow& a, const YieldRow& b) {
                if (a.figures.failed != b.figures.failed)
                    return a.figures.failed > b.figures.failed;
                if (a.figures.units != b.figures.units)
                    return a.figures.units > b.figures.units;
                return a.key < b.key;
            });
        else
            std::sort(report.rows.begin(), report.rows.end(),
                      [](const YieldRow& a, const YieldRow& b) { return a.key < b.key; });
    }

    if (!run(q,
             QStringLiteral("SELECT COALESCE(message_code, ''), COUNT(*) FROM runs") + where.text
                 + QStringLiteral(" AND COALESCE(result, '') NOT IN ('ok', 'interrupted') GROUP BY 1"),
             where.values))
        return failed();
    while (q.next())
        report.causes.append({q.value(0).toString(), q.value(1).toLongLong()});
    std::sort(report.causes.begin(), report.causes.end(), [](const YieldCause& a, const YieldCause& b) {
        return a.failed != b.failed ? a.failed > b.failed : a.code < b.code;
    });
    qCDebug(lcRecords) << "yield of" << report.total.units << "unit runs," << report.rows.size() << "groups";
    return report;
}
