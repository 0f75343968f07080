#pragma once

#include "records/run_record.h"

#include <QList>
#include <QString>

class QTextStream;
struct CliOptions;

// The history command: the records of the history database that match the
// options (--unit, --since, --station, --result, --limit), newest first, as a
// table for the terminal, as JSON (an array of records) or as CSV. Returns
// the exit code: 0, or that of record_failed when the database cannot be
// read (the message on `err`, with --json also the result object on `out`).
int runHistoryCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

// The records as a table of short columns for the terminal (German headings).
QString historyTable(const QList<RunRecord>& records);
// The records as CSV (RFC 4180, comma, CRLF), one line per record with the
// words as 16 numbers separated by blanks. A text cell that a spreadsheet
// would take for a formula (starting with = + - @, tab or carriage return)
// is prefixed with an apostrophe.
QString historyCsv(const QList<RunRecord>& records);
