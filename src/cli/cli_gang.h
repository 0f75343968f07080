#pragma once

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "programming/programming_sequence.h"

#include <QObject>

#include <memory>
#include <vector>

class CliSession;
class Clock;
class OneShotTimer;
class SimulatedInterface;

// What one port of a run with several ports is doing, for the display.
struct PortState {
    enum class Stage {
        Waiting,     // station: waiting for a unit (probing)
        Working,     // a unit's run is under way
        Passed,      // the last unit's run ended ok
        Failed,      // the last unit's run failed
        Removing,    // station: the unit is done, waiting until it is taken off
        PortProblem, // station: the port or its interface does not answer
        Stopped,     // station: stopped
    };
    QString port;
    QString unit;
    Stage stage = Stage::Waiting;
    RunPhase phase = RunPhase::Ready;
    int percent = 0;
    QString message; // the last result's message, or what is wrong with the port
    CliOutcome outcome = CliOutcome::Ok;
    // Station: units programmed on this port, and how they ended.
    int units = 0;
    int passed = 0;
    int failed = 0;
};

// The stage's name in the events (--events): "waiting", "working", ...
QString stageName(PortState::Stage stage);
// The phase's name in the events: "reading", "writing", "reading_back", ...
QString phaseEventName(RunPhase phase);

// The exit code of several results: 0 when all are ok, otherwise the highest
// of their exit codes (an interrupted run's 128 + N above all).
int combinedExitCode(const QList<CliResult>& results);
// The outcome whose exit code that is.
CliOutcome combinedOutcome(const QList<CliResult>& results);

// One command on several ports side by side, in one event loop: each port
// its own session (sequence, transfer cycle, lines, record); a fault on one
// port ends that port's run only. finished() once every port has ended.
class GangRun : public QObject {
    Q_OBJECT
public:
    struct Environment {
        Clock* clock = nullptr;
        // A simulated interface per port (tests), or empty: each port builds its own.
        std::vector<SimulatedInterface*> simulated;
    };

    GangRun(const CliOptions& options, Environment environment, QObject* parent = nullptr);
    ~GangRun() override;

    void start();
    // As CliSession::interrupt, for every port still running.
    void interrupt(int signalNumber);
    bool isFinished() const { return finished_; }
    const std::vector<PortState>& states() const { return states_; }
    // The ports' results in the order of the ports (complete once finished).
    QList<CliResult> results() const;

signals:
    void changed(int port);
    void finished();

private:
    void portEnded(size_t index);

    CliOptions options_;
    Environment env_;
    std::vector<std::unique_ptr<CliSession>> sessions_;
    std::vector<PortState> states_;
    bool finished_ = false;
};

// The station: on every port, wait until a unit answers (a read at a calm
// pace), program and verify it, show how it went, wait until it is taken off
// (the meter falls silent), then wait for the next; until stopped. Each
// unit's run is recorded; the probes are not.
class StationRun : public QObject {
    Q_OBJECT
public:
    // Between two probes of a port without a unit, and after a port problem.
    static constexpr std::chrono::milliseconds ProbePause{1500};
    static constexpr std::chrono::milliseconds ProblemPause{5000};

    StationRun(const CliOptions& options, GangRun::Environment environment, QObject* parent = nullptr);
    ~StationRun() override;

    void start();
    // Stops every port at its next safe point (a unit's run under way is
    // interrupted as a single run would be); finished() follows.
    void stop(int signalNumber);
    bool isFinished() const { return finished_; }
    const std::vector<PortState>& states() const { return states_; }
    // Every unit's result, in the order they ended.
    const QList<CliResult>& units() const { return units_; }

signals:
    void changed(int port);
    // A unit's run has ended on a port (its result is the last of units()).
    void unitDone(int port);
    void finished();

private:
    struct Port;
    void probe(size_t index);
    void probeEnded(size_t index);
    void program(size_t index);
    void programEnded(size_t index);
    void pause(size_t index, std::chrono::milliseconds pause);
    void portStopped(size_t index);

    CliOptions options_;
    GangRun::Environment env_;
    std::vector<std::unique_ptr<Port>> ports_;
    std::vector<PortState> states_;
    QList<CliResult> units_;
    int signal_ = 0;
    bool finished_ = false;
};

// "3 von 4 Geräten erfolgreich" and a line per failed port with its cause.
QString gangSummary(const QList<CliResult>& results);

// Runs a command on several ports, or the station, with the real clock:
// prints the live lines (a terminal), event lines, --events JSON lines or
// --json, the summary, and returns the exit code.
int runGangCommand(const CliOptions& options, QTextStream& out, QTextStream& err);
