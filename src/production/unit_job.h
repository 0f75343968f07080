#pragma once

#include "config/setting_rows.h"
#include "config/settings_check.h"
#include "production/job_outcome.h"
#include "production/record_outbox.h"
#include "production/unit_record.h"
#include "programming/configuration_access.h"
#include "programming/programming_sequence.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class LineControl;
class PortStack;
class RecordOutbox;
class RecordStore;
class SimulatedInterface;
class TransferCycle;

// What a unit's job does with the unit.
enum class JobTask {
    Read,      // the read alone; the words decoded onto the base configuration
    Verify,    // the read; the file's configuration encoded onto the words read, compared
    Report,    // the read; the unit's configuration handed to the client (reportUnit)
    Write,     // the parametrize task, then the read-back and the comparison
    Calibrate, // the calibrate task with the client's readings
    Restore,   // the restore task: 16 words of a backup, a log or a record
};

// The parsed options of one unit's job.
struct JobOptions {
    JobTask task = JobTask::Read;
    QString command; // recorded and traced: "read", "write", "station", ...
    QString port;    // "COM1", a device path, "sim", "sim:N[:condition]"
    // The settings file the run encodes (Read: the base of the decoding);
    // empty: the first-start settings.
    QString settingsFile;
    bool readBack = true; // Write: read back and compare
    // Restore: the words of a backup, of a log (its entry, 0: the last), or
    // of a record of the history.
    QString wordsFile;
    QString logFile;
    int logEntry = 0;
    qint64 fromRecord = 0;
    // Restore from a record whose unit is not `unit` (or names none while
    // `unit` is given): written all the same, with the note
    // restore_other_unit_forced. Without it the job is refused
    // (restore_other_unit) before the port is opened.
    bool otherUnit = false;
    QString wordsOut;    // Read: a backup of the words ("-": standard output)
    QString settingsOut; // Read: the settings file of the unit ("-")
    QString trace;       // the trace file, if any
    bool record = true;  // the run is recorded in the history
    QString database;    // the history's URL; empty: the configured one
    // A shared history that cannot be reached: records wait in the spool
    // (up to the spool's age), or the unit is refused.
    OutboxSettings outbox;
    QString operatorName;
    QString unit;
    QString toolVersion;
    QString workOrder; // recorded with the unit
    QString station;   // the station's name for the record; empty: the host name
    // Write: the first read looks for a unit. When none answers the job ends
    // without a record; when one does, the client claims it
    // (Client::claimUnit) and its record is opened with the words just read
    // as the words before, before the first byte of the write.
    bool findUnit = false;
    // findUnit: the unit's serial is the next of this series
    // (RecordStore::nextSerial) unless the claim brings one.
    QString serialFrom;
    // findUnit: a serial that passed a write before is not programmed again.
    bool noRework = false;
};

// What the client says of a unit the job has found (JobOptions::findUnit).
struct UnitClaim {
    bool hold = false; // not now: the job ends before writing (unit_held)
    QString serial;    // the unit's serial; empty: JobOptions::unit, or the next of serialFrom
};

// The facts a job tells: its notes as it goes (noted()) and the cause of its
// verdict. Codes and their parameters:
//
// notes:  record_opened [id, database]   port_is [name, device]
//         record_spooled [database, waiting] (the shared history is not
//                                         reached: the record waits in the spool)
//         pseudo_terminal [device]       reply [line...] (the reply check's lines)
//         reading [port]  writing [port] restore_from_record [id, started, command, unit]
//         restore_other_unit_forced [id, record's unit, unit]
//         settings_differ [n]            words_to_stdout []   words_saved [path]
//         settings_to_stdout []          settings_saved [path]
//         run_succeeded [task]           read_back_same []    stopping [signal]
//         undoing []                     undone []
// causes: the record facts of a run (unit_record.h: run_succeeded,
//         read_back_differs, port_unavailable, no_interface, meter_silent,
//         transfer_failed, conversion_failed) and
//         history_unreachable [error]    record_not_opened [error]
//         spool_too_old [database, waiting, hours] (records have waited longer
//                                         than the spool's limit)
//         words_not_noted [error]        record_not_completed [error, id]
//         trace_not_opened [error]       restore_record_unreadable [error]
//         restore_record_without_words [id]  restore_words_unreadable [error]
//         restore_other_unit [id, record's unit, unit] (refused: the record's
//                                        words, calibration words with them, are another unit's)
//         settings_unreadable [error]    settings_not_programmable [file, problem]
//         port_leads_nowhere [name]      read_succeeded [line]
//         verify_differs [file, n]       verify_matches [file]
//         words_backup_failed [error]    settings_not_written [error]
//         interrupted [signal, holds, wrote]  holds: unchanged, write_disturbed,
//                                                    written_read_back, written_unread
//         interrupted_at_once [signal, holds, wrote]  holds: unchanged, write_cut,
//                                                    undo_cut, written
//         calibration_interrupted [signal]
//         reading_refused [step, reading, minimum, maximum] (readingRefusedFact)
//         simulated_words_not_kept [file, error] (a run that went well, whose
//                                                 simulated meter cannot keep its words)
//         unit_held []                   (findUnit: the client holds the unit back)
//         unit_passed_before [serial, attempts] (findUnit with noRework)
//         serial_not_given [error]       (findUnit: the next serial of the series)
//         and what the client gives (abandonCalibration, reportUnit).
namespace JobFacts {
inline constexpr const char* RecordOpened = "record_opened";
inline constexpr const char* RecordSpooled = "record_spooled";
inline constexpr const char* SpoolTooOld = "spool_too_old";
inline constexpr const char* PortIs = "port_is";
inline constexpr const char* PseudoTerminal = "pseudo_terminal";
inline constexpr const char* Reply = "reply";
inline constexpr const char* Reading = "reading";
inline constexpr const char* Writing = "writing";
inline constexpr const char* RestoreFromRecord = "restore_from_record";
inline constexpr const char* SettingsDiffer = "settings_differ";
inline constexpr const char* WordsToStdout = "words_to_stdout";
inline constexpr const char* WordsSaved = "words_saved";
inline constexpr const char* SettingsToStdout = "settings_to_stdout";
inline constexpr const char* SettingsSaved = "settings_saved";
inline constexpr const char* ReadBackSame = "read_back_same";
inline constexpr const char* Stopping = "stopping";
inline constexpr const char* Undoing = "undoing";
inline constexpr const char* Undone = "undone";
inline constexpr const char* HistoryUnreachable = "history_unreachable";
inline constexpr const char* RecordNotOpened = "record_not_opened";
inline constexpr const char* RecordNotCompleted = "record_not_completed";
inline constexpr const char* TraceNotOpened = "trace_not_opened";
inline constexpr const char* RestoreRecordUnreadable = "restore_record_unreadable";
inline constexpr const char* RestoreRecordWithoutWords = "restore_record_without_words";
inline constexpr const char* RestoreOtherUnit = "restore_other_unit";
inline constexpr const char* RestoreOtherUnitForced = "restore_other_unit_forced";
inline constexpr const char* RestoreWordsUnreadable = "restore_words_unreadable";
inline constexpr const char* SettingsUnreadable = "settings_unreadable";
inline constexpr const char* SettingsNotProgrammable = "settings_not_programmable";
inline constexpr const char* PortLeadsNowhere = "port_leads_nowhere";
inline constexpr const char* ReadSucceeded = "read_succeeded";
inline constexpr const char* VerifyDiffers = "verify_differs";
inline constexpr const char* VerifyMatches = "verify_matches";
inline constexpr const char* WordsBackupFailed = "words_backup_failed";
inline constexpr const char* SettingsNotWritten = "settings_not_written";
inline constexpr const char* InterruptedAtOnce = "interrupted_at_once";
inline constexpr const char* CalibrationInterrupted = "calibration_interrupted";
inline constexpr const char* ReadingRefused = "reading_refused";
inline constexpr const char* SimulatedWordsNotKept = "simulated_words_not_kept";
inline constexpr const char* UnitHeld = "unit_held";
inline constexpr const char* UnitPassedBefore = "unit_passed_before";
inline constexpr const char* SerialNotGiven = "serial_not_given";
} // namespace JobFacts

// A refused calibration reading as a cause: [step (calibrationStepName),
// reading, minimum, maximum (null: none)], and back (nothing for another
// fact).
RecordFact readingRefusedFact(const ReadingRefusal& refusal);
std::optional<ReadingRefusal> readingRefusalOf(const RecordFact& fact);

// An end the client decides (a calibration without its reading, the
// report of a unit read).
struct JobEnd {
    JobOutcome outcome = JobOutcome::Ok;
    RecordFact cause;
};

// How a job ended, as values: the client turns it into its sentences.
struct JobVerdict {
    JobOutcome outcome = JobOutcome::Ok;
    RecordFact cause;
    // An aborted calibration's words before were written back: Restored
    // (read back as before) or Failed (the unit may hold the calibration's
    // initial values). The cause is the abort's.
    enum class Undo { None, Restored, Failed } undo = Undo::None;
    int signal = 0;                         // the first termination signal
    QString portName;                       // as the lines name it ("COM1", "sim", a path)
    QString device;                         // what the port leads to
    std::optional<ParameterWords> words;    // read before anything was written
    std::optional<ParameterWords> written;  // sent in the last write
    std::optional<ParameterWords> readBack; // read again after the write
    std::optional<ParameterWords> after;    // what the unit holds, known otherwise (after an undo)
    bool writeBroken = false;
    std::optional<MeterConfiguration> configuration;
    std::optional<PortFailure> portFailure; // port_unavailable: the port's own reason
    QList<WordDifference> differences;
    QList<SettingComparison> settings; // verify
    QByteArray standardOutput;         // a file the job wrote to "-"
    qint64 record = 0;                 // the run's record (0: none)
    bool recordWaiting = false;        // recorded, waiting in the spool for the history (no number yet)
    QString wordsSource;               // restore: the backup or log the words came from
    // record_not_completed: what the run itself ended with.
    JobOutcome runOutcome = JobOutcome::Ok;
    RecordFact runCause;
    // A write into the trace file failed during the run (the system's reason).
    QString traceWriteError;
};

// One unit on one port, from opening its record to its verdict: the files
// it needs, the port stack, the record protocol (UnitRecord), the run on the
// ProgrammingSequence, the read-back and the comparison, the words backup, a
// calibration's readings from the client (undone when they do not come),
// restore, and interruption (the first signal at the next safe point, a
// second at once). Nothing blocks; finished() tells when verdict() holds (the
// meter has been switched as the run's timers leave it).
//
// A real device is kept for the whole run. Every job that touches a unit
// leaves a record (unless options.record is false): the history is opened
// first and refuses the run when it cannot be reached; the record is opened
// before the first byte, takes the words before as soon as the first read
// passed (a record that cannot take them stops the run before it writes),
// and is completed at the end.
class UnitJob : public QObject {
    Q_OBJECT
public:
    // Between the client and the job.
    struct Client {
        // The sentence of a cause that is no record fact, for the record's
        // message (empty: the cause's code is recorded as the fact).
        std::function<QString(const JobVerdict&)> causeText;
        // Report: the unit's words and configuration, once read; the end.
        std::function<JobEnd(const ParameterWords&, const MeterConfiguration&)> reportUnit;
        // findUnit: a unit has answered; called once, before its record.
        std::function<UnitClaim()> claimUnit;
    };

    UnitJob(JobOptions options, Clock& clock, SimulatedInterface* simulated = nullptr, QObject* parent = nullptr);
    ~UnitJob() override;

    void setClient(Client client) { client_ = std::move(client); }
    const Client& client() const { return client_; }

    // Opens the history and the files, builds the port and starts the run.
    void start();
    // A calibration's reading as the meter shows it (the sequence's syntax;
    // text that is no number counts as 0, as in the window). Given after the
    // run's timers have switched the meter. A reading whose word would not
    // fit is refused (readingRefused): the step waits for another reading or
    // for abandonCalibration.
    void supplyReading(const QString& text);
    // The client has no reading: the calibration is undone, the job ends with `end`.
    void abandonCalibration(const JobEnd& end);
    // A termination signal: see the class comment.
    void interrupt(int signalNumber);

    bool isFinished() const { return finished_; }
    const JobVerdict& verdict() const { return verdict_; }
    const JobOptions& options() const { return options_; }
    // The run under way (null before the port is built).
    const ProgrammingSequence* sequence() const { return run_.get(); }
    // The simulated meter behind the port (null for a real device).
    SimulatedInterface* simulated() const;

    // Where the records of the job's history stand; nullopt without a history.
    std::optional<OutboxStatus> historyStatus() const;

signals:
    void noted(const RecordFact& note);
    // The run has entered a phase, or its transfer got further (0..100).
    void progressed(RunPhase phase, int percent);
    // A calibration step waits for its reading: `step` is OffsetReading or
    // GainReading. readingNeeded follows once the meter shows the value
    // (unless a reading was supplied before).
    void readingPrompted(RunPhase step);
    void readingNeeded(RunPhase step);
    void readingRefused(const ReadingRefusal& refusal);
    void recordOpened(qint64 id);
    // findUnit: a unit answered and was claimed; its serial and attempt.
    void unitFound(const QString& serial, int attempt);
    void finished();

private:
    bool openHistory();
    bool openStore();
    bool openRecord();
    void noteWordsBefore();
    void takeFoundUnit();
    void stopBeforeWrite(JobOutcome outcome, const RecordFact& cause);
    void completeRecord();
    bool prepareFiles();
    bool buildPort();
    void startRun(ProgrammingTask task, ProgrammingSequence::Options options = {});
    void phaseEntered(RunPhase phase);
    void runFinished(const RunReport& report);
    void readDone(const RunReport& report);
    void writeDone(const RunReport& report);
    void calibrationPrompted(RunPhase step);
    void askForReading(RunPhase step);
    void afterTimers(std::function<void()> next);
    void takeWords(const RunReport& report);
    void finishInterrupted(const RunReport& report);
    void undoCalibration(const JobEnd& end);
    void undoDone(const RunReport& report);
    bool loadRestoreWords();
    bool writeWordsBackup(const ParameterWords& words);
    void failFromReport(const RunReport& report);
    void conclude(JobOutcome outcome, const RecordFact& cause);
    void note(const char* code, QJsonArray args = {});
    void finish();

    JobOptions options_;
    Clock& clock_;
    SimulatedInterface* givenSimulated_;
    Client client_;
    JobVerdict verdict_;
    LoadedSettings settings_;
    HeldConfiguration config_;
    bool haveFileSettings_ = false;
    bool finished_ = false;
    // An end decided while the read's handler runs, taken after it.
    std::optional<JobEnd> stopBeforeWrite_;
    bool inReadHandler_ = false;
    int attempt_ = 1;

    std::unique_ptr<PortStack> stack_;
    std::unique_ptr<LineControl> lines_;
    std::unique_ptr<TransferCycle> cycle_;
    std::unique_ptr<ProgrammingSequence> run_;
    std::shared_ptr<RecordOutbox> outbox_;
    // The history's store while it is reached (null: spooling, or none).
    RecordStore* store() const;
    UnitRecord record_;
    // What the run's report says happened, for the record, while the verdict
    // is the one it led to.
    std::optional<RecordFact> fact_;
    JobOutcome factOutcome_ = JobOutcome::Ok;
    std::optional<qint64> offsetReading_;
    std::optional<qint64> gainReading_;

    std::optional<ParameterWords> restoreWords_;
    bool readingSupplied_ = false;
    bool undoing_ = false;
    JobEnd abort_;
    std::function<void()> afterTimers_;
    QMetaObject::Connection displayWait_;
};
