// Reading the history: the filter as SQL, the records newest first a page at
// a time.
#include "records/record_rows.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace {

// The rows read at once. Neither driver holds more of a read than this
// (Qt's PostgreSQL driver takes a statement's whole result into memory).
constexpr int PageRows = 2000;

// A condition of the WHERE clause with its values.
struct Condition {
    QString sql;
    QVariantList values;
};

bool isPattern(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// The spellings of a character in either letter case; one for anything else.
QString caseVariants(QChar c)
{
    QString variants(c);
    for (const QChar v : {c.toLower(), c.toUpper(), c.toTitleCase()})
        if (!variants.contains(v))
            variants += v;
    return variants;
}

// How a text is matched against a column.
enum class Match {
    Pattern,  // "*" any text, "?" one character; the whole value
    Contains, // the text anywhere in the value; "*" and "?" are plain characters
};

// A column matching a text in any letter case. Neither database folds the
// letter case of every alphabet the same way (SQLite's LIKE and LOWER know
// A-Z only, PostgreSQL's depend on the server's locale), so each letter
// becomes the set of its spellings: a GLOB pattern for SQLite, a regular
// expression for PostgreSQL.
Condition matching(const QString& column, const QString& text, Match match, bool sqlite)
{
    const bool wildcards = match == Match::Pattern;
    QString pattern;
    if (sqlite) {
        if (!wildcards)
            pattern += QLatin1Char('*');
        for (const QChar c : text) {
            if (wildcards && (c == QLatin1Char('*') || c == QLatin1Char('?'))) {
                pattern += c;
                continue;
            }
            const QString variants = caseVariants(c);
            // "*", "?" and "[" stand for themselves inside brackets.
            if (variants.size() > 1 || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
                pattern += QLatin1Char('[') + variants + QLatin1Char(']');
            else
                pattern += c;
        }
        if (!wildcards)
            pattern += QLatin1Char('*');
        return {QStringLiteral("%1 GLOB ?").arg(column), {pattern}};
    }
    const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    if (wildcards)
        pattern += QLatin1Char('^');
    for (const QChar c : text) {
        if (wildcards && c == QLatin1Char('*')) {
            pattern += QLatin1String(".*");
            continue;
        }
        if (wildcards && c == QLatin1Char('?')) {
            pattern += QLatin1Char('.');
            continue;
        }
        const QString variants = caseVariants(c);
        if (variants.size() > 1)
            pattern += QLatin1Char('[') + variants + QLatin1Char(']');
        else if (special.contains(c))
            pattern += QLatin1Char('\\') + c;
        else
            pattern += c;
    }
    if (wildcards)
        pattern += QLatin1Char('$');
    return {QStringLiteral("%1 ~ ?").arg(column), {pattern}};
}

// A name taken exactly, or matched as a pattern when it has one. The exact
// comparison lets the database use its index (of unit).
Condition nameCondition(const QString& column, const QString& name, bool sqlite)
{
    if (isPattern(name))
        return matching(column, name, Match::Pattern, sqlite);
    return {QStringLiteral("%1 = ?").arg(column), {name}};
}

QList<Condition> conditionsOf(const RecordStore::Filter& f, bool sqlite)
{
    QList<Condition> where;
    if (f.id > 0)
        where << Condition{QStringLiteral("id = ?"), {f.id}};
    if (!f.unit.isEmpty())
        where << nameCondition(QStringLiteral("unit"), f.unit, sqlite);
    if (!f.unitPart.isEmpty())
        where << matching(QStringLiteral("unit"), f.unitPart, Match::Contains, sqlite);
    if (f.since.isValid())
        where << Condition{QStringLiteral("started >= ?"), {storedTimeText(f.since)}};
    if (f.until.isValid())
        where << Condition{QStringLiteral("started < ?"), {storedTimeText(f.until)}};
    if (!f.station.isEmpty())
        where << nameCondition(QStringLiteral("station"), f.station, sqlite);
    if (!f.result.isEmpty())
        where << Condition{QStringLiteral("result = ?"), {f.result}};
    return where;
}

} // namespace

bool RecordStore::forEachRecord(const Filter& f, const std::function<bool(const RunRecord&)>& take, QString* error)
{
    const QList<Condition> conditions = conditionsOf(f, target_.kind == DatabaseTarget::Kind::Sqlite);
    QStringList where;
    QVariantList values;
    for (const Condition& c : conditions) {
        where << c.sql;
        values << c.values;
    }
    // Each page starts after the last record of the one before (keyset
    // paging): started, then id, both descending, as the order is.
    QString lastStarted;
    qint64 lastId = 0;
    bool first = true;
    qint64 handed = 0;
    std::vector<RunRecord> page;
    page.reserve(PageRows);
    for (;;) {
        const int want = f.limit > 0 ? int(std::min<qint64>(PageRows, f.limit - handed)) : PageRows;
        if (want <= 0)
            return true;
        QStringList pageWhere = where;
        QVariantList pageValues = values;
        if (!first) {
            pageWhere << QStringLiteral("started <= ? AND (started < ? OR id < ?)");
            pageValues << lastStarted << lastStarted << lastId;
        }
        QString sql = QStringLiteral("SELECT %1 FROM runs").arg(runColumns());
        if (!pageWhere.isEmpty())
            sql += QStringLiteral(" WHERE ") + pageWhere.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY started DESC, id DESC LIMIT %1").arg(want);
        {
            QSqlQuery q(QSqlDatabase::database(connection_, false));
            q.setForwardOnly(true);
            q.prepare(sql);
            for (const QVariant& v : pageValues)
                q.addBindValue(v);
            if (!q.exec())
                return fail(QCoreApplication::translate("RecordStore", "Der Verlauf kann nicht gelesen werden"),
                            q.lastError().text(), error);
            page.clear();
            while (q.next()) {
                page.push_back(runRecordOfRow(q, f.brief));
                // As stored text in UTC: a timestamptz column comes as a
                // time whose own text would carry no zone.
                lastStarted = storedTimeText(page.back().started);
                lastId = page.back().id;
            }
            if (q.lastError().isValid())
                return fail(QCoreApplication::translate("RecordStore", "Der Verlauf kann nicht gelesen werden"),
                            q.lastError().text(), error);
        }
        // The statement is done before the records are handed on: a slow
        // reader of the output keeps no read open on the database.
        for (const RunRecord& r : page) {
            ++handed;
            if (!take(r))
                return true;
        }
        if (int(page.size()) < want)
            return true;
        first = false;
    }
}

std::optional<QList<RunRecord>> RecordStore::records(const Filter& filter, QString* error)
{
    QList<RunRecord> out;
    if (!forEachRecord(
            filter,
            [&out](const RunRecord& r) {
                out.append(r);
                return true;
            },
            error))
        return std::nullopt;
    return out;
}

std::optional<RunRecord> RecordStore::record(qint64 id, QString* error)
{
    Filter filter;
    filter.id = id;
    const std::optional<QList<RunRecord>> found = records(filter, error);
    if (!found)
        return std::nullopt;
    if (found->isEmpty()) {
        fail(QCoreApplication::translate("RecordStore", "Kein Eintrag %1").arg(id),
             QCoreApplication::translate("RecordStore", "die Nummer steht nicht im Verlauf"), error);
        return std::nullopt;
    }
    return found->first();
}
