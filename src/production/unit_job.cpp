/*
 * Drives one unit through a job from its options to a verdict. start() opens the history, prepares
 * the files and builds the port. It then holds the port, opens the record and starts a
 * ProgrammingSequence task chosen by the JobTask. The sequence's signals come back into the job:
 * judged transfers note the words before, accepted readings are stored, and finished() is routed
 * to readDone, writeDone, failFromReport or the undo of a calibration. Every end passes through
 * conclude() and finish(), which release the stack, complete the record and emit finished() once;
 * finished_ makes every later end a no-op. afterTimers() keeps a single callback until the
 * sequence reports settled, so a step waits for the meter to be switched.
 */
#include "production/unit_job.h"

#include "config/configuration_json.h"
#include "config/number_syntax.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "production/port_stack.h"
#include "production/words_backup.h"
#include "programming/device_parameter_block.h"
#include "programming/stored_settings.h"
#include "records/record_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>

// The category's threshold is QtWarningMsg, so the qCDebug traces below stay silent unless logging
// rules enable them.
Q_LOGGING_CATEGORY(lcJob, "qmz.production.job", QtWarningMsg)

namespace {

// Pairs a Latin-1 code with its JSON arguments; notes and causes without parameters use the empty
// default.
RecordFact fact(const char* code, QJsonArray args = {})
{
    return {QString::fromLatin1(code), std::move(args)};
}

// These tasks send a successful run to readDone; Write, Calibrate and Restore go to writeDone.
bool readsOnly(JobTask task)
{
    return task == JobTask::Read || task == JobTask::Verify || task == JobTask::Report;
}

} // namespace

// The fact has four arguments: the step's name, the reading, the minimum, and the maximum or JSON
// null when the fit has no upper bound.
RecordFact readingRefusedFact(const ReadingRefusal& r)
{
    return fact(JobFacts::ReadingRefused, {QLatin1String(calibrationStepName(r.step)), r.reading, r.fits.minimum,
                                           r.fits.maximum ? QJsonValue(*r.fits.maximum) : QJsonValue()});
}

std::optional<ReadingRefusal> readingRefusalOf(const RecordFact& f)
{
    // Any other code, or fewer than four arguments, is not a refusal.
    if (f.code != QLatin1String(JobFacts::ReadingRefused) || f.args.size() < 4)
        return std::nullopt;
    ReadingRefusal r;
    // Every step name other than Gain's decodes as Offset.
    r.step = f.args.at(0).toString() == QLatin1String(calibrationStepName(CalibrationStep::Gain))
                 ? CalibrationStep::Gain
                 : CalibrationStep::Offset;
    r.reading = f.args.at(1).toInteger();
    r.fits.minimum = f.args.at(2).toInteger();
    // A null fourth argument leaves the maximum unset, mirroring readingRefusedFact.
    if (!f.args.at(3).isNull())
        r.fits.maximum = f.args.at(3).toInteger();
    return r;
}

// Only stores its inputs; nothing touches the port or the history until start(). givenSimulated_
// is handed to the stack when the port is built.
UnitJob::UnitJob(JobOptions options, Clock& clock, SimulatedInterface* simulated, QObject* parent)
    : QObject(parent), options_(std::move(options)), clock_(clock), givenSimulated_(simulated)
{
}

UnitJob::~UnitJob() = default;

SimulatedInterface* UnitJob::simulated() const
{
    // Null while there is no port stack, and whenever the stack reports no simulated meter.
    return stack_ ? stack_->simulated() : nullptr;
}

void UnitJob::note(const char* code, QJsonArray args)
{
    // Notes go out through noted() only; they change nothing in the verdict.
    emit noted(fact(code, std::move(args)));
}

void UnitJob::start()
{
    qCDebug(lcJob) << "job" << options_.command << "port" << options_.port << "file" << options_.settingsFile;
    // Each step concludes the job itself when it fails, so start only returns. The order keeps a
    // refusing history or an unreadable file from ever reaching the port.
    if (!openHistory() || !prepareFiles() || !buildPort())
        return;
    // hold() yields a failure only when the port cannot be kept; its reason goes both into the
    // verdict and into the cause.
    if (const std::optional<PortFailure> held = stack_->hold()) {
        verdict_.portFailure = *held;
        conclude(JobOutcome::PortUnavailable,
                 fact(RecordFacts::PortUnavailable, {stack_->name(), portFailureJson(*held)}));
        return;
    }
    // With findUnit the record is opened later, by the read handler, once a unit has answered.
    if (!options_.findUnit && !openRecord())
        return;
    // Restore always reads back, and writes the words loaded for it; Write reads back only when
    // the options ask for it.
    switch (options_.task) {
    case JobTask::Read:
    case JobTask::Verify:
    case JobTask::Report: // reads the unit, writes nothing
        startRun(ProgrammingTask::ReadOnly);
        break;
    case JobTask::Write:
        startRun(ProgrammingTask::Parametrize, {.readBack = options_.readBack});
        break;
    case JobTask::Calibrate:
        startRun(ProgrammingTask::Calibrate);
        break;
    case JobTask::Restore:
        startRun(ProgrammingTask::Restore, {.readBack = true, .words = restoreWords_});
        break;
    }
}

// --- the history -------------------------------------------------------------

bool UnitJob::openHistory()
{
    // The history is needed only when the run is recorded or when a record is the restore's source
    // (fromRecord non-zero).
    if ((!options_.record && options_.fromRecord == 0) || options_.findUnit)
        return true; // a unit found opens it once it answered
    return openStore();
}

bool UnitJob::openRecord()
{
    // Without an outbox, or with recording off, there is no record to open, and the job goes on.
    if (!outbox_ || !options_.record)
        return true;
    RunIdentity who = processIdentity();
    if (!options_.operatorName.isEmpty())
        who.operatorName = options_.operatorName;
    who.unit = options_.unit;
    // A write of a named unit counts its past writes. For example, 2 writes before give attempt 3.
    // When the store is not reached or unitPast fails, attempt_ keeps its value, initially 1.
    if (options_.task == JobTask::Write && !options_.findUnit && !options_.unit.isEmpty()) {
        // A write of a unit named by its serial is its next attempt.
        QString error;
        if (RecordStore* history = store())
            if (const std::optional<RecordStore::UnitPast> past = history->unitPast(options_.unit, &error))
                attempt_ = past->writes + 1;
    }
    who.attempt = attempt_;
    who.workOrder = options_.workOrder;
    if (!options_.station.isEmpty())
        who.station = options_.station;
    who.toolVersion = options_.toolVersion;
    who.port = options_.port;
    who.devicePath = stack_->device();
    describeDevice(who);
    who.command = options_.command;
    QString file = options_.settingsFile;
    // A restore records the file its words came from: the words file if given, else the log file.
    if (options_.task == JobTask::Restore)
        file = options_.wordsFile.isEmpty() ? options_.logFile : options_.wordsFile;
    // The absolute path and the SHA-256 are recorded only when some file is named.
    if (!file.isEmpty()) {
        who.settingsFile = QFileInfo(file).absoluteFilePath();
        who.settingsSha256 = fileSha256(file);
    }
    // A Read records no configuration here; completeRecord adds the decoded one at its end.
    if (haveFileSettings_ && options_.task != JobTask::Read)
        who.configuration = configurationJson(config_.held);
    QString error;
    // A record that cannot be opened ends the job before any run starts; the false return stops
    // start().
    if (!record_.open(outbox_.get(), who, &error)) {
        conclude(JobOutcome::RecordFailed, fact(JobFacts::RecordNotOpened, {error}));
        return false;
    }
    // An id means the record reached the history. Without one it waits in the spool, and the note
    // tells how many records are waiting.
    if (const std::optional<qint64> id = record_.id()) {
        verdict_.record = *id;
        note(JobFacts::RecordOpened, {*id, outbox_->target().displayName()});
        emit recordOpened(*id);
    } else {
        note(JobFacts::RecordSpooled, {outbox_->target().displayName(), outbox_->status().waiting});
    }
    return true;
}

void UnitJob::noteWordsBefore()
{
    // The words before are noted once per record, and only after a read has produced words.
    if (!record_.isOpen() || record_.wordsBeforeNoted() || !run_ || !run_->report().wordsRead)
        return;
    QString error;
    if (record_.noteWordsBefore(outbox_.get(), *run_->report().wordsRead, &error))
        return;
    // A unit must not be programmed when its old words cannot be kept: stop
    // before the write, once the read's handler has run.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            // Another end may have come between the queueing and this call.
            if (finished_)
                return;
            // Keeps the words read, and anything written, in the verdict before the run is
            // cancelled.
            takeWords(run_->report());
            if (run_->underWay())
                run_->cancel();
            afterTimers(
                [this, error] { conclude(JobOutcome::RecordFailed, fact(RecordFacts::WordsNotNoted, {error})); });
        },
        Qt::QueuedConnection);
}

void UnitJob::completeRecord()
{
    if (!record_.isOpen())
        return;
    const JobVerdict& v = verdict_;
    RunEnding end;
    // Only an Interrupted outcome marks the record interrupted; every other outcome, failures
    // included, completes it.
    end.state = v.outcome == JobOutcome::Interrupted ? RecordState::Interrupted : RecordState::Complete;
    end.wordsBefore = v.words;
    end.wordsWritten = v.written;
    end.wordsReadBack = v.readBack;
    // After a successful undo, the words known to be on the unit stand as read back when no
    // read-back was taken.
    if (v.after && !v.readBack)
        end.wordsReadBack = v.after;
    end.writeBroken = v.writeBroken;
    end.result = jobOutcomeName(v.outcome);
    // What the run's report tells is recorded as the wizard records it; the
    // job's own causes as the client words them.
    if (fact_ && factOutcome_ == v.outcome)
        setFact(end, *fact_);
    else if (client_.causeText)
        setFact(end, textFact(client_.causeText(v)));
    else
        setFact(end, v.cause);
    // The calibration readings are those accepted during the run; either stays unset when its step
    // never accepted one.
    end.offsetReading = offsetReading_;
    end.gainReading = gainReading_;
    // Only Read and Report record the configuration decoded from the unit.
    if (v.configuration && (options_.task == JobTask::Read || options_.task == JobTask::Report))
        end.configuration = configurationJson(*v.configuration);
    QString error;
    const bool completed = record_.complete(outbox_.get(), end, QDateTime::currentDateTimeUtc(), &error);
    // A record spooled at opening may receive its id on completion; the verdict takes it only if
    // it had none.
    if (const std::optional<qint64> known = record_.id(); known && verdict_.record == 0)
        verdict_.record = *known;
    // recordWaiting means completed but still in the spool, with no number yet.
    verdict_.recordWaiting = completed && verdict_.record == 0;
    if (completed)
        return;
    // A failed completion overturns the verdict. The run's own outcome and cause move to
    // runOutcome and runCause, and the cause carries the error and the id (0 when none).
    const qint64 id = record_.id().value_or(0);
    verdict_.runOutcome = verdict_.outcome;
    verdict_.runCause = verdict_.cause;
    verdict_.outcome = JobOutcome::RecordFailed;
    verdict_.cause = fact(JobFacts::RecordNotCompleted, {error, id});
}

// --- port ------------------------------------------------------------------

bool UnitJob::buildPort()
{
    // build() returns a failure when the port leads nowhere. The label passed to it combines the
    // command and the port.
    if (const std::optional<PortStackFailure> failure =
            stack_->build(options_.port, givenSimulated_,
                          QStringLiteral("qmz4824 %1 --port %2").arg(options_.command, options_.port))) {
        conclude(JobOutcome::PortUnavailable, fact(JobFacts::PortLeadsNowhere, {failure->name}));
        return false;
    }
    const QString name = stack_->name();
    verdict_.portName = name;
    verdict_.device = stack_->device();
    // These notes appear only when the stack resolved the port under another name, or to a
    // pseudo-terminal.
    if (stack_->renamed())
        note(JobFacts::PortIs, {name, stack_->device()});
    if (stack_->pseudoTerminal())
        note(JobFacts::PseudoTerminal, {stack_->device()});

    // The layers are built in dependency order: LineControl over the port, TransferCycle over the
    // port and the lines, and the sequence over config_, the lines and the cycle. All of them
    // share clock_ and live as long as the job.
    lines_ = std::make_unique<LineControl>(stack_->port());
    lines_->portName = name;
    cycle_ = std::make_unique<TransferCycle>(stack_->port(), *lines_, clock_);
    run_ = std::make_unique<ProgrammingSequence>(config_, *lines_, *cycle_, clock_);
    // Transfer progress is re-emitted under the sequence's current phase.
    connect(cycle_.get(), &TransferCycle::gaugeChanged, this,
            [this](int percent) { emit progressed(run_->phase(), percent); });
    connect(run_.get(), &ProgrammingSequence::phaseChanged, this,
            [this](RunPhase, RunPhase phase) { phaseEntered(phase); });
    // Every judged transfer is noted with its reply lines. Only a passed read outside an undo may
    // claim a found unit and note the words before.
    connect(run_.get(), &ProgrammingSequence::transferJudged, this,
            [this](TransferKind kind, const ReplyVerdict& verdict) {
                QJsonArray lines;
                for (const QString& line : verdict.lines)
                    lines.append(line);
                note(JobFacts::Reply, lines);
                if (kind == TransferKind::Read && verdict.ok && !undoing_) {
                    // A unit is claimed once: only with findUnit, before its record is open, and
                    // while no stop is pending.
                    if (options_.findUnit && !record_.isOpen() && !stopBeforeWrite_)
                        takeFoundUnit();
                    noteWordsBefore();
                }
            });
    connect(run_.get(), &ProgrammingSequence::readingAccepted, this, [this](qint64 reading) {
        (run_->phase() == RunPhase::OffsetReading ? offsetReading_ : gainReading_) = reading;
    });
    connect(run_.get(), &ProgrammingSequence::readingRefused, this, &UnitJob::readingRefused);
    connect(run_.get(), &ProgrammingSequence::conversionFailed, this, [this](const QString& message) {
        conclude(JobOutcome::FileError, fact(RecordFacts::ConversionFailed, {message}));
    });
    connect(run_.get(), &ProgrammingSequence::finished, this, &UnitJob::runFinished);
    connect(run_.get(), &ProgrammingSequence::settled, this, [this] {
        if (afterTimers_) {
            // The callback is moved out and cleared before it runs, so it can set a new one
            // through afterTimers.
            auto next = std::move(afterTimers_);
            afterTimers_ = {};
            next();
        }
    });
    return true;
}

// --- the run ---------------------------------------------------------------

void UnitJob::startRun(ProgrammingTask task, ProgrammingSequence::Options options)
{
    // The task must be started before proceed() sets it going.
    run_->start(task, options);
    run_->proceed();
}

void UnitJob::afterTimers(std::function<void()> next)
{
    // Only one deferred callback is kept: a second call before settled replaces the first.
    if (run_->timersPending())
        afterTimers_ = std::move(next);
    else
        next();
}

void UnitJob::phaseEntered(RunPhase phase)
{
    // Each phase starts its progress at 0; the transfer gauge then raises it.
    emit progressed(phase, 0);
    switch (phase) {
    case RunPhase::Reading:
    case RunPhase::ReadingBack:
        note(JobFacts::Reading, {lines_->portName});
        break;
    case RunPhase::Writing:
    case RunPhase::OffsetWriting:
    case RunPhase::GainWriting:
        note(JobFacts::Writing, {lines_->portName});
        break;
    case RunPhase::OffsetReading:
    case RunPhase::GainReading:
        // The two calibration reading phases ask the client for a reading; other phases only
        // report progress.
        calibrationPrompted(phase);
        break;
    default:
        break;
    }
}

void UnitJob::takeWords(const RunReport& report)
{
    // Words the report lacks leave earlier verdict words in place; writeBroken is always taken
    // from the report.
    if (report.wordsRead)
        verdict_.words = report.wordsRead;
    if (report.wordsWritten)
        verdict_.written = report.wordsWritten;
    if (report.wordsReadBack)
        verdict_.readBack = report.wordsReadBack;
    verdict_.writeBroken = report.writeBroken();
}

void UnitJob::runFinished(const RunReport& report)
{
    if (finished_)
        return;
    // The end of a restore that an undo started is judged by undoDone, not as the job's own run.
    if (undoing_ && report.task == ProgrammingTask::Restore) {
        undoDone(report);
        return;
    }
    switch (report.outcome) {
    // Nothing ends here: a cancel comes from the job itself, and an abandoned run has already
    // concluded through conversionFailed.
    case RunOutcome::Running:
    case RunOutcome::Abandoned: // conversionFailed has reported it
    case RunOutcome::Cancelled:
        return;
    case RunOutcome::Interrupted:
        takeWords(report);
        // A calibration cut after its words were written is undone, with the signal as the cause's
        // parameter.
        if (report.task == ProgrammingTask::Calibrate && report.wordsWritten) {
            undoCalibration({JobOutcome::Interrupted, fact(JobFacts::CalibrationInterrupted, {verdict_.signal})});
            return;
        }
        afterTimers([this, report] { finishInterrupted(report); });
        return;
    case RunOutcome::TransferFailed:
        // Words and configuration are kept only when the failure came at the write or the
        // read-back, since the unit may then hold new words.
        if (report.lastTransfer == TransferKind::Write || report.lastTransfer == TransferKind::ReadBack) {
            takeWords(report);
            verdict_.configuration = config_.held;
        }
        failFromReport(report);
        return;
    case RunOutcome::Succeeded:
        break;
    }
    if (readsOnly(options_.task))
        readDone(report);
    else
        writeDone(report);
}

void UnitJob::readDone(const RunReport& report)
{
    // A successful read always carries the words read.
    const ParameterWords words = *report.wordsRead;
    verdict_.words = words;
    // The last reply line becomes the success cause; it is empty when there are none.
    const QString line = report.lastVerdict.lines.isEmpty() ? QString() : report.lastVerdict.lines.last();

    // The device's configuration on what the device does not hold.
    MeterConfiguration device = config_.held;
    // Decoding starts from the held configuration, so any field the words do not carry keeps the
    // file's or the defaults' value.
    Feedback fb;
    try {
        DecodeParameterBlock(words, device, fb);
    } catch (const ConversionError& e) {
        conclude(JobOutcome::FileError, fact(RecordFacts::ConversionFailed, {e.message()}));
        return;
    }
    verdict_.configuration = device;

    if (options_.task == JobTask::Report) {
        // Without a reportUnit callback, the default JobEnd ends the job Ok with an empty cause.
        const JobEnd end = client_.reportUnit ? client_.reportUnit(words, device) : JobEnd{};
        conclude(end.outcome, end.cause);
        return;
    }

    if (options_.task == JobTask::Verify) {
        // What a write of the file would send: its configuration encoded onto
        // the words read, with no calibration in this run; its settings as
        // the unit would keep them, beside the unit's.
        DeviceParameterBlock expected;
        expected.words = words;
        try {
            expected.EncodeParameterBlock(config_.held);
            verdict_.settings = storedSettingDifferences(config_.held, expected.words, words);
        } catch (const ConversionError& e) {
            conclude(JobOutcome::FileError, fact(RecordFacts::ConversionFailed, {e.message()}));
            return;
        }
        // Only word differences decide the verdict; differing settings are merely noted. Settings
        // that differ while the words match still end with verify_matches.
        verdict_.differences = wordDifferences(words, expected.words);
        if (const int n = differingSettings(verdict_.settings))
            note(JobFacts::SettingsDiffer, {n});
        if (!verdict_.differences.isEmpty()) {
            conclude(JobOutcome::Differences,
                     fact(JobFacts::VerifyDiffers, {options_.settingsFile, int(verdict_.differences.size())}));
            return;
        }
        conclude(JobOutcome::Ok, fact(JobFacts::VerifyMatches, {options_.settingsFile}));
        return;
    }

    // When the words backup fails, the job stops before any settings are written.
    if (!options_.wordsOut.isEmpty() && !writeWordsBackup(words))
        return;
    // "-" puts the settings file's bytes into the verdict for the caller instead of onto disk.
    if (options_.settingsOut == QLatin1String("-")) {
        verdict_.standardOutput = settingsFileBytes(CollectSettingsLines(device, settings_.port));
        note(JobFacts::SettingsToStdout);
    } else if (!options_.settingsOut.isEmpty()) {
        try {
            writeSettingsFile(options_.settingsOut, CollectSettingsLines(device, settings_.port));
        } catch (const SettingsFileError& e) {
            conclude(JobOutcome::FileError, fact(JobFacts::SettingsNotWritten, {e.message()}));
            return;
        }
        note(JobFacts::SettingsSaved, {options_.settingsOut});
    }
    conclude(JobOutcome::Ok, fact(JobFacts::ReadSucceeded, {line}));
}

void UnitJob::writeDone(const RunReport& report)
{
    verdict_.words = report.wordsRead;
    verdict_.written = report.wordsWritten;
    // A restore's words did not come from the held configuration, so no configuration is recorded
    // for it.
    if (report.task != ProgrammingTask::Restore)
        verdict_.configuration = config_.held;
    const RecordFact succeeded = fact(RecordFacts::RunSucceeded,
                                      {QString::fromLatin1(programmingTaskName(report.task))});
    verdict_.cause = succeeded;
    emit noted(succeeded);
    // The record gets the report's own fact, while the verdict's cause stays run_succeeded unless
    // the read-back differs.
    fact_ = runFact(report);
    factOutcome_ = report.readBackDiffers() ? JobOutcome::Differences : JobOutcome::Ok;
    if (!report.wordsReadBack) {
        // The run switches the meter off and on again so that it restarts
        // with what was written; the job ends after that.
        afterTimers([this] { finish(); });
        return;
    }
    verdict_.readBack = report.wordsReadBack;
    // The read-back is compared with what was sent; any difference ends the job with the report's
    // fact as cause.
    verdict_.differences = wordDifferences(*report.wordsReadBack, *report.wordsWritten);
    if (!verdict_.differences.isEmpty()) {
        conclude(JobOutcome::Differences, runFact(report));
        return;
    }
    note(JobFacts::ReadBackSame);
    finish();
}

// --- calibration readings --------------------------------------------------

void UnitJob::calibrationPrompted(RunPhase step)
{
    const bool offset = step == RunPhase::OffsetReading;
    if (offset && !haveFileSettings_) {
        // No file: the configuration the gain step encodes is the device's.
        Feedback fb;
        try {
            DecodeParameterBlock(*run_->report().wordsRead, config_.held, fb);
        } catch (const ConversionError& e) {
            conclude(JobOutcome::FileError, fact(RecordFacts::ConversionFailed, {e.message()}));
            return;
        }
    }
    // Cleared before the emit, so a reading supplied inside a readingPrompted handler is seen, and
    // readingNeeded is then skipped.
    readingSupplied_ = false;
    emit readingPrompted(step);
    if (finished_ || readingSupplied_ || undoing_)
        return;
    // The reading is asked for once the meter shows it: after the run has
    // switched the supply (and, for the offset, the signal).
    afterTimers([this, step] { askForReading(step); });
}

void UnitJob::askForReading(RunPhase step)
{
    // Nothing is asked once a termination signal has come; the run is already being stopped.
    if (finished_ || readingSupplied_ || undoing_ || verdict_.signal)
        return;
    SimulatedInterface* sim = simulated();
    // A real device is asked at once. A simulated meter whose display is still empty is waited
    // for: each display change is checked until text appears, then the wait is disconnected and
    // the ask retried.
    if (sim && sim->displayText().isEmpty()) {
        // The simulated meter is still booting: its reading comes with its display.
        displayWait_ = connect(sim, &SimulatedInterface::displayChanged, this, [this, sim, step] {
            if (sim->displayText().isEmpty())
                return;
            disconnect(displayWait_);
            askForReading(step);
        });
        return;
    }
    emit readingNeeded(step);
}

void UnitJob::supplyReading(const QString& text)
{
    if (finished_ || !run_)
        return;
    // Set now so the prompt does not ask again; the sequence gets the value only after the timers
    // settle.
    readingSupplied_ = true;
    afterTimers([this, text] {
        if (finished_)
            return;
        // Text that does not parse is supplied as 0.
        run_->supplyReading(ProgrammingSequence::parseReading(text).value_or(0));
        // When the sequence refuses the value, readingSupplied() is false, and the step waits for
        // another reading.
        if (run_->readingSupplied()) // not refused
            run_->confirmReading();
    });
}

void UnitJob::abandonCalibration(const JobEnd& end)
{
    if (finished_)
        return;
    // Before the port is built there is no run to undo, so the client's end is taken as it stands.
    if (!run_) {
        conclude(end.outcome, end.cause);
        return;
    }
    undoCalibration(end);
}

// --- interruption and undoing -------------------------------------------------

void UnitJob::interrupt(int signalNumber)
{
    if (finished_)
        return;
    if (verdict_.signal) {
        // A second signal: at once. What the unit holds is told as far as it
        // is known.
        const bool writing = run_ && run_->writeUnderWay();
        if (run_)
            takeWords(run_->report());
        if (writing)
            verdict_.writeBroken = true;
        // For example, a second signal during an undo's write gives write_cut, and one after a
        // finished calibration write during the undo gives undo_cut.
        QString holds = QStringLiteral("unchanged");
        if (writing)
            holds = QStringLiteral("write_cut");
        else if (verdict_.written)
            holds = undoing_ ? QStringLiteral("undo_cut") : QStringLiteral("written");
        conclude(JobOutcome::Interrupted,
                 fact(JobFacts::InterruptedAtOnce, {signalNumber, holds, verdict_.written.has_value()}));
        return;
    }
    // The first signal is kept for the verdict and for the causes built later.
    verdict_.signal = signalNumber;
    qCDebug(lcJob) << "signal" << signalNumber << "received";
    note(JobFacts::Stopping, {signalNumber});
    if (undoing_ || !run_)
        return; // the words before are being written back; that goes on
    // True means the run will end itself as Interrupted, through runFinished.
    if (run_->interrupt())
        return; // the run ends when its transfer has been judged
    // The run has ended; only its timers are left to switch the meter.
    const RunReport report = run_->report();
    afterTimers([this, report] { finishInterrupted(report); });
}

void UnitJob::finishInterrupted(const RunReport& report)
{
    // For example, words written cleanly and then read back give written_read_back.
    QString holds = QStringLiteral("unchanged");
    if (report.wordsWritten) {
        if (report.writeBroken())
            holds = QStringLiteral("write_disturbed");
        else if (report.wordsReadBack)
            holds = QStringLiteral("written_read_back");
        else
            holds = QStringLiteral("written_unread");
    }
    conclude(JobOutcome::Interrupted,
             fact(RecordFacts::Interrupted, {verdict_.signal, holds, report.wordsWritten.has_value()}));
}

void UnitJob::undoCalibration(const JobEnd& end)
{
    const RunReport report = run_->report();
    if (!report.wordsWritten || !report.wordsRead) {
        // Nothing was written yet: the unit holds its words.
        conclude(end.outcome, end.cause);
        return;
    }
    takeWords(report);
    // The abort's end is kept for undoDone, which concludes with it once the restore is judged.
    abort_ = end;
    undoing_ = true;
    // The words before are those of the run's first read, written back by a Restore task with
    // read-back.
    const ParameterWords before = *report.wordsRead;
    note(JobFacts::Undoing);
    if (run_->underWay())
        run_->cancel();
    // Once the meter has been switched as the run leaves it.
    afterTimers([this, before] {
        if (!finished_)
            startRun(ProgrammingTask::Restore, {.readBack = true, .words = before});
    });
}

void UnitJob::undoDone(const RunReport& report)
{
    undoing_ = false;
    // The undo counts as done only when it succeeded, was read back and matched what was written.
    if (report.outcome == RunOutcome::Succeeded && report.wordsReadBack && !report.readBackDiffers()) {
        // The last write is the words before, read back as written.
        verdict_.written = report.wordsWritten;
        verdict_.readBack = report.wordsReadBack;
        verdict_.after = report.wordsReadBack;
        note(JobFacts::Undone);
        verdict_.undo = JobVerdict::Undo::Restored;
        conclude(abort_.outcome, abort_.cause);
        return;
    }
    if (report.wordsReadBack)
        verdict_.readBack = report.wordsReadBack;
    // Any other end leaves the unit uncertain. The outcome becomes Interrupted or TransferFailed,
    // while the cause stays the abort's.
    verdict_.writeBroken = true;
    verdict_.undo = JobVerdict::Undo::Failed;
    conclude(report.outcome == RunOutcome::Interrupted ? JobOutcome::Interrupted : JobOutcome::TransferFailed,
             abort_.cause);
}

// --- the verdict ---------------------------------------------------------------

void UnitJob::failFromReport(const RunReport& report)
{
    // The report's fact is kept for the record; a port failure outranks any reply fault.
    fact_ = runFact(report);
    if (report.portFailure) {
        verdict_.portFailure = *report.portFailure;
        factOutcome_ = JobOutcome::PortUnavailable;
        conclude(JobOutcome::PortUnavailable,
                 fact(RecordFacts::PortUnavailable, {lines_->portName, portFailureJson(*report.portFailure)}));
        return;
    }
    // Each reply fault maps to an outcome, which becomes both the record's and the job's.
    switch (report.lastVerdict.fault) {
    case ReplyFault::NoInterface:
        factOutcome_ = JobOutcome::NoInterface;
        break;
    case ReplyFault::NoMeter:
        factOutcome_ = JobOutcome::MeterSilent;
        break;
    case ReplyFault::None:
    case ReplyFault::ByteCount:
    case ReplyFault::Flooded:
        factOutcome_ = JobOutcome::TransferFailed;
        break;
    }
    conclude(factOutcome_, *fact_);
}

void UnitJob::conclude(JobOutcome outcome, const RecordFact& cause)
{
    if (finished_)
        return;
    // While the read's handler runs, an end is held back by stopBeforeWrite instead of being taken
    // now.
    if (inReadHandler_) {
        stopBeforeWrite(outcome, cause);
        return;
    }
    verdict_.outcome = outcome;
    verdict_.cause = cause;
    finish();
}

void UnitJob::finish()
{
    if (finished_)
        return;
    // Set first so that any conclude reached from the release or the record completion is ignored.
    finished_ = true;
    if (stack_) {
        // A simulated meter that cannot keep the words it was given has not
        // been programmed, whatever the run said.
        const QStringList notKept = stack_->release();
        // Only an Ok outcome is overturned. The first two entries the release returns become the
        // file and the error.
        if (!notKept.isEmpty() && verdict_.outcome == JobOutcome::Ok) {
            verdict_.outcome = JobOutcome::FileError;
            verdict_.cause = fact(JobFacts::SimulatedWordsNotKept, {notKept.at(0), notKept.at(1)});
        }
    }
    completeRecord();
    // The trace error is taken after the release and the record completion, so it covers the whole
    // run.
    if (stack_)
        verdict_.traceWriteError = stack_->traceWriteError();
    qCDebug(lcJob) << "job" << options_.command << "ended:" << jobOutcomeName(verdict_.outcome) << verdict_.cause.code;
    emit finished();
}
