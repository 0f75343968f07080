/*
 * Drives a StationRun from the window and mirrors it into the tiles of StationEvents. start()
 * builds one write job per port, refuses a port named twice, moves the locally held serial queue
 * into the new run and connects its signals. portChanged and unitDone then update the tiles and
 * the worst outcome, and the queued finished signal reaches runFinished, which takes back the
 * leftover serials, sums the ports' counts into the summary and clears the running state. stop()
 * sends one interrupt and arms stopTimer_, whose timeout sends a second one if the run has still
 * not ended; stops_ caps these at two. The destructor does the same shutdown synchronously, in
 * nested event loops.
 */
#include "gui/station_runner.h"

#include "config/settings_check.h"
#include "config/settings_file.h"
#include "gui/logging.h"
#include "link/clock.h"
#include "platform/signals.h"
#include "presentation/job_texts.h"
#include "presentation/phase_texts.h"
#include "production/port_stack.h"
#include "production/station_run.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QTimer>

namespace {

// Maps each port stage to the tile state of the same name.
StationTile::State tileState(PortState::Stage stage)
{
    switch (stage) {
    case PortState::Stage::Waiting:
        return StationTile::State::Waiting;
    case PortState::Stage::Working:
        return StationTile::State::Working;
    case PortState::Stage::Passed:
        return StationTile::State::Passed;
    case PortState::Stage::Failed:
        return StationTile::State::Failed;
    case PortState::Stage::Removing:
        return StationTile::State::Removing;
    case PortState::Stage::PortProblem:
        return StationTile::State::PortProblem;
    case PortState::Stage::Stopped:
        return StationTile::State::Stopped;
    case PortState::Stage::NeedsSerial:
        return StationTile::State::NeedsSerial;
    case PortState::Stage::StationProblem:
        return StationTile::State::StationProblem;
    case PortState::Stage::Interrupted:
        return StationTile::State::Interrupted;
    case PortState::Stage::Refused:
        return StationTile::State::Refused;
    }
    // Reached only for a stage value outside the listed enumerators, which then shows as an idle
    // tile.
    return StationTile::State::Idle;
}

// How bad an end is, as the command line's exit codes rank them.
int severity(JobOutcome outcome)
{
    // Interrupted is lifted to 100 so that it outranks every outcome whose own value is lower;
    // every other outcome ranks by its enumerator value.
    return outcome == JobOutcome::Interrupted ? 100 : int(outcome);
}

} // namespace

// The tile comes in by value, so every field this function does not set keeps what the tile showed
// before.
StationTile stationTile(StationTile tile, const PortState& s)
{
    tile.port = s.port;
    tile.unit = s.unit;
    tile.state = tileState(s.stage);
    tile.phase = phaseEventName(s.phase);
    // A percent out of range is pinned to the ends: 130 shows as 100, -5 as 0.
    tile.percent = std::clamp(s.percent, 0, 100);
    // The result and message are replaced only for a stage with an ending; otherwise the tile
    // keeps the texts it already had.
    if (stageHasEnding(s.stage)) {
        tile.result = jobOutcomeName(s.outcome);
        tile.message = jobCauseText(s.cause);
    }
    tile.attempt = s.attempt;
    tile.unitOn = s.unitOn;
    tile.units = s.units;
    tile.passed = s.passed;
    tile.failed = s.failed;
    tile.interrupted = s.interrupted;
    tile.stationProblems = s.stationProblems;
    tile.mayBeUnfinished = s.earlierRunCut;
    return tile;
}

StationRunner::StationRunner(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), stopTimer_(clock.createTimer(StopGrace, this))
{
    // The second stop after stop(): it is sent only while the run still counts as running and
    // fewer than two stops have gone out, so stop() followed by this timeout sends two interrupts
    // at most.
    connect(stopTimer_, &OneShotTimer::timeout, this, [this] {
        if (!isRunning() || stops_ >= 2)
            return;
        qCDebug(lcGui) << "station: still running after its stop, stopped again";
        ++stops_;
        run_->stop(InterruptSignal);
    });
}

StationRunner::~StationRunner()
{
    // A runner that never started, or whose end was already taken in, has nothing to shut down.
    if (!isRunning())
        return;
    // Without its handlers: the window that shows them is going too.
    disconnect(run_.get(), nullptr, this, nullptr);
    // A stop already sent by stop() is not repeated here; the wait below still applies.
    if (stops_ == 0) {
        ++stops_;
        run_->stop(InterruptSignal);
    }
    waitForEnd(StopGrace);
    // A run that is still not finished after the first wait gets one more interrupt and the
    // shorter KillGrace.
    if (!run_->isFinished()) {
        run_->stop(InterruptSignal);
        waitForEnd(KillGrace);
    }
}

// Runs a nested event loop that ends at the deadline or when the run's finished signal arrives,
// whichever comes first. Other events keep being processed while it waits. A run that is already
// finished returns at once.
void StationRunner::waitForEnd(std::chrono::milliseconds limit)
{
    if (run_->isFinished())
        return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The signal is queued, so the quit is processed by this loop's own exec().
    connect(run_.get(), &StationRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    deadline.start(int(limit.count()));
    loop.exec();
}

// Builds one job per entry, in the given order. Duplicate ports are not checked here; start()
// refuses them.
std::vector<JobOptions> StationRunner::jobs(const QString& file, const QStringList& ports, const QString& database,
                                            const Labels& labels)
{
    const QString station = labels.station.trimmed();
    std::vector<JobOptions> jobs;
    for (const QString& p : ports) {
        JobOptions o;
        o.task = JobTask::Write;
        o.command = QStringLiteral("write");
        const PortAndUnit given = splitPortAndUnit(p);
        o.port = given.port;
        o.unit = given.unit;
        o.settingsFile = file;
        o.database = database;
        o.toolVersion = QStringLiteral(QMZ4824_VERSION);
        o.workOrder = labels.workOrder.trimmed();
        // A blank station label, after trimming, falls back to the trimmed QMZ4824_STATION
        // variable.
        o.station = station.isEmpty() ? qEnvironmentVariable("QMZ4824_STATION").trimmed() : station;
        jobs.push_back(o);
    }
    return jobs;
}

// Returns the read error's message, or the German refusal text from the programming check, or an
// empty string when both pass. Only SettingsFileError is caught here.
QString StationRunner::fileProblem(const QString& file)
{
    try {
        const QStringList lines = readSettingsFile(file);
        if (const std::optional<SettingsProblem> problem = checkSettingsForProgramming(lines))
            return QCoreApplication::translate("StationRunner", "%1 ist nicht programmierbar: %2")
                .arg(file, problem->message);
    } catch (const SettingsFileError& e) {
        return e.message();
    }
    return QString();
}

bool StationRunner::isRunning() const
{
    // Until its end is shown: the station's finished() comes queued.
    return run_ && (!run_->isFinished() || !ended_);
}

void StationRunner::setRequireSerial(bool require)
{
    // Kept even while idle, so the next start() hands it to the new run.
    requireSerial_ = require;
    if (isRunning())
        run_->setRequireSerial(require);
}

void StationRunner::queueSerial(const QString& serial)
{
    // While a run holds the queue, the serial goes to it unchanged and the run does the
    // normalizing.
    if (queueInRun_) {
        run_->queueSerial(serial); // serialsChanged() comes from the station
        return;
    }
    // Otherwise the serial is normalized as the station would do it, and one that comes out empty
    // is dropped without a signal.
    const QString s = StationRun::scannedSerial(serial);
    if (s.isEmpty())
        return;
    serials_ << s;
    emit serialsChanged();
}

QStringList StationRunner::serialQueue() const
{
    // Reads from whichever side holds the queue at the moment.
    return queueInRun_ ? run_->serialQueue() : serials_;
}

void StationRunner::start(const QString& file, const QStringList& ports, const Labels& labels)
{
    // A second start while running is ignored, including between the run's end and runFinished.
    if (isRunning())
        return;
    events_.reset(ports, StationTile::State::Waiting);
    stopping_ = false;
    stops_ = 0;
    worst_ = JobOutcome::Ok;
    std::vector<JobOptions> jobs = StationRunner::jobs(file, ports, configuredDatabaseUrl(), labels);
    QSet<QString> seen;
    for (const JobOptions& o : jobs) {
        // Ports are compared by portIdentity of the port part alone, so "P=A" and "P=B" clash
        // because both name port P.
        if (seen.contains(portIdentity(o.port))) {
            // The refused start leaves no run behind, so isRunning() is false. The tiles are
            // ended, failed() and then finished() are emitted, and the local serial queue stays as
            // it was.
            run_.reset();
            events_.endOfStream();
            emit failed(QCoreApplication::translate("StationRunner", "„%1“ ist mehrfach angegeben").arg(o.port));
            emit finished();
            return;
        }
        seen.insert(portIdentity(o.port));
    }
    run_ = std::make_unique<StationRun>(std::move(jobs), GangEnvironment{&clock_, {}});
    // Cleared before the finished connection is made, so isRunning() holds until runFinished sets
    // it back.
    ended_ = false;
    connect(run_.get(), &StationRun::changed, this, &StationRunner::portChanged);
    connect(run_.get(), &StationRun::unitDone, this, &StationRunner::unitDone);
    // Queued, so runFinished runs only after the code that emitted finished has returned.
    connect(run_.get(), &StationRun::finished, this, &StationRunner::runFinished, Qt::QueuedConnection);
    connect(run_.get(), &StationRun::serialsChanged, this, &StationRunner::serialsChanged);
    connect(run_.get(), &StationRun::historyChanged, this,
            [this] { events_.setHistory(historyStatusText(run_->historyStatus())); });
    run_->setRequireSerial(requireSerial_);
    {
        const QSignalBlocker quiet(run_.get()); // the same queue, only handed over
        for (const QString& serial : std::as_const(serials_))
            run_->queueSerial(serial);
    }
    // From here serialQueue() and queueSerial() use the run's queue.
    serials_.clear();
    queueInRun_ = true;
    qCDebug(lcGui) << "station: starting on" << ports;
    run_->start();
    emit started();
}

void StationRunner::stop()
{
    // Repeated calls while a stop is pending do nothing; only the timer sends the second
    // interrupt.
    if (!isRunning() || stopping_)
        return;
    stopping_ = true;
    ++stops_;
    stopTimer_->setInterval(int(StopGrace.count()));
    stopTimer_->start();
    run_->stop(InterruptSignal);
}

void StationRunner::portChanged(int index)
{
    const PortState& s = run_->states().at(size_t(index));
    // The run's states are indexed with at(), while the tile index is checked, so a port without a
    // tile changes nothing visible.
    if (index < events_.tiles().size())
        events_.setPort(index, stationTile(events_.tiles().at(index), s));
}

void StationRunner::unitDone(int index)
{
    const PortState& s = run_->states().at(size_t(index));
    // Keeps the most severe outcome; on a tie the earlier one stays. For example, Interrupted
    // followed by a worse-valued Failed still leaves Interrupted, whose rank is 100.
    if (severity(s.outcome) > severity(worst_))
        worst_ = s.outcome;
    events_.endUnit(index, jobOutcomeName(s.outcome), s.record, s.recordWaiting);
}

void StationRunner::runFinished()
{
    // Stopped first, so a run that has ended never gets the second interrupt.
    stopTimer_->stop();
    // The serials no unit took wait for the next run.
    serials_ = run_->serialQueue();
    queueInRun_ = false;
    StationSummary summary;
    summary.result = jobOutcomeName(worst_);
    // Each port's unit counts are added together into the station's summary.
    for (const PortState& s : run_->states()) {
        summary.units += s.units;
        summary.passed += s.passed;
        summary.failed += s.failed;
        summary.interrupted += s.interrupted;
        summary.stationProblems += s.stationProblems;
    }
    qCDebug(lcGui) << "station: ended," << summary.units << "units";
    // Set before the tiles finish and finished() is emitted, so handlers of either already see
    // isRunning() as false.
    ended_ = true;
    stopping_ = false;
    events_.finish(summary);
    emit finished();
}
