#pragma once

#include "config/meter_configuration.h"
#include "config/setting_rows.h"
#include "link/transfer_frame.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a command ended. Each outcome has a name (the "result" of the JSON
// output and of the log) and an exit code.
enum class CliOutcome {
    Ok,              // 0 "ok"
    UsageError,      // 1 "usage_error": the command line is wrong
    ReadingMissing,  // 1 "reading_missing": a calibration reading never came
    PortUnavailable, // 2 "port_unavailable": the port cannot be opened
    NoInterface,     // 2 "no_interface": nothing echoes the start byte
    MeterSilent,     // 3 "meter_silent": the interface answers, the meter does not
    TransferFailed,  // 3 "transfer_failed": too few or too many bytes came back
    Differences,     // 4 "differences": the device differs from the file / from what was written
    FileError,       // 5 "file_error": a settings or log file cannot be read or written, or is not programmable
    RecordFailed,    // 6 "record_failed": the history database cannot take the run's record
    Interrupted,     // 128 + the signal's number, "interrupted": stopped by SIGINT, SIGTERM or SIGHUP
};

QString outcomeName(CliOutcome outcome);
// The exit code of an outcome; Interrupted without its signal gives 128.
int exitCode(CliOutcome outcome);

// One parameter word in which the device and the file (or what was written)
// differ.
struct WordDifference {
    int word = 0;
    quint16 device = 0;
    quint16 file = 0;

    friend bool operator==(const WordDifference&, const WordDifference&) = default;
};

// The name of a parameter word ("ScaleWord") and the configuration fields it
// carries ("Skalin1", "Skalierung", ...).
QString parameterWordName(int word);
QString parameterWordField(int word);

// The differing words of two blocks, in word order.
QList<WordDifference> wordDifferences(const ParameterWords& device, const ParameterWords& file);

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
};

// The exit code of a result: its outcome's, 128 + the signal for an
// interrupted one.
int exitCode(const CliResult& result);

// The "schema" of the object of --json: its shape and version, described in
// docs/result.schema.json and docs/results.md. The number goes up with every
// change of the shape.
inline constexpr char ResultSchema[] = "qmz4824-result/2";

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
