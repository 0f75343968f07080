/*
 * Turns a yield report from the record store into the yield command's three outputs: a JSON
 * object, a fixed-width table and CSV. runYieldCommand builds the filter from the options, opens
 * the database named by --db or the configured URL, asks the store for the report, and picks one
 * writer: JSON before CSV before the table. Each writer walks the report's rows in the order the
 * store gave them and ends with the total. The helpers in the anonymous namespace format times,
 * figures and cells for the writers. If any step of reaching the database fails, the command gives
 * the record_failed result instead of a report.
 */
#include "cli/cli_yield.h"

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "presentation/record_texts.h"
#include "presentation/shown_text.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// Invalid times, such as an open end of the filter, become JSON null. Valid ones are written in
// UTC with milliseconds and a trailing "Z", whatever the local zone.
QJsonValue timeValue(const QDateTime& t)
{
    if (!t.isValid())
        return QJsonValue::Null;
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Empty text becomes null rather than an empty string.
QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Writes the same eight fields into the total and into each group, so both have one shape.
// firstPassYield is null when YieldFigures::firstPassYield() gives no value.
void putFigures(QJsonObject& o, const YieldFigures& f)
{
    o.insert(QStringLiteral("units"), f.units);
    o.insert(QStringLiteral("passed"), f.passed);
    o.insert(QStringLiteral("failed"), f.failed);
    o.insert(QStringLiteral("interrupted"), f.interrupted);
    o.insert(QStringLiteral("firstPassUnits"), f.firstPassUnits);
    o.insert(QStringLiteral("firstPassPassed"), f.firstPassPassed);
    const std::optional<double> fpy = f.firstPassYield();
    o.insert(QStringLiteral("firstPassYield"), fpy ? QJsonValue(*fpy) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("retests"), f.retests);
}

// The first-pass yield in percent with one decimal; "–" without a first attempt.
QString percent(const YieldFigures& f)
{
    // For example, a yield of 0.875 prints as "87.5 %".
    const std::optional<double> fpy = f.firstPassYield();
    return fpy ? QStringLiteral("%1 %").arg(*fpy * 100.0, 0, 'f', 1) : QString::fromUtf8("–");
}

// The group as people read it: hours and days in local time, causes in words.
QString shownKey(const YieldRow& row, YieldGrouping by)
{
    // Day, Station and Port keys are shown as the store gave them. Only hours are rebuilt from the
    // row's start, in local time, and causes are turned from their code into words.
    switch (by) {
    case YieldGrouping::Hour:
        return row.start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case YieldGrouping::Cause:
        return recordCauseText(row.key);
    default:
        return row.key;
    }
}

const char* keyHeading(YieldGrouping by)
{
    // None, and any value not listed in the switch, falls through to the heading for the whole
    // period.
    switch (by) {
    case YieldGrouping::Hour:
        return QT_TRANSLATE_NOOP("CliYield", "Stunde");
    case YieldGrouping::Day:
        return QT_TRANSLATE_NOOP("CliYield", "Tag");
    case YieldGrouping::Station:
        return QT_TRANSLATE_NOOP("CliYield", "Station");
    case YieldGrouping::Port:
        return QT_TRANSLATE_NOOP("CliYield", "Schnittstelle");
    case YieldGrouping::Cause:
        return QT_TRANSLATE_NOOP("CliYield", "Ursache");
    case YieldGrouping::None:
        break;
    }
    return QT_TRANSLATE_NOOP("CliYield", "Zeitraum");
}

QString cell(const QString& text, int width, bool right)
{
    // Passes the text through shownText with the column's width, then pads it to that width. The
    // number columns are right-aligned so their last digits line up.
    const QString t = shownText(text, width);
    return right ? t.rightJustified(width) : t.leftJustified(width);
}

QString csvText(QString text)
{
    // A cell starting with =, +, -, @, tab or carriage return gets a leading apostrophe, so
    // spreadsheet programs take it as text rather than a formula. The value is then quoted and
    // inner quotes are doubled: a"b becomes "a""b".
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString csvLine(const QString& kind, const QString& key, const YieldFigures& f)
{
    // Only the key is quoted; the kind and the numbers are written bare. The yield has four
    // decimals (0.875 gives 0.8750) and is an empty field when there is no first attempt. Each
    // line ends in CRLF.
    const std::optional<double> fpy = f.firstPassYield();
    return QStringList{kind,
                       csvText(key),
                       QString::number(f.units),
                       QString::number(f.passed),
                       QString::number(f.failed),
                       QString::number(f.interrupted),
                       QString::number(f.firstPassUnits),
                       QString::number(f.firstPassPassed),
                       fpy ? QString::number(*fpy, 'f', 4) : QString(),
                       QString::number(f.retests)}
               .join(QLatin1Char(','))
           + QStringLiteral("\r\n");
}

} // namespace

QJsonObject yieldJson(const YieldReport& report, const YieldFilter& filter)
{
    QJsonObject o;
    o.insert(QStringLiteral("schema"), QLatin1String(YieldSchema));
    o.insert(QStringLiteral("command"), commandName(CliCommand::Yield));
    // "by" is null when the grouping's name is empty. The filter's bounds, station and order are
    // echoed the same way, as null when not set.
    o.insert(QStringLiteral("by"), textOrNull(yieldGroupingName(filter.by)));
    o.insert(QStringLiteral("since"), timeValue(filter.since));
    o.insert(QStringLiteral("until"), timeValue(filter.until));
    o.insert(QStringLiteral("station"), textOrNull(filter.station));
    o.insert(QStringLiteral("order"), textOrNull(filter.workOrder));
    QJsonObject total;
    putFigures(total, report.total);
    o.insert(QStringLiteral("total"), total);
    QJsonArray groups;
    for (const YieldRow& row : report.rows) {
        QJsonObject g{{QStringLiteral("key"), row.key}};
        // Only groups with a valid start, the time groups, carry "start". Cause groups also get
        // their words in "text" next to the code that serves as their key.
        if (row.start.isValid())
            g.insert(QStringLiteral("start"), timeValue(row.start));
        if (filter.by == YieldGrouping::Cause)
            g.insert(QStringLiteral("text"), recordCauseText(row.key));
        putFigures(g, row.figures);
        groups.append(g);
    }
    o.insert(QStringLiteral("groups"), groups);
    QJsonArray causes;
    // Causes keep the store's order. Each gives its code, its words and its count of failed runs.
    for (const YieldCause& c : report.causes)
        causes.append(QJsonObject{{QStringLiteral("code"), c.code},
                                  {QStringLiteral("text"), recordCauseText(c.code)},
                                  {QStringLiteral("failed"), c.failed}});
    o.insert(QStringLiteral("causes"), causes);
    return o;
}

QString yieldTable(const YieldReport& report, YieldGrouping by)
{
    struct Column {
        const char* heading;
        int width;
    };
    // Causes are shown in words, so their column is 34 characters wide instead of 18.
    const int keyWidth = by == YieldGrouping::Cause ? 34 : 18;
    // Columns pair by index with the seven values the line lambda builds. A new figure needs an
    // entry at the same place in both lists. Headings are only marked for translation here; they
    // are translated when the head line is written.
    const Column columns[] = {
        {keyHeading(by), keyWidth},
        {QT_TRANSLATE_NOOP("CliYield", "Geräte"), 7},
        {QT_TRANSLATE_NOOP("CliYield", "bestanden"), 9},
        {QT_TRANSLATE_NOOP("CliYield", "fehlgeschl."), 11},
        {QT_TRANSLATE_NOOP("CliYield", "unterbr."), 8},
        {QT_TRANSLATE_NOOP("CliYield", "1. Durchlauf"), 12},
        {QT_TRANSLATE_NOOP("CliYield", "Wiederh."), 8},
    };
    QString out;
    QTextStream s(&out);
    const auto line = [&](const QString& key, const YieldFigures& f) {
        const QStringList values{key,
                                 QString::number(f.units),
                                 QString::number(f.passed),
                                 QString::number(f.failed),
                                 QString::number(f.interrupted),
                                 percent(f),
                                 QString::number(f.retests)};
        QStringList cells;
        for (int i = 0; i < values.size(); ++i)
            cells << cell(values.at(i), columns[i].width, i > 0);
        s << cells.join(QLatin1Char(' ')).trimmed() << '\n';
    };
    QStringList head;
    for (int i = 0; i < int(std::size(columns)); ++i)
        head << cell(QCoreApplication::translate("CliYield", columns[i].heading), columns[i].width, i > 0);
    s << head.join(QLatin1Char(' ')).trimmed() << '\n';
    for (const YieldRow& row : report.rows)
        line(shownKey(row, by), row.figures);
    // The total comes after every group, under the word "gesamt".
    line(QCoreApplication::translate("CliYield", "gesamt"), report.total);
    // The block of causes is left out when the report lists none. Each count is right-aligned in
    // seven characters.
    if (!report.causes.isEmpty()) {
        s << '\n' << QCoreApplication::translate("CliYield", "Ursachen der Fehlschläge:") << '\n';
        for (const YieldCause& c : report.causes)
            s << QString::number(c.failed).rightJustified(7) << "  " << escapedText(recordCauseText(c.code)) << '\n';
    }
    return out;
}

QString yieldCsv(const YieldReport& report, YieldGrouping by)
{
    // The header names the ten fields in the order csvLine writes them. Group lines use the
    // grouping's name as their kind; the last line has kind "total" and an empty key.
    QString out = QStringLiteral("kind,key,units,passed,failed,interrupted,first_pass_units,first_pass_passed,"
                                 "first_pass_yield,retests\r\n");
    for (const YieldRow& row : report.rows)
        out += csvLine(yieldGroupingName(by), row.key, row.figures);
    out += csvLine(QStringLiteral("total"), QString(), report.total);
    return out;
}

int runYieldCommand(const CliOptions& options, QTextStream& out, QTextStream& err)
{
    YieldFilter filter;
    filter.since = options.since;
    filter.until = options.until;
    filter.station = options.station;
    filter.workOrder = options.workOrder;
    // An unknown or missing --by gives no grouping.
    filter.by = yieldGroupingNamed(options.by).value_or(YieldGrouping::None);

    // --db takes precedence over the configured URL. `error` is filled by whichever step fails:
    // parsing the URL, opening the store, or the query. A URL that does not parse skips the other
    // two steps.
    const QString url = options.db.isEmpty() ? configuredDatabaseUrl() : options.db;
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, &error);
    RecordStore store;
    std::optional<YieldReport> report;
    if (target && store.open(*target, &error))
        report = store.yield(filter, &error);
    // Any failure gives record_failed with the hint about --db. With --json the result object also
    // goes to `out`; the message always goes to `err`.
    if (!report) {
        CliResult failure;
        failure.command = commandName(CliCommand::Yield);
        failure.outcome = CliOutcome::RecordFailed;
        failure.message = error;
        failure.hint = QCoreApplication::translate(
            "CliHistory", "Bitte Verbindung und Zugang zur Datenbank prüfen (--db, QMZ4824_DB).");
        if (options.json)
            out << QString::fromUtf8(QJsonDocument(resultJson(failure)).toJson(QJsonDocument::Indented));
        out.flush();
        err << errorText(failure);
        err.flush();
        return exitCode(failure);
    }
    // --json takes precedence over --csv, and the table is the default. Success always returns 0,
    // even for a report with no rows.
    if (options.json)
        out << QString::fromUtf8(QJsonDocument(yieldJson(*report, filter)).toJson(QJsonDocument::Indented));
    else if (options.csv)
        out << yieldCsv(*report, filter.by);
    else
        out << yieldTable(*report, filter.by);
    out.flush();
    return 0;
}
