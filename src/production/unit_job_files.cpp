// The files of a unit's job: the trace, the words of a restore, the settings
// the run encodes, and the words backup of a read.
#include "production/unit_job.h"

#include "config/number_syntax.h"
#include "config/settings_file.h"
#include "production/port_stack.h"
#include "production/words_backup.h"
#include "records/record_store.h"

#include <QJsonDocument>

namespace {

// Compares case-insensitively, so "com2" counts as a COM name and settingsPortName turns it into
// "COM2", while a name such as "/dev/ttyUSB0" gives "COM1".
bool isComName(const QString& port)
{
    return port.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0
           || port.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0;
}

// The port under which a settings file written by a read (or the first-start
// settings of a calibration) names the port: the one used when it is COM1 or
// COM2, else COM1.
QString settingsPortName(const QString& port)
{
    return isComName(port) ? port.toUpper() : QStringLiteral("COM1");
}

// Wraps a Latin-1 fact code and its arguments into the RecordFact that conclude and note take.
RecordFact fact(const char* code, QJsonArray args = {})
{
    return {QString::fromLatin1(code), std::move(args)};
}

} // namespace

// --- files -----------------------------------------------------------------

bool UnitJob::prepareFiles()
{
    // A new PortStack on the job's clock is made on each call, before the trace is opened on it,
    // so any trace that is opened belongs to this stack.
    stack_ = std::make_unique<PortStack>(clock_);
    if (!options_.trace.isEmpty()) {
        QString error;
        if (stack_->openTrace(options_.trace, &error)) {
            conclude(JobOutcome::FileError, fact(JobFacts::TraceNotOpened, {error}));
            return false;
        }
    }
    // Restore words are loaded before any settings are read, so an unreadable record, backup or
    // log ends a restore before the settings file is touched.
    if (options_.task == JobTask::Restore && !loadRestoreWords())
        return false;
    // Write and Calibrate, together with Verify below, are the tasks whose settings must pass
    // checkSettingsForProgramming; other tasks load the lines without that check.
    const bool programs = options_.task == JobTask::Write || options_.task == JobTask::Calibrate;
    const QString settingsFile = options_.settingsFile;
    // With no settings file, the first-start settings are used under the COM name from
    // settingsPortName; haveFileSettings_ is not set on this path.
    if (settingsFile.isEmpty()) {
        Feedback fb;
        settings_ = firstStartSettings(settingsPortName(options_.port), fb);
        config_.held = settings_.configuration;
        return true;
    }
    QStringList lines;
    try {
        // A SettingsFileError while reading ends the job as FileError, and its message goes into
        // the fact.
        lines = readSettingsFile(settingsFile);
    } catch (const SettingsFileError& e) {
        conclude(JobOutcome::FileError, fact(JobFacts::SettingsUnreadable, {e.message()}));
        return false;
    }
    if (programs || options_.task == JobTask::Verify) {
        if (const std::optional<SettingsProblem> problem = checkSettingsForProgramming(lines)) {
            conclude(JobOutcome::FileError, fact(JobFacts::SettingsNotProgrammable, {settingsFile, problem->message}));
            return false;
        }
    }
    Feedback fb;
    try {
        // Conversion errors from the lines are reported as RecordFacts::ConversionFailed, with the
        // file name put before the converter's message, for example "unit.txt: <message>".
        loadSettingsLines(lines, settings_, fb);
    } catch (const ConversionError& e) {
        conclude(JobOutcome::FileError,
                 fact(RecordFacts::ConversionFailed, {QStringLiteral("%1: %2").arg(settingsFile, e.message())}));
        return false;
    }
    // Set only after the lines have been converted, so it marks settings that really came from a
    // file.
    haveFileSettings_ = true;
    config_.held = settings_.configuration;
    return true;
}

// --- backup and restore ----------------------------------------------------

bool UnitJob::loadRestoreWords()
{
    QString error;
    // A positive record number selects a history record; zero or a negative number falls through
    // to the backup file or the log entry.
    if (options_.fromRecord > 0) {
        RecordStore* history = store();
        const std::optional<RunRecord> record = history ? history->record(options_.fromRecord, &error)
                                                        : std::optional<RunRecord>();
        // Without a store, the reason is the outbox's last cause, or empty when there is no
        // outbox; record is then empty and the job ends as RestoreRecordUnreadable.
        if (!history)
            error = outbox_ ? outbox_->lastCause() : QString();
        if (!record) {
            conclude(JobOutcome::FileError, fact(JobFacts::RestoreRecordUnreadable, {error}));
            return false;
        }
        if (!record->wordsBefore) {
            conclude(JobOutcome::FileError, fact(JobFacts::RestoreRecordWithoutWords, {options_.fromRecord}));
            return false;
        }
        // The words before hold the calibration words (0, 2, 8) of the unit
        // the record was made of: another unit's only when asked for.
        const QString recordUnit = record->identity.unit;
        // Restoring another unit's words is detected only when a unit was asked for; with an empty
        // options_.unit, any record's unit is accepted.
        const bool otherUnit = !options_.unit.isEmpty() && recordUnit != options_.unit;
        // The order is record number, the record's unit, then the asked unit; the refusal and the
        // forced note both use it.
        const QJsonArray units{options_.fromRecord, recordUnit, options_.unit};
        if (otherUnit && !options_.otherUnit) {
            conclude(JobOutcome::Refused, fact(JobFacts::RestoreOtherUnit, units));
            return false;
        }
        restoreWords_ = record->wordsBefore;
        note(JobFacts::RestoreFromRecord, {options_.fromRecord, record->started.toLocalTime().toString(Qt::ISODate),
                                           record->identity.command, recordUnit});
        if (otherUnit)
            note(JobFacts::RestoreOtherUnitForced, units);
        return true;
    }
    // An empty words file means the words come from the given entry of the log file.
    std::optional<ParameterWords> words = options_.wordsFile.isEmpty()
                                              ? wordsFromLog(options_.logFile, options_.logEntry, &error)
                                              : wordsFromBackup(options_.wordsFile, &error);
    if (!words) {
        conclude(JobOutcome::FileError, fact(JobFacts::RestoreWordsUnreadable, {error}));
        return false;
    }
    restoreWords_ = words;
    // The words source is set only on the file path; the record path reports its source through
    // the RestoreFromRecord note instead.
    verdict_.wordsSource = options_.wordsFile.isEmpty() ? options_.logFile : options_.wordsFile;
    return true;
}

bool UnitJob::writeWordsBackup(const ParameterWords& words)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Converting to the current UTC offset gives the time a fixed offset, so the backup's
    // timestamp carries its offset with it.
    const QJsonObject backup = wordsBackup(words, now.toOffsetFromUtc(now.offsetFromUtc()), options_.port,
                                           stack_->device());
    // A words output of "-" sends the indented JSON to standard output through the verdict instead
    // of to a file.
    if (options_.wordsOut == QLatin1String("-")) {
        verdict_.standardOutput = QJsonDocument(backup).toJson(QJsonDocument::Indented);
        note(JobFacts::WordsToStdout);
        return true;
    }
    QString error;
    if (!saveWordsBackup(options_.wordsOut, backup, &error)) {
        conclude(JobOutcome::FileError, fact(JobFacts::WordsBackupFailed, {error}));
        return false;
    }
    note(JobFacts::WordsSaved, {options_.wordsOut});
    return true;
}
