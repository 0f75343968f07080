#pragma once

#include "production/unit_job.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class Clock;
class SimulatedInterface;

// What one port of a run with several ports (or of the station) is doing:
// facts only; each client words them.
struct PortState {
    enum class Stage {
        Waiting,        // station: waiting for a unit (probing)
        Working,        // a unit's run is under way
        Passed,         // the last unit's run ended ok
        Failed,         // the last unit's run failed
        Removing,       // station: the unit is done, waiting until it is taken off
        PortProblem,    // station: the port or its interface does not answer
        Stopped,        // station: stopped
        NeedsSerial,    // station: a unit is on and waits for its serial (scan it)
        StationProblem, // station: a unit found cannot be taken on (the history, its serial)
        Interrupted,    // station: the unit's run was stopped (Stop, a signal)
        Refused,        // station: the unit passed before and is not programmed again
    };
    QString port;
    QString unit; // the unit on the port (its serial), or the port's fixed label
    int attempt = 1;
    // Station: the unit of the last verdict is still on the port (take it off).
    bool unitOn = false;
    Stage stage = Stage::Waiting;
    RunPhase phase = RunPhase::Ready;
    int percent = 0;
    // How the last job shown ended (a unit's run, or the probe that found a
    // port problem): its outcome, its cause and its record (0: none).
    JobOutcome outcome = JobOutcome::Ok;
    RecordFact cause;
    qint64 record = 0;
    bool recordWaiting = false; // recorded, waiting in the spool for the history (no number yet)
    // Station: units programmed on this port, and how they ended.
    int units = 0;
    int passed = 0;
    int failed = 0;
    int interrupted = 0;     // units whose run was stopped: neither passed nor failed
    int stationProblems = 0; // units found that the station could not take on
    // Station: a run on this port was under way when its program ended (its
    // record was found cut off at the start): the unit it left may be half
    // programmed. Until the port's next unit is found.
    bool earlierRunCut = false;
    QString earlierUnit;
};

// The stage's name in the events (--events): "waiting", "working", ...
QString stageName(PortState::Stage stage);
// Whether the stage shows how a job ended (its outcome and cause): a unit's
// verdict, or a problem of the port or of the station.
bool stageHasEnding(PortState::Stage stage);

// Called with every job a run creates, before it starts: the client binds
// its notes and texts (UnitJob::setClient). `probe`: the station's read that
// looks for a unit (nothing written, nothing recorded).
using JobBinder = std::function<void(int port, UnitJob& job, bool probe)>;

// Where the jobs of several ports run.
struct GangEnvironment {
    Clock* clock = nullptr;
    // A simulated interface per port (tests), or empty: each port builds its own.
    std::vector<SimulatedInterface*> simulated;
};

// One unit's job on each of several ports side by side, in one event loop:
// each port its own job (port stack, sequence, record); a fault on one port
// ends that port's job only. finished() once every port has ended.
class GangRun : public QObject {
    Q_OBJECT
public:
    // A job per port, in the order of the ports.
    GangRun(std::vector<JobOptions> jobs, GangEnvironment environment, QObject* parent = nullptr);
    ~GangRun() override;

    void setJobBinder(JobBinder binder) { binder_ = std::move(binder); }

    void start();
    // UnitJob::interrupt for every port still running.
    void interrupt(int signalNumber);
    bool isFinished() const { return finished_; }
    const std::vector<PortState>& states() const { return states_; }
    // The port's job (null before start()); its verdict once the port ended.
    const UnitJob* job(int port) const;

signals:
    void changed(int port);
    void finished();

private:
    void portEnded(size_t index);

    std::vector<JobOptions> options_;
    GangEnvironment env_;
    JobBinder binder_;
    std::vector<std::unique_ptr<UnitJob>> jobs_;
    std::vector<PortState> states_;
    bool finished_ = false;
};
