#pragma once

#include "programming/programming_sequence.h"
#include "records/run_record.h"

#include <QJsonArray>
#include <QString>

#include <optional>

class RecordOutbox;
class RecordStore;

// What a record says happened, as a fact: a code and the parameters of its
// sentence. presentation/record_texts.h renders it in the reader's language.
//
//   run_succeeded       [task]                 the task's success (programmingTaskName)
//   read_back_differs   [words]                "1, 3": the words read back otherwise than written
//   port_unavailable    [port, failure]        failure: portFailureJson
//   no_interface        [line, transfer]       the reply check's line; transfer: read/write/read_back
//   meter_silent        [line, transfer]
//   transfer_failed     [line, transfer, received, expected, writeBroken, flooded]
//   conversion_failed   [error]
//   wizard_closed       []
//   wizard_closed_in_write []
//   interrupted         []
//   program_ended       []                     the program ended during the run
//   words_not_noted     [error]                stopped before the write: the words before not on record
//   text                [text]                 a message that is text only (the command line's own results)
struct RecordFact {
    QString code;
    QJsonArray args;

    bool operator==(const RecordFact&) const = default;
};

namespace RecordFacts {
inline constexpr const char* RunSucceeded = "run_succeeded";
inline constexpr const char* ReadBackDiffers = "read_back_differs";
inline constexpr const char* PortUnavailable = "port_unavailable";
inline constexpr const char* NoInterface = "no_interface";
inline constexpr const char* MeterSilent = "meter_silent";
inline constexpr const char* TransferFailed = "transfer_failed";
inline constexpr const char* ConversionFailed = "conversion_failed";
inline constexpr const char* WizardClosed = "wizard_closed";
inline constexpr const char* WizardClosedInWrite = "wizard_closed_in_write";
inline constexpr const char* Interrupted = "interrupted";
inline constexpr const char* ProgramEnded = "program_ended";
inline constexpr const char* WordsNotNoted = "words_not_noted";
inline constexpr const char* Text = "text";
} // namespace RecordFacts

// A fact that is only a text (records of the command line's own results).
RecordFact textFact(const QString& text);
// The transfer's name in a fact: "read", "write", "read_back".
QString transferName(TransferKind kind);
// PortFailure as a fact's parameter.
QJsonObject portFailureJson(const PortFailure& failure);

// The result name of a run from its report, as the command line names its
// results: "ok", "differences", "port_unavailable", "no_interface",
// "meter_silent", "transfer_failed", "file_error" (a conversion error stopped
// it), "interrupted", and "cancelled" (closed before the run's end).
QString wizardResultName(const RunReport& report);
// What happened in a run, from its report. `writeCut`: the run was closed
// while a write was under way.
RecordFact runFact(const RunReport& report, bool writeCut = false);

// The end of a run as its record completes it: the words the report can vouch
// for (before only after a read that passed, read back only when the
// read-back passed), the result and the fact. Both clients (the wizard and
// the command line) complete a run's record with it, so the same unit and
// outcome give the same record.
RunEnding wizardRunEnding(const RunReport& report, bool writeCut = false);
// The ending's message as a fact.
void setFact(RunEnding& ending, const RecordFact& fact);

// The record protocol of one run: opened before the run's first byte, the
// words before noted once the first read has passed and before any write,
// the calibration's readings as they are taken, completed with the run's
// ending. The store is the client's (it may hand another one for each step,
// the wizard's database can be reopened between them); a null store fails
// the step with `error` unchanged.
class UnitRecord {
public:
    // Opens the record; false with the store's reason in `error`.
    bool open(RecordStore* store, const RunIdentity& identity, QString* error);
    bool isOpen() const { return open_; }
    // The record's id in the history; nullopt while it waits in a spool.
    std::optional<qint64> id() const { return id_; }

    bool noteWordsBefore(RecordStore* store, const ParameterWords& words, QString* error);
    bool wordsBeforeNoted() const { return wordsBeforeNoted_; }
    bool noteReadings(RecordStore* store, std::optional<qint64> offset, std::optional<qint64> gain, QString* error);
    // Completes the record; the record is closed afterwards either way. The
    // message is stored as the ending holds it: a fact (code and arguments)
    // and no sentence; the readers render it in their language.
    bool complete(RecordStore* store, const RunEnding& ending, const QDateTime& ended, QString* error);

    // The same protocol through an outbox (production/record_outbox.h): the
    // record is kept whole under a UUID and put as it stands at each step;
    // its id is known once the history has it.
    bool open(RecordOutbox* outbox, const RunIdentity& identity, QString* error);
    bool noteWordsBefore(RecordOutbox* outbox, const ParameterWords& words, QString* error);
    bool noteReadings(RecordOutbox* outbox, std::optional<qint64> offset, std::optional<qint64> gain, QString* error);
    bool complete(RecordOutbox* outbox, const RunEnding& ending, const QDateTime& ended, QString* error);
    // The record's UUID (through an outbox), else empty.
    const QString& uuid() const { return uuid_; }

private:
    std::optional<qint64> id_;
    bool open_ = false;
    bool wordsBeforeNoted_ = false;
    QString uuid_;
    RunRecord state_;
};
