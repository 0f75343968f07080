/*
 * Keeps a unit's sixteen parameter words outside the unit as files. wordsBackup builds the JSON
 * object that saveWordsBackup writes through replaceRegularFile; wordsFromBackup reads such a
 * document back, and wordsFromLog takes the words stored under "before" in a log with one JSON
 * record per line. Each failing path returns false or nothing and, when an error string is given,
 * fills it with a translated German message that names the file. signalName gives the name of a
 * termination signal as the messages show it.
 */
#include "production/words_backup.h"

#include "platform/files.h"
#include "platform/signals.h"
#include "records/run_record.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A backup is a few hundred bytes; a log line no more than a few KiB.
constexpr qint64 BackupReadLimit = 64 * 1024;
// This limit applies to each line read. A longer line is judged by its first chunk alone and the
// rest is skipped, so every file line still counts as one entry.
constexpr qint64 LogLineLimit = 64 * 1024;

} // namespace

// The time is written as ISO 8601 with milliseconds. The schema field is what wordsFromBackup
// checks before it reads the words.
QJsonObject wordsBackup(const ParameterWords& words, const QDateTime& time, const QString& port, const QString& device)
{
    return QJsonObject{
        {QStringLiteral("schema"), QLatin1String(WordsBackupSchema)},
        {QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
        {QStringLiteral("port"), port},
        {QStringLiteral("device"), device},
        {QStringLiteral("words"), parameterWordsJson(words)},
    };
}

bool saveWordsBackup(const QString& path, const QJsonObject& backup, QString* error)
{
    // Written whole or not at all, to the name's bytes as given; a failure
    // says what the system said (a full disk), not "Unknown error".
    const QString failure = replaceRegularFile(path, QJsonDocument(backup).toJson(QJsonDocument::Indented));
    if (!failure.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("WordsBackup", "Die Sicherung %1 kann nicht geschrieben werden: %2")
                         .arg(displayFileName(path), failure);
        return false;
    }
    return true;
}

std::optional<ParameterWords> wordsFromBackup(const QString& path, QString* error)
{
    QString reason;
    const std::unique_ptr<QFile> opened = openInputFile(path, &reason);
    if (!opened) {
        if (error)
            *error = QCoreApplication::translate("WordsBackup", "Die Sicherung %1 kann nicht gelesen werden: %2")
                         .arg(displayFileName(path), reason);
        return std::nullopt;
    }
    QFile& file = *opened;
    // At most BackupReadLimit bytes are read. A longer or malformed file parses to no JSON object,
    // so an empty object comes back and its schema does not match.
    const QJsonObject doc = QJsonDocument::fromJson(file.read(BackupReadLimit)).object();
    std::optional<ParameterWords> words;
    // The schema must match exactly before the words are looked at. A missing or different schema
    // leaves words empty and takes the error path below.
    if (doc.value(QStringLiteral("schema")).toString() == QLatin1String(WordsBackupSchema))
        words = parameterWordsFromJson(doc.value(QStringLiteral("words")));
    if (!words && error)
        *error = QCoreApplication::translate(
                     "WordsBackup", "%1 ist keine Sicherung von „qmz4824 read --words-out“ (16 Wörter 0…65535)")
                     .arg(path);
    return words;
}

std::optional<ParameterWords> wordsFromLog(const QString& path, int entry, QString* error)
{
    QString reason;
    const std::unique_ptr<QFile> opened = openInputFile(path, &reason);
    if (!opened) {
        if (error)
            *error = QCoreApplication::translate("WordsBackup", "Das Protokoll %1 kann nicht gelesen werden: %2")
                         .arg(displayFileName(path), reason);
        return std::nullopt;
    }
    QFile& file = *opened;
    std::optional<ParameterWords> last;
    // Every line read is counted, even one that is empty or not JSON, so entry follows the file's
    // own line numbering from 1.
    int number = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(LogLineLimit);
        if (!line.endsWith('\n') && !file.atEnd()) {
            // An overlong line: skip the rest of it.
            while (!file.atEnd() && !file.readLine(LogLineLimit).endsWith('\n')) {
            }
        }
        ++number;
        const std::optional<ParameterWords> words = parameterWordsFromJson(
            QJsonDocument::fromJson(line).object().value(QStringLiteral("before")));
        // A requested line is answered by itself alone: if it has no words before, the call fails
        // even when an earlier line has them.
        if (entry == number) {
            if (!words && error)
                *error = QCoreApplication::translate("WordsBackup", "Zeile %1 von %2 enthält keine Wörter vorher")
                             .arg(number)
                             .arg(path);
            return words;
        }
        if (words)
            last = words;
    }
    if (entry > 0) {
        if (error)
            *error = QCoreApplication::translate("WordsBackup", "%1 hat keine Zeile %2").arg(path).arg(entry);
        return std::nullopt;
    }
    if (!last && error)
        *error = QCoreApplication::translate("WordsBackup", "%1 enthält keinen Eintrag mit Wörtern vorher").arg(path);
    return last;
}

QString signalName(int number)
{
    switch (number) {
    case InterruptSignal:
        return QCoreApplication::translate("WordsBackup", "SIGINT (Strg+C)");
    case TerminationSignal:
        return QStringLiteral("SIGTERM");
    case HangUpSignal:
        return QStringLiteral("SIGHUP");
    default:
        break;
    }
    return QCoreApplication::translate("WordsBackup", "Signal %1").arg(number);
}
