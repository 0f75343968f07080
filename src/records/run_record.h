#pragma once

#include "link/transfer_frame.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Where a record stands. A record is opened when its run starts and
// completed when the run ends; one that is never completed tells that its
// run ended without the program (a crash, SIGKILL, power gone).
enum class RecordState {
    Incomplete,  // "incomplete": opened, not completed (under way, or ended elsewhere unseen)
    Complete,    // "complete": the run ended and its result is recorded
    Interrupted, // "interrupted": the run was stopped by a signal, or its process is gone
};

QString recordStateName(RecordState state);
std::optional<RecordState> recordStateNamed(const QString& name);

// Who ran what, where: the facts known when a run starts.
struct RunIdentity {
    QString station;      // host name
    qint64 processId = 0; // of the run's process on the station
    QString operatorName; // --operator, else the login name
    QString unit;         // --unit: the unit's serial number or label, may be empty
    // The unit's programming attempt: 1, or 1 + the earlier records of the
    // same serial in which a write began (a retest).
    int attempt = 1;
    QString workOrder;   // --order: the work order the unit is made for, may be empty
    QString toolVersion; // "0.4"
    QString port;        // as given: "COM1", "sim", "/dev/ttyUSB0"
    QString devicePath;  // what the port leads to ("sim" for the simulated meter)
    QString deviceById;  // its /dev/serial/by-id name, when there is one
    QString adapterSerial;
    QString command; // "write", "read", ... ; the wizard's task ("Parametrieren", ...)
    QString settingsFile;
    QString settingsSha256; // of the file's bytes as read, hex
    std::optional<QJsonObject> configuration;
};

// One run of the history.
struct RunRecord {
    qint64 id = 0;
    QDateTime started; // UTC
    QDateTime ended;   // UTC; invalid while incomplete
    RecordState state = RecordState::Incomplete;
    RunIdentity identity;
    std::optional<ParameterWords> wordsBefore;
    std::optional<ParameterWords> wordsWritten;
    std::optional<ParameterWords> wordsReadBack;
    bool writeBroken = false; // a write began and did not pass its check
    QString result;           // the command line's result name ("ok", "differences", ...)
    QString message;          // what happened, as text (records of older programs; empty with a code)
    // What happened as a fact: a code ("write_succeeded", "transfer_failed",
    // ...) and the parameters of its sentence (presentation/record_texts.h
    // renders it in the reader's language). Empty for records of older programs.
    QString messageCode;
    QJsonArray messageArgs;
    std::optional<qint64> offsetReading;
    std::optional<qint64> gainReading;

    // What the unit holds after the run as far as the record knows: the words
    // read back, else written (unless the write broke), else read before.
    std::optional<ParameterWords> wordsAfter() const;
};

// The end of a run, as its record completes it.
struct RunEnding {
    RecordState state = RecordState::Complete;
    std::optional<ParameterWords> wordsBefore;
    std::optional<ParameterWords> wordsWritten;
    std::optional<ParameterWords> wordsReadBack;
    bool writeBroken = false;
    QString result;
    QString message; // text, for a message that is no fact; empty with a code
    QString messageCode;
    QJsonArray messageArgs;
    std::optional<qint64> offsetReading;
    std::optional<qint64> gainReading;
    // The configuration when it is known only at the end (a read's).
    std::optional<QJsonObject> configuration;
};

// The facts of this process for a record: host name, process id, login name.
RunIdentity processIdentity();
// The SHA-256 of a file's bytes in hex, empty when it cannot be read.
QString fileSha256(const QString& path);
// Fills deviceById and adapterSerial from the serial adapters of this computer.
void describeDevice(RunIdentity& identity);

// JSON of the words ([16 numbers]) and back; nullopt for anything that is not
// an array of 16 numbers 0..65535.
QJsonArray parameterWordsJson(const ParameterWords& words);
std::optional<ParameterWords> parameterWordsFromJson(const QJsonValue& value);

// The record as one JSON object of the history's export (schema
// "qmz4824-record/2"; docs/result.schema.json).
QJsonObject recordJson(const RunRecord& record);
