/*
 * Drives one programming run of the meter as a step machine over a shared parameter block. start()
 * resets the run and offers Weiter. weiter() reads the unit, and judge() checks each finished
 * transfer and moves step_ on. Between transfers the timers switch the supply and calibration
 * lines, and resettimerTimer then starts the write. A calibration goes on with prompts and writes:
 * takeReading and confirmReading apply the offset reading and then the gain reading, each followed
 * by a write. Every state change is kept in a field and emitted as a signal, and finished()
 * reports the outcome when the run ends.
 */
#include "programming/programming_run.h"

#include "config/number_syntax.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "programming/main_window_access.h"

using Focus = RunControls::Focus;

QString ProgrammingRun::taskQuestion(ProgrammingTask task)
{
    switch (task) {
    case ProgrammingTask::Calibrate:
        return QStringLiteral("Kalibrier- und Parametrierdaten neu programmieren?");
    case ProgrammingTask::Parametrize:
        return QStringLiteral("Parametrierdaten neu programmieren?");
    case ProgrammingTask::Read:
    case ProgrammingTask::ReadOnly:
        break;
    }
    // Read and ReadOnly both ask this question.
    return QString::fromUtf8("Gerät auslesen?");
}

ProgrammingRun::ProgrammingRun(MainWindowAccess& config, LineControl& lines, TransferCycle& cycle, Clock& clock,
                               QObject* parent)
    : QObject(parent), config_(config), lines_(lines), cycle_(cycle)
{
    // The timers are made once and reused by every run; start() stops them all.
    waittimer_ = clock.createTimer(1000, this);
    resettimer_ = clock.createTimer(500, this);
    offsettimer_ = clock.createTimer(2000, this);
    connect(waittimer_, &OneShotTimer::timeout, this, &ProgrammingRun::waittimerTimer);
    connect(resettimer_, &OneShotTimer::timeout, this, &ProgrammingRun::resettimerTimer);
    connect(offsettimer_, &OneShotTimer::timeout, this, &ProgrammingRun::offsettimerTimer);
    // Each finished transfer is judged here, once.
    connect(&cycle_, &TransferCycle::finished, this, &ProgrammingRun::judge);
}

// --- start ---------------------------------------------------------------

void ProgrammingRun::start(ProgrammingTask task)
{
    // No timer of an earlier run may act on this one: a waittimer still
    // running would otherwise start a write without a read.
    waittimer_->stop();
    resettimer_->stop();
    offsettimer_->stop();
    // A transfer of an earlier run that finishes now is then ignored by judge().
    awaitingTransfer_ = false;
    readingTaken_ = false;
    setActivity({});
    clearInfo();
    setInfoColour(InfoColour::White);
    task_ = task;
    setTaskText(taskQuestion(task));
    RunControls c;
    c.weiter = c.abbruch = c.fertig = true;
    c.focus = Focus::Weiter;
    setControls(c);
    // weiter() acts only in this step, so a second press does nothing.
    step_ = RunStep::Ready;
}

void ProgrammingRun::weiter()
{
    if (step_ != RunStep::Ready)
        return;
    clearInfo();
    appendInfo(QStringLiteral("Lese Daten von ") + lines_.portName);
    setActivity(QString::fromUtf8("Gerät auslesen"));
    QString text = taskQuestion(task_);
    // Each question ends in one question mark, and this removes it.
    text.chop(1); // without the question mark
    setTaskText(text);
    RunControls c = controls_;
    c.weiter = c.abbruch = c.fertig = c.nochmal = false;
    c.focus = Focus::None;
    setControls(c);
    step_ = RunStep::Reading;
    startTransfer(ReadExpectedCount);
}

void ProgrammingRun::startTransfer(int expectedCount)
{
    // The frame is kept so that CheckReply can compare the reply with what was sent. For the first
    // read, the frame carries the block's current words.
    frame_ = BuildFrame(block_.words);
    awaitingTransfer_ = true;
    cycle_.start(frame_, expectedCount);
}

// --- evaluation ----------------------------------------------------------

void ProgrammingRun::judge(const TransferResult& result)
{
    // Only a transfer that this run started, and has not closed, is judged, and only once.
    if (!awaitingTransfer_)
        return;
    awaitingTransfer_ = false;

    // The wait timer starts for every judged transfer and stops again on a failure or for the
    // read-only task. After a passing read of the other tasks, its timeout switches the lines and,
    // through resettimer, starts the write.
    waittimer_->start();
    const ReplyVerdict verdict = CheckReply(frame_, result, lines_.portName);
    lastVerdict_ = verdict;
    for (const QString& line : verdict.lines)
        appendInfo(line);
    RunControls c = controls_;
    if (verdict.ok) {
        setInfoColour(InfoColour::Lime);
    } else {
        setInfoColour(InfoColour::Red);
        emit beep();
        waittimer_->stop();
        c.nochmal = true;
        c.focus = Focus::Nochmal;
    }

    if (step_ == RunStep::Reading) {
        // The first read of the run: the block takes what came back, passed
        // or not.
        replyWords_ = DecodeReply(result.reply);
        // The block holds these words even after a failed check, and startWrite builds on them.
        block_.words = replyWords_;
        if (task_ == ProgrammingTask::ReadOnly) {
            // Nothing follows the read: no write, no switching.
            waittimer_->stop();
            setActivity({});
            if (verdict.ok) {
                c.nochmal = c.fertig = true;
                c.focus = Focus::Fertig;
            }
            setControls(c);
            endAfterTransfer(verdict.ok);
            return;
        }
        setControls(c);
        if (verdict.ok)
            step_ = RunStep::WaitingToWrite;
        else
            end(RunStep::Failed, RunOutcome::TransferFailed);
        return;
    }

    setActivity({});
    // Only the write of Read or Parametrize reaches this point.
    if (task_ != ProgrammingTask::Calibrate) {
        if (verdict.ok) {
            if (task_ == ProgrammingTask::Read) {
                Feedback fb;
                try {
                    // The words of the first read are decoded, and only after the write of them
                    // has passed.
                    DecodeParameterBlock(replyWords_, config_.configuration(), fb);
                } catch (const ConversionError& e) {
                    // What was decoded before the error is still shown, and the run is abandoned.
                    config_.configurationChanged(fb);
                    setControls(c);
                    emit errorRaised(e.message());
                    end(RunStep::Abandoned, RunOutcome::Abandoned);
                    return;
                }
                config_.configurationChanged(fb);
                clearInfo();
                appendInfo(QString::fromUtf8("ausgelesene Daten wurden als Vorgabeparameter übernommen"));
                appendInfo(QString::fromUtf8("Rundungsfehler möglich!"));
            } else {
                clearInfo();
                appendInfo(QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!"));
            }
        }
        c.nochmal = c.fertig = true;
        c.focus = Focus::Fertig;
        setControls(c);
        endAfterTransfer(verdict.ok);
        return;
    }

    // Calibration: a failed write leaves the controls as the check set them.
    setControls(c);
    if (!verdict.ok) {
        end(RunStep::Failed, RunOutcome::TransferFailed);
        return;
    }
    // The calibration goes in this order: Writing (the initial words) leads to the offset prompt,
    // OffsetWriting leads to the gain prompt, and GainWriting ends here with success.
    switch (step_) {
    case RunStep::OffsetWriting:
        promptReading(RunStep::GainReading, QString::fromUtf8("Verstärkungs-Abgleich"),
                      QStringLiteral("Skalier-Abgleich"));
        break;
    case RunStep::Writing:
        // Its timeout switches the calibration signal off while the offset reading is taken.
        offsettimer_->start();
        promptReading(RunStep::OffsetReading, QStringLiteral("Offset-Abgleich"), QStringLiteral("Offset-Abgleich"));
        break;
    default: {
        clearInfo();
        appendInfo(QString::fromUtf8("Gerät erfolgreich kalibriert und parametriert"));
        setActivity({});
        c.kalPan = c.anzeige = false;
        c.nochmal = c.fertig = true;
        c.focus = Focus::Fertig;
        setControls(c);
        end(RunStep::Done, RunOutcome::Succeeded);
        break;
    }
    }
}

void ProgrammingRun::promptReading(RunStep step, const QString& title, const QString& activity)
{
    clearInfo();
    appendInfo(title);
    appendInfo(QString::fromUtf8("Bitte auf einen stabilen Anzeigewert warten (dauert wenige Sekunden)!"));
    appendInfo(QString::fromUtf8("Danach mit Eingabetaste (ENTER) bestätigen!"));
    setActivity(activity);
    RunControls c = controls_;
    c.kalPan = c.anzeige = true;
    c.focus = Focus::Anzeige;
    setControls(c);
    step_ = step;
    // A reading taken at an earlier prompt cannot be confirmed for this one.
    readingTaken_ = false;
    emit readingPrompted(step);
}

void ProgrammingRun::endAfterTransfer(bool ok)
{
    end(ok ? RunStep::Done : RunStep::Failed, ok ? RunOutcome::Succeeded : RunOutcome::TransferFailed);
}

void ProgrammingRun::end(RunStep step, RunOutcome outcome)
{
    step_ = step;
    emit finished(outcome);
}

// --- timers --------------------------------------------------------------

void ProgrammingRun::waittimerTimer()
{
    waittimer_->stop();
    // Supply off, calibration signal on; failures are reported by the line control.
    lines_.SetPortAndLines(lines_.portName, false, true, false);
    resettimer_->start();
}

void ProgrammingRun::resettimerTimer()
{
    resettimer_->stop();
    // Only a run still waiting after its first read starts its write here.
    if (step_ == RunStep::WaitingToWrite) {
        try {
            // Only the encoding for Parametrize can throw.
            startWrite();
        } catch (const ConversionError& e) {
            // The write is abandoned; no button is left.
            emit errorRaised(e.message());
            end(RunStep::Abandoned, RunOutcome::Abandoned);
        }
        return;
    }
    // Also when the run was closed before its write began: no write without
    // the run, the meter just gets its supply back.
    lines_.setSupply(true);
    settleIfIdle();
}

void ProgrammingRun::offsettimerTimer()
{
    offsettimer_->stop();
    lines_.setSignal(false);
    settleIfIdle();
}

bool ProgrammingRun::timersPending() const
{
    return waittimer_->isActive() || resettimer_->isActive() || offsettimer_->isActive();
}

void ProgrammingRun::settleIfIdle()
{
    // settled is emitted only when no timer is left running. waittimerTimer does not call this,
    // since it starts resettimer.
    if (!timersPending())
        emit settled();
}

void ProgrammingRun::startWrite()
{
    setInfoColour(InfoColour::White);
    clearInfo();
    switch (task_) {
    case ProgrammingTask::Read:
    case ProgrammingTask::ReadOnly:
        // The block keeps the words just read: they are written back unchanged.
        appendInfo(QString::fromUtf8("Gerät reprogrammieren..."));
        setActivity(QString::fromUtf8("Gerät reprogrammieren"));
        break;
    case ProgrammingTask::Calibrate:
        appendInfo(QString::fromUtf8("Gerät initialisieren..."));
        setActivity(QString::fromUtf8("Gerät initialisieren"));
        // Calibrate writes the initial words instead of the words read.
        block_.InitializeParameterBlock();
        break;
    case ProgrammingTask::Parametrize:
        // May throw; the meter's calibration words 0 and 2 stay from the read.
        block_.EncodeParameterBlock(config_.configuration());
        appendInfo(QString::fromUtf8("Gerät parametrieren..."));
        setActivity(QString::fromUtf8("Gerät parametrieren"));
        break;
    }
    appendInfo(QStringLiteral("Schreibe Daten auf ") + lines_.portName);
    // The Writing step is judged next: its result ends Read and Parametrize, and starts the offset
    // prompt for Calibrate.
    step_ = RunStep::Writing;
    startTransfer(WriteExpectedCount);
}

// --- calibration readings ------------------------------------------------

void ProgrammingRun::takeReading(const QString& text)
{
    if (!readingRequested())
        return;
    // Text that does not parse or round leaves the reading at 0, and that 0 is still applied after
    // Eingabefehler is shown.
    qint64 reading = 0;
    const std::optional<double> value = parseReal(text);
    const std::optional<qint64> rounded = value ? roundHalfEven(*value) : std::nullopt;
    if (rounded)
        reading = *rounded;
    else
        appendInfo(QStringLiteral("Eingabefehler"));

    if (step_ == RunStep::OffsetReading) {
        block_.ApplyOffsetReading(reading);
    } else {
        try {
            block_.ApplyGainReading(reading, config_.configuration());
        } catch (const ConversionError& e) {
            // "OK" is not offered.
            emit errorRaised(e.message());
            return;
        }
    }
    emit readingShown(canonicalInteger(reading));
    readingTaken_ = true;
    RunControls c = controls_;
    // Fertig is withdrawn while a reading waits for OK.
    c.fertig = false;
    c.ok = true;
    c.focus = Focus::Ok;
    setControls(c);
}

void ProgrammingRun::confirmReading()
{
    // OK needs a reading taken at the current prompt.
    if (!readingRequested() || !readingTaken_)
        return;
    RunControls c = controls_;
    c.ok = c.anzeige = false; // the prompt stays
    c.focus = Focus::None;
    setControls(c);
    if (step_ == RunStep::OffsetReading) {
        appendInfo(QStringLiteral("Offset wird kalibriert..."));
        step_ = RunStep::OffsetWriting;
    } else {
        appendInfo(QString::fromUtf8("Verstärkung wird kalibriert..."));
        appendInfo(QString::fromUtf8("Vorgabeparameter werden übernommen"));
        step_ = RunStep::GainWriting;
    }
    readingTaken_ = false;
    appendInfo(QStringLiteral("Schreibe Daten auf ") + lines_.portName);
    // The block now holds the new offset or gain words; judge() moves on from OffsetWriting or
    // GainWriting.
    startTransfer(WriteExpectedCount);
}

// --- closing -------------------------------------------------------------

void ProgrammingRun::close()
{
    // A transfer still under way is no longer judged by this run.
    awaitingTransfer_ = false;
    // After Closed, a pending resettimer no longer starts a write.
    step_ = RunStep::Closed;
    config_.checkSwitches();
}

// --- reports -------------------------------------------------------------

void ProgrammingRun::clearInfo()
{
    // info_ keeps the shown lines alongside the signals.
    info_.clear();
    emit infoCleared();
}

void ProgrammingRun::appendInfo(const QString& line)
{
    info_ << line;
    emit infoAppended(line);
}

void ProgrammingRun::setInfoColour(InfoColour colour)
{
    infoColour_ = colour;
    emit infoColourChanged(colour);
}

void ProgrammingRun::setActivity(const QString& text)
{
    activity_ = text;
    emit activityChanged(text);
}

void ProgrammingRun::setTaskText(const QString& text)
{
    taskText_ = text;
    emit taskTextChanged(text);
}

void ProgrammingRun::setControls(const RunControls& controls)
{
    controls_ = controls;
    emit controlsChanged(controls);
}
