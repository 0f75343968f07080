/*
 * Runs one UnitJob per port side by side and keeps a PortState per port, which clients read after
 * each changed(port) signal. The constructor fills a state for each JobOptions entry with its port
 * and unit. start() then builds the jobs, lets the binder attach its client, and wires each job's
 * progress and end into its state before it starts any job. A job's end copies its verdict into
 * the port's state, and finished() is emitted once, when no job is left running. The file also
 * names the stages for the events and tells which stages carry an ending.
 */
#include "production/gang_run.h"

#include "link/clock.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGang, "qmz.production.gang", QtWarningMsg)

QString stageName(PortState::Stage stage)
{
    switch (stage) {
    case PortState::Stage::Waiting:
        return QStringLiteral("waiting");
    case PortState::Stage::Working:
        return QStringLiteral("working");
    case PortState::Stage::Passed:
        return QStringLiteral("passed");
    case PortState::Stage::Failed:
        return QStringLiteral("failed");
    case PortState::Stage::Removing:
        return QStringLiteral("removing");
    case PortState::Stage::PortProblem:
        return QStringLiteral("port_problem");
    case PortState::Stage::Stopped:
        return QStringLiteral("stopped");
    case PortState::Stage::NeedsSerial:
        return QStringLiteral("needs_serial");
    case PortState::Stage::StationProblem:
        return QStringLiteral("station_problem");
    case PortState::Stage::Interrupted:
        return QStringLiteral("interrupted");
    case PortState::Stage::Refused:
        return QStringLiteral("refused");
    }
    // Reached only for a value outside the enumerators; the events then get an empty name.
    return QString();
}

bool stageHasEnding(PortState::Stage stage)
{
    using Stage = PortState::Stage;
    // These six stages carry an ending; Waiting, Working, Removing, Stopped and NeedsSerial do
    // not.
    return stage == Stage::Passed || stage == Stage::Failed || stage == Stage::PortProblem
           || stage == Stage::StationProblem || stage == Stage::Interrupted || stage == Stage::Refused;
}

GangRun::GangRun(std::vector<JobOptions> jobs, GangEnvironment environment, QObject* parent)
    : QObject(parent), options_(std::move(jobs)), env_(std::move(environment))
{
    for (const JobOptions& o : options_) {
        PortState s;
        s.port = o.port;
        s.unit = o.unit;
        states_.push_back(s);
    }
}

GangRun::~GangRun() = default;

void GangRun::start()
{
    for (size_t i = 0; i < options_.size(); ++i) {
        // Tests hand in one simulated interface per port, matched by index; a shorter or empty
        // list leaves each remaining port to build its own.
        SimulatedInterface* sim = i < env_.simulated.size() ? env_.simulated[i] : nullptr;
        auto job = std::make_unique<UnitJob>(options_[i], *env_.clock, sim);
        // The binder runs before any signal is connected and before the job starts, with probe
        // false because every job here is a unit's run.
        if (binder_)
            binder_(int(i), *job, false);
        // The lambda captures the index rather than a reference to the state. states_ is only
        // filled in the constructor, so the index stays valid for the job's whole life.
        connect(job.get(), &UnitJob::progressed, this, [this, i](RunPhase phase, int percent) {
            PortState& s = states_[i];
            s.stage = PortState::Stage::Working;
            s.phase = phase;
            s.percent = percent;
            emit changed(int(i));
        });
        connect(job.get(), &UnitJob::finished, this, [this, i] { portEnded(i); });
        jobs_.push_back(std::move(job));
    }
    qCDebug(lcGang) << "several ports:" << states_.size();
    // Every job is created and connected in the first loop before any of them starts. A job that
    // ends at once therefore still finds all the others in jobs_ when portEnded checks them.
    for (size_t i = 0; i < jobs_.size(); ++i) {
        states_[i].stage = PortState::Stage::Working;
        emit changed(int(i));
        jobs_[i]->start();
    }
}

void GangRun::interrupt(int signalNumber)
{
    for (auto& j : jobs_)
        if (!j->isFinished())
            j->interrupt(signalNumber);
}

const UnitJob* GangRun::job(int port) const
{
    // A negative or out-of-range port gives null, and so does any port before start() has filled
    // jobs_.
    return port >= 0 && size_t(port) < jobs_.size() ? jobs_[size_t(port)].get() : nullptr;
}

void GangRun::portEnded(size_t index)
{
    const JobVerdict& v = jobs_[index]->verdict();
    PortState& s = states_[index];
    s.outcome = v.outcome;
    s.cause = v.cause;
    s.record = v.record;
    // Every outcome other than Ok shows as Failed; which failure it was stays in outcome and
    // cause.
    s.stage = v.outcome == JobOutcome::Ok ? PortState::Stage::Passed : PortState::Stage::Failed;
    s.percent = 100;
    emit changed(int(index));
    // The port's state is updated even after finished, but finished() itself is emitted at most
    // once.
    if (finished_)
        return;
    // Any port still running keeps the run open. With three ports, for example, the second to end
    // returns here and the third emits finished().
    for (const auto& job : jobs_)
        if (!job->isFinished())
            return;
    finished_ = true;
    emit finished();
}
