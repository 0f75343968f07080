#include "production/station_run.h"

#include "link/clock.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStation, "qmz.production.station", QtWarningMsg)

struct StationRun::Port {
    std::unique_ptr<UnitJob> job;
    bool unitOn = false; // a unit has been programmed and not yet taken off
    bool stopped = false;
    OneShotTimer* timer = nullptr;
};

StationRun::StationRun(std::vector<JobOptions> jobs, GangEnvironment environment, QObject* parent)
    : QObject(parent), options_(std::move(jobs)), env_(std::move(environment))
{
    for (const JobOptions& o : options_) {
        PortState s;
        s.port = o.port;
        s.unit = o.unit;
        states_.push_back(s);
        auto port = std::make_unique<Port>();
        port->timer = env_.clock->createTimer(ProbePause, this);
        const size_t i = ports_.size();
        connect(port->timer, &OneShotTimer::timeout, this, [this, i] { probe(i); });
        ports_.push_back(std::move(port));
    }
}

StationRun::~StationRun() = default;

JobOptions StationRun::probeOptions(const JobOptions& unitJob)
{
    JobOptions o = unitJob;
    o.task = JobTask::Read;
    o.command = QStringLiteral("read");
    o.settingsFile.clear();
    o.wordsOut.clear();
    o.settingsOut.clear();
    o.trace.clear();
    o.record = false;
    o.database.clear();
    return o;
}

void StationRun::start()
{
    qCDebug(lcStation) << "station on" << ports_.size() << "ports";
    for (size_t i = 0; i < ports_.size(); ++i) {
        emit changed(int(i));
        probe(i);
    }
}

void StationRun::stop(int signalNumber)
{
    if (signal_ == 0)
        signal_ = signalNumber;
    for (size_t i = 0; i < ports_.size(); ++i) {
        Port& p = *ports_[i];
        if (p.stopped)
            continue;
        p.timer->stop();
        if (p.job && !p.job->isFinished())
            p.job->interrupt(signalNumber); // ends through its finished()
        else
            portStopped(i);
    }
}

void StationRun::pause(size_t index, std::chrono::milliseconds pause)
{
    Port& p = *ports_[index];
    p.timer->setInterval(int(pause.count()));
    p.timer->start();
}

void StationRun::startJob(size_t index, const JobOptions& options, bool probe)
{
    Port& p = *ports_[index];
    SimulatedInterface* sim = index < env_.simulated.size() ? env_.simulated[index] : nullptr;
    p.job = std::make_unique<UnitJob>(options, *env_.clock, sim);
    if (binder_)
        binder_(int(index), *p.job, probe);
    if (!probe)
        connect(p.job.get(), &UnitJob::progressed, this, [this, index](RunPhase phase, int percent) {
            PortState& s = states_[index];
            s.stage = PortState::Stage::Working;
            s.phase = phase;
            s.percent = percent;
            emit changed(int(index));
        });
    // Queued: the job is dropped in the handler, after it has returned.
    connect(
        p.job.get(), &UnitJob::finished, this,
        [this, index, probe] { probe ? probeEnded(index) : programEnded(index); }, Qt::QueuedConnection);
    p.job->start();
}

void StationRun::probe(size_t index)
{
    Port& p = *ports_[index];
    if (p.stopped || signal_)
        return;
    startJob(index, probeOptions(options_[index]), true);
}

void StationRun::probeEnded(size_t index)
{
    Port& p = *ports_[index];
    const JobVerdict v = p.job->verdict();
    p.job.reset();
    if (signal_) {
        portStopped(index);
        return;
    }
    PortState& s = states_[index];
    if (p.unitOn) {
        if (v.outcome == JobOutcome::Ok) {
            pause(index, ProbePause); // still on the interface
            return;
        }
        p.unitOn = false;
        s.stage = PortState::Stage::Waiting;
        emit changed(int(index));
        pause(index, ProbePause);
        return;
    }
    switch (v.outcome) {
    case JobOutcome::Ok:
        program(index);
        return;
    case JobOutcome::MeterSilent:
        if (s.stage != PortState::Stage::Waiting) {
            s.stage = PortState::Stage::Waiting;
            emit changed(int(index));
        }
        pause(index, ProbePause);
        return;
    default:
        s.stage = PortState::Stage::PortProblem;
        s.outcome = v.outcome;
        s.cause = v.cause;
        s.record = 0;
        emit changed(int(index));
        pause(index, ProblemPause);
        return;
    }
}

void StationRun::program(size_t index)
{
    PortState& s = states_[index];
    s.stage = PortState::Stage::Working;
    s.percent = 0;
    emit changed(int(index));
    startJob(index, options_[index], false);
}

void StationRun::programEnded(size_t index)
{
    Port& p = *ports_[index];
    const JobVerdict v = p.job->verdict();
    p.job.reset();
    PortState& s = states_[index];
    ++s.units;
    if (v.outcome == JobOutcome::Ok)
        ++s.passed;
    else
        ++s.failed;
    s.outcome = v.outcome;
    s.cause = v.cause;
    s.record = v.record;
    s.percent = 100;
    s.stage = v.outcome == JobOutcome::Ok ? PortState::Stage::Passed : PortState::Stage::Failed;
    emit changed(int(index));
    emit unitDone(int(index));
    p.unitOn = true;
    if (signal_) {
        portStopped(index);
        return;
    }
    pause(index, ProbePause);
}

void StationRun::portStopped(size_t index)
{
    Port& p = *ports_[index];
    if (p.stopped)
        return;
    p.stopped = true;
    p.timer->stop();
    // The last result stays on show; a port that was waiting says it stopped.
    PortState& s = states_[index];
    if (s.stage == PortState::Stage::Waiting || s.stage == PortState::Stage::Removing
        || s.stage == PortState::Stage::PortProblem || s.stage == PortState::Stage::Working)
        s.stage = PortState::Stage::Stopped;
    emit changed(int(index));
    if (finished_)
        return;
    for (const auto& port : ports_)
        if (!port->stopped)
            return;
    finished_ = true;
    emit finished();
}
