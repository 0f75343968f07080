#pragma once

#include "records/yield.h"

#include <QJsonObject>
#include <QString>

class QTextStream;
struct CliOptions;

// The schema name of the yield command's JSON (docs/result.schema.json).
inline constexpr const char* YieldSchema = "qmz4824-yield/1";

// The yield command: the figures of the history's programming runs that the
// options take (--since, --until, --station, --order), grouped by --by, as a
// table for people, as JSON or as CSV. Returns the exit code: 0, or that of
// record_failed when the database cannot be read (the message on `err`, with
// --json also the result object on `out`).
int runYieldCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

// The report as the JSON object of schema "qmz4824-yield/1"; the filter is
// echoed, the causes carry their words in the reader's language.
QJsonObject yieldJson(const YieldReport& report, const YieldFilter& filter);
// The report as a table with German headings: a line per group, the total,
// and the causes of the failed runs, most frequent first.
QString yieldTable(const YieldReport& report, YieldGrouping by);
// The report as CSV (comma, CRLF): the groups, then the total.
QString yieldCsv(const YieldReport& report, YieldGrouping by);
