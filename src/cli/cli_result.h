#pragma once

#include "config/meter_configuration.h"
#include "config/setting_rows.h"
#include "link/transfer_frame.h"
#include "production/job_outcome.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a command ended: the job's outcome (production/job_outcome.h). Each
// outcome has a name (the "result" of the JSON output and of the log) and an
// exit code:
//   ok 0, usage_error 1, reading_missing 1, reading_refused 1,
//   port_unavailable 2, no_interface 2, meter_silent 3, transfer_failed 3,
//   differences 4, file_error 5, record_failed 6, interrupted 128 + the
//   signal's number.
using CliOutcome = JobOutcome;

QString outcomeName(CliOutcome outcome);
// The exit code of an outcome; Interrupted without its signal gives 128.
int exitCode(CliOutcome outcome);
// The results a record of the history can carry (history --result): every
// outcome's name, and "cancelled" of a window's run closed before its end.
QStringList recordResultNames();

// The name of a parameter word ("ScaleWord") and the configuration fields it
// carries ("Skalin1", "Skalierung", ...).
QString parameterWordName(int word);
QString parameterWordField(int word);

// The facts of one command, for its output and its log line.
struct CliResult {
    QString command;
    QString port;
    QString file;
    CliOutcome outcome = CliOutcome::Ok;
    QString message;                        // the German text the window would show (or the failure's)
    QString hint;                           // what to do about a failure
    QStringList details;                    // the reply check's lines and other notes, in order
    std::optional<ParameterWords> words;    // read before anything was written
    std::optional<ParameterWords> written;  // sent in the last write (see writeBroken)
    std::optional<ParameterWords> readBack; // read again after the write (write's verify)
    // A write was started but did not pass its check: the device may hold
    // anything between its old and its new words.
    bool writeBroken = false;
    std::optional<MeterConfiguration> configuration;
    QList<WordDifference> differences;
    // verify: every setting of the file and of the device in words, with
    // whether they differ.
    QList<SettingComparison> settings;
    // report: the PDF written.
    QString pdf;
    std::optional<QJsonArray> ports; // the ports command's list
    // Interrupted: the signal's number (SIGINT 2, SIGHUP 1, SIGTERM 15).
    int signal = 0;
    // What the device holds at the end when it is known otherwise than from
    // the words written or read back (after a calibration was undone).
    std::optional<ParameterWords> after;
    // The run's record in the history (0: none).
    qint64 record = 0;
    // The unit's identity (--unit, P=UNIT, or at the station its serial) and
    // its programming attempt (2 and more: a retest).
    QString unit;
    int attempt = 1;
};

// The exit code of a result: its outcome's, 128 + the signal for an
// interrupted one.
int exitCode(const CliResult& result);

// The "schema" of the object of --json: its shape and version, described in
// docs/result.schema.json and docs/results.md. The number goes up with every
// change of the shape.
inline constexpr char ResultSchema[] = "qmz4824-result/3";

// The one JSON object of --json.
QJsonObject resultJson(const CliResult& result);
// The same facts as short German lines for standard output.
QString resultText(const CliResult& result);
// The lines for standard error after a failure ("" after success): what
// failed and what to do.
QString errorText(const CliResult& result);

// The log line of a run: time, port, command, file, result, message, the
// words before and after (after: what the device holds now as far as known,
// null when a write broke off), and the words written.
QJsonObject logRecord(const CliResult& result, const QDateTime& time);
// Appends the record as one line to the file (created when missing) with a
// single write on a descriptor opened for appending, so records of several
// processes never mix; a line cut short by an earlier crash is ended first.
// A short or failed write is undone (the file is cut back to its size
// before), so every line of the log always parses. Returns false with a
// German reason naming the system's error in `error` when it cannot.
bool appendLogRecord(const QString& path, const QJsonObject& record, QString* error);
