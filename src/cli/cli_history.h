#pragma once

#include "records/run_record.h"

#include <QDateTime>
#include <QString>

class QTextStream;
struct CliOptions;

// The history command: the records of the history database that match the
// options (--unit, --station: a name or a pattern with * and ?; --since,
// --until, --result, --limit), newest first, as a table for the terminal, as
// JSON (an array of records) or as CSV. The records are written as they are
// read, a page at a time, so the command's memory does not grow with the
// history. Returns the exit code: 0, or that of record_failed when the
// database cannot be read (the message on `err`; with --json also the result
// object on `out` when nothing was written yet). The caller checks that the
// output arrived (finishOutput); a failed write stops the reading.
int runHistoryCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

// Which end of the span a time given by the user marks.
enum class HistoryTimeEdge {
    From,    // --since: the moment it begins
    Through, // --until: the moment after it, at the precision given
};
// A time of --since or --until: a day ("2026-12-01"), a local time
// ("2026-12-01T14:30", "2026-12-01 14:30:15"), or a time with its offset or
// Z ("2026-12-01T14:30+01:00", "2026-12-01T13:30Z", or as the table shows
// it, "2026-12-01 14:30:00 +01:00"). Through is exclusive and covers what
// was given: a day up to the next midnight, a minute up to the next minute,
// a second up to the next second. Invalid for anything else.
QDateTime historyTime(const QString& text, HistoryTimeEdge edge);

// A time as the table shows it: local, with its offset
// ("2026-12-14 10:00:00 +01:00"); "" for none.
QString historyTableTime(const QDateTime& time);
// A time as the CSV gives it: ISO 8601, local, with milliseconds and its
// offset ("2026-12-14T10:00:00.000+01:00"); "" for none.
QString historyIsoTime(const QDateTime& time);

// The history's output, a record at a time.
//   Table: short columns for the terminal (German headings) and the count.
//   Csv: RFC 4180 (comma, CRLF), one line per record with the words as 16
//     numbers separated by blanks; a text cell that a spreadsheet would take
//     for a formula (starting with = + - @, tab or carriage return) is
//     prefixed with an apostrophe.
//   Json: one array of records (recordJson, the message in the reader's
//     language), as QJsonDocument indents it.
class HistoryOutput {
public:
    enum class Form { Table, Csv, Json };
    HistoryOutput(Form form, QTextStream& out);

    // Writes the heading once (the table's, the CSV's, the array's start),
    // then the record.
    void add(const RunRecord& record);
    // A record that waits in this station's spool for the history: in the
    // table, marked as waiting (it has no number yet).
    void addWaiting(const RunRecord& record);
    // Ends the output: the heading when no record came, then the table's
    // count or the array's end.
    void finish();
    // Whether anything has been written.
    bool started() const { return started_; }
    qint64 count() const { return count_; }

private:
    void begin();
    // historyTableTime and historyIsoTime with the local offset of the
    // time's quarter hour kept.
    QString tableTimeOf(const QDateTime& time);
    QString isoTimeOf(const QDateTime& time);
    int offsetAt(const QDateTime& time);

    Form form_;
    QTextStream& out_;
    bool started_ = false;
    qint64 count_ = 0;
    bool offsetKnown_ = false;
    qint64 offsetQuarter_ = 0;
    int offset_ = 0;
};
