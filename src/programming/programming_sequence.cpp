#include "programming/programming_sequence.h"

#include "config/number_syntax.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "programming/configuration_access.h"
#include "programming/logging.h"

ProgrammingSequence::ProgrammingSequence(ConfigurationAccess& config, LineControl& lines, TransferCycle& cycle,
                                         Clock& clock, QObject* parent)
    : QObject(parent), config_(config), lines_(lines), cycle_(cycle)
{
    waittimer_ = clock.createTimer(WaitTime, this);
    resettimer_ = clock.createTimer(ResetTime, this);
    offsettimer_ = clock.createTimer(OffsetTime, this);
    connect(waittimer_, &OneShotTimer::timeout, this, &ProgrammingSequence::onWaitTimer);
    connect(resettimer_, &OneShotTimer::timeout, this, &ProgrammingSequence::onResetTimer);
    connect(offsettimer_, &OneShotTimer::timeout, this, &ProgrammingSequence::onOffsetTimer);
    // Each finished transfer is judged here, once.
    connect(&cycle_, &TransferCycle::finished, this, &ProgrammingSequence::onTransferFinished);
}

QString ProgrammingSequence::portName() const
{
    return lines_.portName;
}

QDateTime ProgrammingSequence::now() const
{
    return QDateTime::currentDateTime();
}

std::optional<qint64> ProgrammingSequence::parseReading(const QString& text)
{
    const std::optional<double> value = parseReal(text);
    return value ? roundHalfEven(*value) : std::nullopt;
}

bool ProgrammingSequence::underWay() const
{
    switch (phase_) {
    case RunPhase::Ready:
    case RunPhase::Done:
    case RunPhase::Failed:
    case RunPhase::Abandoned:
    case RunPhase::Interrupted:
    case RunPhase::Closed:
        return false;
    default:
        return true;
    }
}

bool ProgrammingSequence::timersPending() const
{
    return waittimer_->isActive() || resettimer_->isActive() || offsettimer_->isActive();
}

// --- the events ------------------------------------------------------------
//
// Phase            proceed  reading  confirm       transfer passed            transfer failed  resettimer
// Ready            Reading  -        -             -                          -                -
// Reading          -        -        -             WaitingToWrite (ReadOnly:  Failed           -
//                                                  Done)
// WaitingToWrite   -        -        -             -                          -                Writing
// Writing          -        -        -             Done (Calibrate:           Failed           -
//                                                  OffsetReading)
// OffsetReading    -        taken    OffsetWriting -                          -                -
// OffsetWriting    -        -        -             GainReading                Failed           -
// GainReading      -        taken    GainWriting   -                          -                -
// GainWriting      -        -        -             Done                       Failed           -
// WaitingToReadBack -       -        -             -                          -                (settled) ReadingBack
// ReadingBack      -        -        -             Done                       Failed           -
//
// "Done" after the last write is WaitingToReadBack when a read-back is asked
// for. cancel() leads from every phase to Closed; interrupt() from a phase
// under way to Interrupted (after the transfer under way has been judged).

void ProgrammingSequence::start(ProgrammingTask task, Options options)
{
    if (underWay())
        cancel();
    // No timer of an earlier run may act on this one: a waittimer still
    // running would otherwise start a write without a read.
    waittimer_->stop();
    resettimer_->stop();
    offsettimer_->stop();
    transferKind_ = TransferKind::None;
    readingTaken_ = false;
    interruptRequested_ = false;
    options_ = options;
    report_ = RunReport{};
    report_.task = task;
    report_.portName = lines_.portName;
    report_.readBackRequested = options.readBack && task != ProgrammingTask::ReadOnly;
    qCDebug(lcProgramming) << "run of" << programmingTaskName(task) << "on" << lines_.portName
                           << (report_.readBackRequested ? "with read-back" : "");
    enter(RunPhase::Ready);
}

void ProgrammingSequence::proceed()
{
    if (phase_ != RunPhase::Ready)
        return;
    report_.started = now();
    report_.portName = lines_.portName;
    enter(RunPhase::Reading);
    startTransfer(TransferKind::Read);
}

void ProgrammingSequence::supplyReading(qint64 reading)
{
    if (!readingRequested())
        return;
    const CalibrationStep step = phase_ == RunPhase::OffsetReading ? CalibrationStep::Offset : CalibrationStep::Gain;
    const ReadingRange fits = fittingReadings(step);
    if (!fits.contains(reading)) {
        // Its word would wrap: the step asks again, and OK has nothing to confirm.
        qCDebug(lcProgramming) << "reading" << reading << "refused in" << runPhaseName(phase_);
        readingTaken_ = false;
        emit readingRefused({step, reading, fits});
        return;
    }
    if (step == CalibrationStep::Offset) {
        block_.ApplyOffsetReading(reading);
        report_.offsetReading = reading;
    } else {
        try {
            block_.ApplyGainReading(reading, config_.configuration());
        } catch (const ConversionError& e) {
            // The reading is not taken; the step waits for another.
            qCDebug(lcProgramming) << "gain reading" << reading << "not taken:" << e.message();
            emit conversionFailed(e.message());
            return;
        }
        report_.gainReading = reading;
    }
    qCDebug(lcProgramming) << "reading" << reading << "taken in" << runPhaseName(phase_);
    readingTaken_ = true;
    emit readingAccepted(reading);
}

void ProgrammingSequence::confirmReading()
{
    if (!readingRequested() || !readingTaken_)
        return;
    readingTaken_ = false;
    enter(phase_ == RunPhase::OffsetReading ? RunPhase::OffsetWriting : RunPhase::GainWriting);
    startTransfer(TransferKind::Write);
}

void ProgrammingSequence::cancel()
{
    // A transfer still under way is no longer judged by this run.
    transferKind_ = TransferKind::None;
    readingTaken_ = false;
    if (underWay()) {
        qCDebug(lcProgramming) << "run cancelled in" << runPhaseName(phase_);
        report_.outcome = RunOutcome::Cancelled;
        report_.ended = now();
        enter(RunPhase::Closed);
        emit finished(report_);
        return;
    }
    enter(RunPhase::Closed);
}

bool ProgrammingSequence::interrupt()
{
    if (!underWay())
        return false;
    if (transferUnderWay()) {
        qCDebug(lcProgramming) << "interrupt requested in" << runPhaseName(phase_)
                               << ": the transfer is finished first";
        interruptRequested_ = true;
        return true;
    }
    end(RunPhase::Interrupted, RunOutcome::Interrupted);
    return true;
}

void ProgrammingSequence::onTransferFinished(const TransferResult& result)
{
    const TransferKind kind = transferKind_;
    if (kind == TransferKind::None)
        return;
    transferKind_ = TransferKind::None;

    // A good evaluation hands over to the timers: supply off, then on again
    // (or the write start).
    waittimer_->start();
    const ReplyVerdict verdict = CheckReply(frame_, result, lines_.portName);
    if (!verdict.ok)
        waittimer_->stop();
    report_.lastTransfer = kind;
    report_.lastVerdict = verdict;
    report_.bytesReceived = result.receivedCount;
    report_.bytesExpected = result.expectedCount;
    if (result.outcome == TransferOutcome::PortFailure)
        report_.portFailure = result.portFailure;
    else
        report_.portFailure.reset();
    if (kind != TransferKind::Write)
        (kind == TransferKind::Read ? report_.wordsRead : report_.wordsReadBack) = DecodeReply(result.reply);
    qCDebug(lcProgramming) << "transfer judged in" << runPhaseName(phase_) << (verdict.ok ? "passed" : "failed")
                           << "fault" << int(verdict.fault) << result.receivedCount << "of" << result.expectedCount
                           << "bytes";
    emit transferJudged(kind, verdict);

    if (interruptRequested_) {
        // Nothing follows the transfer; the block keeps what the read brought.
        if (kind == TransferKind::Read)
            block_.words = *report_.wordsRead;
        end(RunPhase::Interrupted, RunOutcome::Interrupted);
        return;
    }

    switch (phase_) {
    case RunPhase::Reading:
        afterRead(result, verdict.ok);
        break;
    case RunPhase::Writing:
    case RunPhase::OffsetWriting:
    case RunPhase::GainWriting:
        afterWrite(verdict.ok);
        break;
    case RunPhase::ReadingBack:
        waittimer_->stop(); // the meter is left as it is
        end(verdict.ok ? RunPhase::Done : RunPhase::Failed,
            verdict.ok ? RunOutcome::Succeeded : RunOutcome::TransferFailed);
        break;
    default:
        break;
    }
}

void ProgrammingSequence::afterRead(const TransferResult& result, bool ok)
{
    // The block takes what came back, passed or not.
    block_.words = DecodeReply(result.reply);
    if (report_.task == ProgrammingTask::ReadOnly) {
        // Nothing follows the read: no write, no switching.
        waittimer_->stop();
        end(ok ? RunPhase::Done : RunPhase::Failed, ok ? RunOutcome::Succeeded : RunOutcome::TransferFailed);
        return;
    }
    if (ok)
        enter(RunPhase::WaitingToWrite);
    else
        end(RunPhase::Failed, RunOutcome::TransferFailed);
}

void ProgrammingSequence::afterWrite(bool ok)
{
    if (!ok) {
        end(RunPhase::Failed, RunOutcome::TransferFailed);
        return;
    }
    if (report_.task == ProgrammingTask::Calibrate) {
        switch (phase_) {
        case RunPhase::Writing:
            offsettimer_->start();
            enter(RunPhase::OffsetReading);
            return;
        case RunPhase::OffsetWriting:
            enter(RunPhase::GainReading);
            return;
        default:
            afterLastWrite();
            return;
        }
    }
    if (report_.task == ProgrammingTask::Read) {
        // The words read go into the configuration once they were written
        // back.
        MeterConfiguration decoded = config_.configuration();
        Feedback fb;
        try {
            DecodeParameterBlock(*report_.wordsRead, decoded, fb);
        } catch (const ConversionError& e) {
            config_.configurationDecoded(decoded, fb);
            abandon(e.message());
            return;
        }
        config_.configurationDecoded(decoded, fb);
    }
    afterLastWrite();
}

void ProgrammingSequence::afterLastWrite()
{
    if (report_.readBackRequested)
        enter(RunPhase::WaitingToReadBack); // after the restart the timers are running
    else
        end(RunPhase::Done, RunOutcome::Succeeded);
}

void ProgrammingSequence::startWrite()
{
    switch (report_.task) {
    case ProgrammingTask::Read:
    case ProgrammingTask::ReadOnly:
        // The block keeps the words just read: they are written back unchanged.
        break;
    case ProgrammingTask::Calibrate:
        block_.InitializeParameterBlock();
        break;
    case ProgrammingTask::Parametrize:
        // May throw; the meter's calibration words 0 and 2 stay from the read.
        block_.EncodeParameterBlock(config_.configuration());
        break;
    case ProgrammingTask::Restore:
        // Exactly the words given, calibration included.
        if (options_.words)
            block_.words = *options_.words;
        break;
    }
    enter(RunPhase::Writing);
    startTransfer(TransferKind::Write);
}

void ProgrammingSequence::startTransfer(TransferKind kind)
{
    frame_ = BuildFrame(block_.words);
    if (kind == TransferKind::Write)
        report_.wordsWritten = block_.words;
    transferKind_ = kind;
    cycle_.start(frame_, kind == TransferKind::Write ? WriteExpectedCount : ReadExpectedCount);
}

// --- timers ----------------------------------------------------------------

void ProgrammingSequence::onWaitTimer()
{
    waittimer_->stop();
    // Supply off, calibration signal on; failures are reported by the line control.
    lines_.SetPortAndLines(lines_.portName, false, true, false);
    resettimer_->start();
}

void ProgrammingSequence::onResetTimer()
{
    resettimer_->stop();
    if (phase_ == RunPhase::WaitingToWrite) {
        try {
            startWrite();
        } catch (const ConversionError& e) {
            // The write is abandoned; nothing goes on.
            abandon(e.message());
        }
        return;
    }
    // Also when the run was closed before its write began: no write without
    // the run, the meter just gets its supply back.
    lines_.setSupply(true);
    settleIfIdle();
}

void ProgrammingSequence::onOffsetTimer()
{
    offsettimer_->stop();
    lines_.setSignal(false);
    settleIfIdle();
}

void ProgrammingSequence::settleIfIdle()
{
    if (timersPending())
        return;
    emit settled();
    if (phase_ == RunPhase::WaitingToReadBack) {
        // The meter has restarted with what was written.
        enter(RunPhase::ReadingBack);
        startTransfer(TransferKind::ReadBack);
    }
}

// --- phases ----------------------------------------------------------------

void ProgrammingSequence::enter(RunPhase phase)
{
    const RunPhase from = phase_;
    phase_ = phase;
    qCDebug(lcProgramming) << "phase" << runPhaseName(from) << "->" << runPhaseName(phase);
    emit phaseChanged(from, phase);
}

void ProgrammingSequence::end(RunPhase phase, RunOutcome outcome)
{
    report_.outcome = outcome;
    report_.ended = now();
    enter(phase);
    qCDebug(lcProgramming) << "run of" << programmingTaskName(report_.task) << "ended:" << runOutcomeName(outcome);
    emit finished(report_);
}

void ProgrammingSequence::abandon(const QString& message)
{
    report_.conversionError = message;
    report_.outcome = RunOutcome::Abandoned;
    report_.ended = now();
    enter(RunPhase::Abandoned);
    emit conversionFailed(message);
    qCDebug(lcProgramming) << "run of" << programmingTaskName(report_.task) << "abandoned:" << message;
    emit finished(report_);
}

// --- names -----------------------------------------------------------------

const char* runPhaseName(RunPhase phase)
{
    switch (phase) {
    case RunPhase::Ready:
        return "ready";
    case RunPhase::Reading:
        return "reading";
    case RunPhase::WaitingToWrite:
        return "waiting_to_write";
    case RunPhase::Writing:
        return "writing";
    case RunPhase::OffsetReading:
        return "offset_reading";
    case RunPhase::OffsetWriting:
        return "offset_writing";
    case RunPhase::GainReading:
        return "gain_reading";
    case RunPhase::GainWriting:
        return "gain_writing";
    case RunPhase::WaitingToReadBack:
        return "waiting_to_read_back";
    case RunPhase::ReadingBack:
        return "reading_back";
    case RunPhase::Done:
        return "done";
    case RunPhase::Failed:
        return "failed";
    case RunPhase::Abandoned:
        return "abandoned";
    case RunPhase::Interrupted:
        return "interrupted";
    case RunPhase::Closed:
        return "closed";
    }
    return "?";
}

const char* programmingTaskName(ProgrammingTask task)
{
    switch (task) {
    case ProgrammingTask::Read:
        return "read";
    case ProgrammingTask::Parametrize:
        return "parametrize";
    case ProgrammingTask::Calibrate:
        return "calibrate";
    case ProgrammingTask::ReadOnly:
        return "read_only";
    case ProgrammingTask::Restore:
        return "restore";
    }
    return "?";
}

const char* runOutcomeName(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Running:
        return "running";
    case RunOutcome::Succeeded:
        return "succeeded";
    case RunOutcome::TransferFailed:
        return "transfer_failed";
    case RunOutcome::Abandoned:
        return "abandoned";
    case RunOutcome::Cancelled:
        return "cancelled";
    case RunOutcome::Interrupted:
        return "interrupted";
    }
    return "?";
}

const char* calibrationStepName(CalibrationStep step)
{
    switch (step) {
    case CalibrationStep::Offset:
        return "offset";
    case CalibrationStep::Gain:
        return "gain";
    }
    return "?";
}
