#include "production/station_run.h"

#include "link/clock.h"
#include "link/port_lock.h"
#include "link/simulated_meters.h"
#include "production/port_stack.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStation, "qmz.production.station", QtWarningMsg)

struct StationRun::Port {
    std::unique_ptr<UnitJob> job;
    bool probing = false; // the job is a plain read: is the unit still on?
    bool found = false;   // the job has found its unit (its record is open)
    bool stopped = false;
    qint64 heldSince = 0; // waiting for a serial since (order), 0: not waiting
    QString claimed;      // the queued serial the job's unit took
    // What the unit of the last verdict holds: a probe that reads other
    // words has found another unit (swapped between two probes).
    std::optional<ParameterWords> unitWords;
    OneShotTimer* timer = nullptr;
    // The device's lock, held for the station's whole run (real devices).
    std::unique_ptr<PortLock> lock;
    bool lockRefused = false; // another holder has the device: try again after a pause
};

StationRun::StationRun(std::vector<JobOptions> jobs, GangEnvironment environment, QObject* parent)
    : QObject(parent), options_(std::move(jobs)), env_(std::move(environment))
{
    for (JobOptions& o : options_) {
        o.findUnit = o.task == JobTask::Write;
        PortState s;
        s.port = o.port;
        s.unit = o.unit;
        states_.push_back(s);
        auto port = std::make_unique<Port>();
        port->timer = env_.clock->createTimer(ProbePause, this);
        const size_t i = ports_.size();
        connect(port->timer, &OneShotTimer::timeout, this, [this, i] {
            if (ports_[i]->lockRefused) {
                if (holdPort(i))
                    find(i);
                else
                    pause(i, ProblemPause);
                return;
            }
            states_[i].unitOn ? probe(i) : find(i);
        });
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
    o.findUnit = false;
    return o;
}

void StationRun::checkHistory(bool forward)
{
    if (!outbox_)
        return;
    if (forward)
        outbox_->forward();
    const OutboxStatus s = outbox_->status();
    if (s == history_)
        return;
    if (s.reachable != history_.reachable)
        qCInfo(lcStation) << "history" << (s.reachable ? "reached again" : "not reached") << s.waiting << "waiting";
    history_ = s;
    emit historyChanged();
}

bool StationRun::holdPort(size_t index)
{
    Port& p = *ports_[index];
    PortState& s = states_[index];
    const QString device = portIdentity(options_[index].port);
    // The simulated meters have no device; a name that leads nowhere is the
    // job's to tell.
    if (device.startsWith(QLatin1String("sim:")) || !QFileInfo::exists(device)) {
        p.lockRefused = false;
        return true;
    }
    if (!p.lock)
        p.lock = std::make_unique<PortLock>();
    if (p.lock->acquire(device) == PortLock::Result::Refused) {
        const PortHolder holder = p.lock->holder();
        qCInfo(lcStation) << "port" << options_[index].port << "is held by" << holder.pid << holder.name;
        p.lockRefused = true;
        s.stage = PortState::Stage::PortProblem;
        s.outcome = JobOutcome::PortUnavailable;
        s.cause = RecordFact{QString::fromLatin1(RecordFacts::PortUnavailable),
                             {options_[index].port,
                              portFailureJson(PortFailure::busy(device, holder.pid, holder.name))}};
        emit changed(int(index));
        return false;
    }
    p.lock->share(); // the station's own jobs use it
    if (p.lockRefused) {
        p.lockRefused = false;
        s.stage = PortState::Stage::Waiting;
        emit changed(int(index));
    }
    return true;
}

QList<int> StationRun::holdPorts()
{
    holding_ = true;
    QList<int> refused;
    for (size_t i = 0; i < ports_.size(); ++i)
        if (!holdPort(i))
            refused << int(i);
    return refused;
}

void StationRun::start()
{
    qCDebug(lcStation) << "station on" << ports_.size() << "ports";
    if (!holding_)
        holdPorts();
    if (!options_.empty() && options_.front().record) {
        // The jobs share this outbox while the station runs; its records
        // that wait are forwarded between units too.
        const JobOptions& o = options_.front();
        QString error;
        if (const std::optional<DatabaseTarget> target =
                parseDatabaseUrl(o.database.isEmpty() ? configuredDatabaseUrl() : o.database, &error))
            outbox_ = RecordOutbox::shared(*target, o.outbox, &error);
        if (outbox_) {
            // Runs on these ports that their program left under way.
            for (const RunRecord& r : outbox_->settledRecords())
                for (size_t i = 0; i < options_.size(); ++i)
                    if (!r.identity.port.isEmpty() && portIdentity(r.identity.port) == portIdentity(options_[i].port)) {
                        states_[i].earlierRunCut = true;
                        states_[i].earlierUnit = r.identity.unit;
                    }
            forwardTimer_ = env_.clock->createTimer(ForwardPause, this);
            connect(forwardTimer_, &OneShotTimer::timeout, this, [this] {
                checkHistory(!history_.reachable || history_.waiting > 0);
                if (!finished_)
                    forwardTimer_->start();
            });
            checkHistory(false);
            forwardTimer_->start();
        }
    }
    for (size_t i = 0; i < ports_.size(); ++i) {
        emit changed(int(i));
        if (ports_[i]->lockRefused)
            pause(i, ProblemPause);
        else
            find(i);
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

QString StationRun::scannedSerial(const QString& typed)
{
    // What a scanner types, without its control characters (a group
    // separator, a tab), at most as long as a record's identity may be.
    QString s;
    for (const QChar c : typed)
        if (!c.isNull() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            s.append(c);
    return s.trimmed().left(MaxSerialLength);
}

void StationRun::queueSerial(const QString& serial)
{
    const QString s = scannedSerial(serial);
    if (s.isEmpty())
        return;
    serials_.append(s);
    emit serialsChanged();
    // The port that has waited longest takes it at once.
    size_t oldest = ports_.size();
    for (size_t i = 0; i < ports_.size(); ++i) {
        const Port& p = *ports_[i];
        if (p.heldSince && !p.job && !p.stopped && (oldest == ports_.size() || p.heldSince < ports_[oldest]->heldSince))
            oldest = i;
    }
    if (oldest < ports_.size()) {
        ports_[oldest]->timer->stop();
        find(oldest);
    }
}

UnitClaim StationRun::claim(size_t index)
{
    Port& p = *ports_[index];
    UnitClaim c;
    if (!serials_.isEmpty()) {
        c.serial = serials_.takeFirst();
        p.claimed = c.serial;
        emit serialsChanged();
    } else if (requireSerial_) {
        c.hold = true;
        if (!p.heldSince)
            p.heldSince = ++heldCount_;
        return c;
    }
    p.heldSince = 0;
    return c;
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
    p.probing = probe;
    p.found = false;
    p.claimed.clear();
    if (binder_)
        binder_(int(index), *p.job, probe);
    if (!probe) {
        UnitJob::Client client = p.job->client();
        client.claimUnit = [this, index] { return claim(index); };
        p.job->setClient(client);
        connect(p.job.get(), &UnitJob::unitFound, this,
                [this, index](const QString& serial, int attempt) { unitFound(index, serial, attempt); });
        connect(p.job.get(), &UnitJob::progressed, this, [this, index](RunPhase phase, int percent) {
            if (!ports_[index]->found)
                return; // still looking for a unit
            PortState& s = states_[index];
            s.phase = phase;
            s.percent = percent;
            emit changed(int(index));
        });
    }
    // Queued: the job is dropped in the handler, after it has returned.
    connect(
        p.job.get(), &UnitJob::finished, this, [this, index, probe] { probe ? probeEnded(index) : findEnded(index); },
        Qt::QueuedConnection);
    p.job->start();
}

void StationRun::probe(size_t index)
{
    Port& p = *ports_[index];
    if (p.stopped || signal_)
        return;
    startJob(index, probeOptions(options_[index]), true);
}

// Is the unit of the last verdict still on?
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
    const bool swapped = v.outcome == JobOutcome::Ok && p.unitWords && v.words && *v.words != *p.unitWords;
    if (v.outcome == JobOutcome::Ok && !swapped) {
        pause(index, ProbePause); // still on the interface
        return;
    }
    s.unitOn = false;
    s.stage = PortState::Stage::Waiting;
    s.unit = options_[index].unit;
    s.attempt = 1;
    p.unitWords.reset();
    emit changed(int(index));
    // The port is empty (or holds another unit already): look for the next
    // unit at once.
    find(index);
}

void StationRun::find(size_t index)
{
    Port& p = *ports_[index];
    if (p.stopped || signal_ || p.job)
        return;
    startJob(index, options_[index], false);
}

void StationRun::unitFound(size_t index, const QString& serial, int attempt)
{
    ports_[index]->found = true;
    PortState& s = states_[index];
    s.stage = PortState::Stage::Working;
    s.unit = serial;
    s.attempt = attempt;
    s.earlierRunCut = false; // a new unit on the port
    s.phase = RunPhase::Reading;
    s.percent = 100;
    s.record = 0;
    s.recordWaiting = false;
    emit changed(int(index));
}

void StationRun::findEnded(size_t index)
{
    Port& p = *ports_[index];
    const JobVerdict v = p.job->verdict();
    const bool found = p.found;
    p.job.reset();
    PortState& s = states_[index];
    if (!found) {
        // No unit taken on: none there, one waiting for its serial, or a
        // problem of the port or of the station. A serial it took goes back
        // to the front of the queue, unless the unit was refused under it.
        if (!p.claimed.isEmpty() && v.outcome != JobOutcome::Refused) {
            serials_.prepend(p.claimed);
            emit serialsChanged();
        }
        p.claimed.clear();
        if (signal_) {
            portStopped(index);
            return;
        }
        const bool held = v.cause.code == QLatin1String(JobFacts::UnitHeld);
        std::chrono::milliseconds next = ProbePause;
        PortState::Stage stage = s.stage;
        if (held) {
            stage = PortState::Stage::NeedsSerial;
        } else if (v.outcome == JobOutcome::MeterSilent) {
            stage = PortState::Stage::Waiting;
            p.heldSince = 0;
            next = FindPause; // the look itself took a whole read
        } else if (v.outcome == JobOutcome::Refused) {
            stage = PortState::Stage::Refused;
            s.unitOn = true;
            p.unitWords = v.words;
            s.unit = v.cause.args.at(0).toString();
        } else {
            // A unit found and refused because the history cannot take it
            // is the station's problem, not the unit's.
            const bool station = v.outcome == JobOutcome::RecordFailed || v.outcome == JobOutcome::FileError;
            stage = station ? PortState::Stage::StationProblem : PortState::Stage::PortProblem;
            if (station)
                ++s.stationProblems;
            next = ProblemPause;
        }
        const bool again = stage == s.stage && stage != PortState::Stage::StationProblem
                           && stage != PortState::Stage::PortProblem;
        s.stage = stage;
        if (stage != PortState::Stage::Waiting && stage != PortState::Stage::NeedsSerial) {
            s.outcome = v.outcome;
            s.cause = v.cause;
            s.record = 0;
            s.recordWaiting = false;
        }
        if (!again)
            emit changed(int(index));
        pause(index, next);
        return;
    }
    ++s.units;
    s.outcome = v.outcome;
    s.cause = v.cause;
    s.record = v.record;
    s.recordWaiting = v.recordWaiting;
    s.percent = 100;
    switch (v.outcome) {
    case JobOutcome::Ok:
        ++s.passed;
        s.stage = PortState::Stage::Passed;
        break;
    case JobOutcome::Interrupted:
        ++s.interrupted;
        s.stage = PortState::Stage::Interrupted;
        break;
    case JobOutcome::RecordFailed:
        ++s.stationProblems;
        s.stage = PortState::Stage::StationProblem;
        break;
    default:
        ++s.failed;
        s.stage = PortState::Stage::Failed;
        break;
    }
    s.unitOn = true;
    p.unitWords = v.readBack      ? v.readBack
                  : v.after       ? v.after
                  : v.writeBroken ? std::nullopt
                  : v.written     ? v.written
                                  : v.words;
    noteSimulatedLineVerdict(options_[index].port, env_.clock->now());
    emit changed(int(index));
    checkHistory(false);
    emit unitDone(int(index));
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
    p.lock.reset(); // the port is free for others again
    // The last result stays on show; a port that was waiting says it stopped.
    PortState& s = states_[index];
    if (s.stage == PortState::Stage::Waiting || s.stage == PortState::Stage::Removing
        || s.stage == PortState::Stage::PortProblem || s.stage == PortState::Stage::Working
        || s.stage == PortState::Stage::NeedsSerial || s.stage == PortState::Stage::StationProblem)
        s.stage = PortState::Stage::Stopped;
    emit changed(int(index));
    if (finished_)
        return;
    for (const auto& port : ports_)
        if (!port->stopped)
            return;
    finished_ = true;
    if (forwardTimer_)
        forwardTimer_->stop();
    // A last try, so that what waits goes now when the history is back.
    checkHistory(history_.waiting > 0);
    emit finished();
}
