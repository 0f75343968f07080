#pragma once

#include "link/transfer_frame.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// A unit's sixteen parameter words kept outside the unit: the backup document
// that `read --words-out` writes, and the words before of a `--log` record,
// both read back by `restore`.
//
// The backup is one JSON object:
//   {"schema": "qmz4824-words/1", "time": "2026-12-13T10:00:00.000+01:00",
//    "port": "COM1", "device": "/dev/ttyUSB0", "words": [16 numbers 0..65535]}

inline constexpr const char* WordsBackupSchema = "qmz4824-words/1";

QJsonObject wordsBackup(const ParameterWords& words, const QDateTime& time, const QString& port, const QString& device);
// Writes the document whole or not at all (a temporary file renamed over
// the name). A German reason in `error` when it cannot.
bool saveWordsBackup(const QString& path, const QJsonObject& backup, QString* error);

// The words of a backup document; nothing, with a German reason, when the file
// cannot be read or is no backup.
std::optional<ParameterWords> wordsFromBackup(const QString& path, QString* error);
// The words before of a log record: of line `entry` (1-based), or with entry
// 0 of the last record that has them. Nothing, with a German reason, when
// there is no such record.
std::optional<ParameterWords> wordsFromLog(const QString& path, int entry, QString* error);

// The name of a termination signal as the messages give it ("SIGINT").
QString signalName(int number);
