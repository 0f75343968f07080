#pragma once

#include "link/port_failure.h"
#include "link/transfer_frame.h"
#include "programming/device_parameter_block.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class ConfigurationAccess;
class LineControl;
class OneShotTimer;
class TransferCycle;

// The tasks of a programming run.
enum class ProgrammingTask {
    Read,        // read the meter, write its words back, decode them onto the configuration
    Parametrize, // read the meter, write the encoded configuration
    Calibrate,   // read, write the initial values, offset and gain step, write all
    ReadOnly,    // read the meter and nothing else: no write, no switching afterwards
    Restore,     // read the meter, then write the sixteen words given (Options::words) exactly
};

// Where a run stands.
enum class RunPhase {
    Ready,             // started, waiting for proceed()
    Reading,           // the first read is under way
    WaitingToWrite,    // the read passed; the write starts when the resettimer runs
    Writing,           // the first write is under way
    OffsetReading,     // calibration: waiting for the reading at zero input
    OffsetWriting,     // calibration: the offset is being written
    GainReading,       // calibration: waiting for the reading of the signal
    GainWriting,       // calibration: the complete block is being written
    WaitingToReadBack, // the last write passed; the read-back follows the meter's restart
    ReadingBack,       // the read-back is under way
    Done,              // the run reached its end
    Failed,            // a transfer failed its check; nothing goes on by itself
    Abandoned,         // a conversion error ended the step; nothing goes on
    Interrupted,       // interrupted at a safe point; nothing goes on
    Closed,            // cancelled, or closed after its end
};

// What a transfer of the run was for.
enum class TransferKind {
    None,     // no transfer yet
    Read,     // the first read of the run
    Write,    // a write (the words read, the configuration, initial values, a calibration step)
    ReadBack, // the read after the last write, when asked for
};

// How a run ended.
enum class RunOutcome {
    Running,        // not ended yet
    Succeeded,      // every transfer passed its check
    TransferFailed, // a transfer failed its check (the port may have been unusable)
    Abandoned,      // a conversion error stopped it (see RunReport::conversionError)
    Cancelled,      // cancelled before its end
    Interrupted,    // interrupted at a safe point (see ProgrammingSequence::interrupt)
};

// A calibration reading the step did not take: its word would not fit (see
// fittingReadings). The step waits for another reading.
struct ReadingRefusal {
    CalibrationStep step = CalibrationStep::Offset;
    qint64 reading = 0;
    ReadingRange fits;

    friend bool operator==(const ReadingRefusal&, const ReadingRefusal&) = default;
};

// Everything a run did, as a value: what the clients show, log and record.
struct RunReport {
    ProgrammingTask task = ProgrammingTask::Read;
    QString portName;
    bool readBackRequested = false;
    RunOutcome outcome = RunOutcome::Running;
    // The last transfer judged and its verdict (lines, whether it passed,
    // what failed first), with the bytes received and expected.
    TransferKind lastTransfer = TransferKind::None;
    ReplyVerdict lastVerdict;
    int bytesReceived = 0;
    int bytesExpected = 0;
    // The port could not be used for the last transfer, and why as far as
    // the port can tell (Kind::None when it cannot).
    std::optional<PortFailure> portFailure;
    // The words of the first read (whatever came back, also after a failed
    // check), of the last write started, and of the read-back.
    std::optional<ParameterWords> wordsRead;
    std::optional<ParameterWords> wordsWritten;
    std::optional<ParameterWords> wordsReadBack;
    // The calibration readings as taken (rounded), the last one of each step.
    std::optional<qint64> offsetReading;
    std::optional<qint64> gainReading;
    // The conversion error's message when the run was abandoned.
    QString conversionError;
    // From proceed() to the end.
    QDateTime started;
    QDateTime ended;

    // A write began but did not pass its check: the meter may hold anything
    // between its old and its new words.
    bool writeBroken() const { return lastTransfer == TransferKind::Write && !lastVerdict.ok; }
    bool readBackDiffers() const { return wordsReadBack && wordsWritten && *wordsReadBack != *wordsWritten; }
};

// One programming run as a sequence of phases, without any window: reads the
// meter, then writes (the words read, the encoded configuration, or the
// initial values followed by an offset and a gain step with readings supplied
// by a client), optionally reads back after the last write. It owns the
// device parameter block and the three one-shot timers between the steps,
// drives the transfer cycle and the supply and signal lines, and tells its
// clients facts: phases, verdicts, readings, the report. Each transfer it
// started is judged exactly once, when the cycle reports.
//
// Timers after a good evaluation (t = 0 at the evaluation):
//   1000 ms waittimer:   supply off, signal on (port reopened if needed); resettimer starts
//   1500 ms resettimer:  WaitingToWrite: the write starts; otherwise supply on
//   2000 ms offsettimer: (offset step only) signal off
class ProgrammingSequence : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds WaitTime{1000};
    static constexpr std::chrono::milliseconds ResetTime{500};
    static constexpr std::chrono::milliseconds OffsetTime{2000};

    struct Options {
        // After the last write has passed and the meter has restarted, read
        // it again (RunReport::wordsReadBack). Write tasks only.
        bool readBack = false;
        // The words the Restore task writes.
        std::optional<ParameterWords> words = std::nullopt;
    };

    ProgrammingSequence(ConfigurationAccess& config, LineControl& lines, TransferCycle& cycle, Clock& clock,
                        QObject* parent = nullptr);

    // Starts (or starts over) a run of `task`: stops all three timers,
    // forgets a transfer not yet judged, phase Ready. A run still under way
    // ends as cancelled first.
    void start(ProgrammingTask task, Options options);
    void start(ProgrammingTask task) { start(task, Options{}); }
    // The first read. Only in phase Ready.
    void proceed();
    // A calibration reading (already rounded). Only in OffsetReading or
    // GainReading; may be supplied again until it is confirmed. A reading
    // whose word would not fit is refused (readingRefused), and an earlier
    // reading of the step no longer counts. In the gain step the
    // configuration is encoded: a conversion error is reported and the
    // reading is not taken.
    void supplyReading(qint64 reading);
    // Confirms the last reading and writes. Only after a reading.
    void confirmReading();
    // Ends the run: a transfer still under way is not judged and a pending
    // write does not start; the timers run on (the meter gets its supply
    // back). A run under way ends as cancelled.
    void cancel();
    // Stops the run at the next safe point: a transfer under way is finished
    // and judged (stopping inside a write frame would leave the meter in an
    // unknown state), then the run ends as interrupted; without a transfer
    // under way it ends at once. No transfer starts afterwards; the timers
    // run on, so the lines end as after a normal end. Returns whether a run
    // was under way.
    bool interrupt();
    // Whether a transfer of the run is under way.
    bool transferUnderWay() const { return transferKind_ != TransferKind::None; }
    // Whether a write of the run is under way: the meter is taking new words.
    bool writeUnderWay() const { return transferKind_ == TransferKind::Write; }

    ProgrammingTask task() const { return report_.task; }
    RunPhase phase() const { return phase_; }
    const RunReport& report() const { return report_; }
    bool readingRequested() const { return phase_ == RunPhase::OffsetReading || phase_ == RunPhase::GainReading; }
    bool readingSupplied() const { return readingTaken_; }
    // Whether the run has started its first read and not ended yet.
    bool underWay() const;
    // Whether one of the run's timers is pending: the meter is about to be
    // switched off and on, or the signal off.
    bool timersPending() const;
    QString portName() const;

    DeviceParameterBlock& block() { return block_; }
    const DeviceParameterBlock& block() const { return block_; }

    // Parses a reading as typed: a real, rounded half to even; nothing when
    // the text is no number.
    static std::optional<qint64> parseReading(const QString& text);

signals:
    // The run has entered `phase`; `from` is where it was.
    void phaseChanged(RunPhase from, RunPhase phase);
    // A transfer of the run has been judged (its words are in the report).
    void transferJudged(TransferKind kind, const ReplyVerdict& verdict);
    // A calibration reading was taken (the value as the block uses it).
    void readingAccepted(qint64 reading);
    // A calibration reading was refused: nothing of it reached the block.
    void readingRefused(const ReadingRefusal& refusal);
    // A conversion error (a threshold that is not an integer) stopped a step:
    // its message.
    void conversionFailed(const QString& message);
    // The run has ended: its report.
    void finished(const RunReport& report);
    // The last pending timer has run: the lines are as the run leaves them.
    void settled();

private:
    void onTransferFinished(const TransferResult& result);
    void afterRead(const TransferResult& result, bool ok);
    void afterWrite(bool ok);
    void afterLastWrite();
    void onWaitTimer();
    void onResetTimer();
    void onOffsetTimer();
    void startWrite();
    void startTransfer(TransferKind kind);
    void enter(RunPhase phase);
    void end(RunPhase phase, RunOutcome outcome);
    void abandon(const QString& message);
    void settleIfIdle();
    QDateTime now() const;

    ConfigurationAccess& config_;
    LineControl& lines_;
    TransferCycle& cycle_;
    OneShotTimer* waittimer_;
    OneShotTimer* resettimer_;
    OneShotTimer* offsettimer_;

    DeviceParameterBlock block_;
    Frame frame_;                                    // the frame of the transfer under way
    TransferKind transferKind_ = TransferKind::None; // the transfer awaiting judgement
    RunPhase phase_ = RunPhase::Closed;
    Options options_;
    bool readingTaken_ = false;
    bool interruptRequested_ = false;
    RunReport report_;
};

const char* runPhaseName(RunPhase phase);
const char* programmingTaskName(ProgrammingTask task);
const char* runOutcomeName(RunOutcome outcome);
// "offset", "gain".
const char* calibrationStepName(CalibrationStep step);
