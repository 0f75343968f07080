#pragma once

#include "production/gang_run.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

class OneShotTimer;

// The station: on every port, wait until a unit answers (the first read of
// its write, at a calm pace), program and verify it, show how it went, wait
// until it is taken off (the meter falls silent; plain reads), then wait for
// the next; until stopped. Each unit's run is recorded; the reads that find
// no unit are not. Nothing blocks: a port that hangs holds up its own job
// only.
//
// Serials: scanned serials wait in a queue (queueSerial); the next unit any
// port finds takes the oldest. Without one, a unit takes the port's fixed
// label or the next number of JobOptions::serialFrom; with requireSerial it
// waits (NeedsSerial) until a serial is queued.
class StationRun : public QObject {
    Q_OBJECT
public:
    // Between two reads of a unit still on, between two looks for a unit on
    // an empty port (each look is a whole read: the reset chain and the
    // exchange, about 3 s), and after a port problem.
    static constexpr std::chrono::milliseconds ProbePause{1500};
    static constexpr std::chrono::milliseconds FindPause{250};
    static constexpr std::chrono::milliseconds ProblemPause{5000};
    static constexpr int MaxSerialLength = 200;
    // Between two tries to forward the records waiting for the history.
    static constexpr std::chrono::milliseconds ForwardPause{5000};

    // A unit's job per port (a write), in the order of the ports.
    StationRun(std::vector<JobOptions> jobs, GangEnvironment environment, QObject* parent = nullptr);
    ~StationRun() override;

    void setJobBinder(JobBinder binder) { binder_ = std::move(binder); }
    // A unit found waits for a queued serial.
    void setRequireSerial(bool require) { requireSerial_ = require; }

    // A serial to hand to the next unit found (blanks around it dropped;
    // an empty one is ignored).
    void queueSerial(const QString& serial);
    // The serial queueSerial() would queue for what a scanner typed (empty:
    // none), for a client that keeps serials before the station runs.
    static QString scannedSerial(const QString& typed);
    const QStringList& serialQueue() const { return serials_; }

    // The probe's options for a port: a read on its own of the unit's port,
    // nothing written, nothing recorded.
    static JobOptions probeOptions(const JobOptions& unitJob);

    // Takes the lock of every real device of the station for its whole run,
    // so that no other station or command uses a port while this one waits
    // for its unit to be taken off. The indexes of the ports another holder
    // has (their state says who); start() takes the locks when this was not
    // called, and tries the ports refused again after a pause.
    QList<int> holdPorts();
    void start();
    // Stops every port at its next safe point (a unit's run under way is
    // interrupted as a single run would be, UnitJob::interrupt); finished()
    // follows.
    void stop(int signalNumber);
    bool isFinished() const { return finished_; }
    const std::vector<PortState>& states() const { return states_; }
    // Where the records of the station's history stand (spooled is false for
    // a history of this computer, or none).
    const OutboxStatus& historyStatus() const { return history_; }

signals:
    void changed(int port);
    void serialsChanged();
    // A unit's run has ended on a port (its facts are the port's state).
    void unitDone(int port);
    void finished();
    // The history was reached or lost, or the records waiting changed.
    void historyChanged();

private:
    void checkHistory(bool forward);
    bool holdPort(size_t index);
    struct Port;
    void probe(size_t index);
    void probeEnded(size_t index);
    void find(size_t index);
    void findEnded(size_t index);
    void unitFound(size_t index, const QString& serial, int attempt);
    UnitClaim claim(size_t index);
    void startJob(size_t index, const JobOptions& options, bool probe);
    void pause(size_t index, std::chrono::milliseconds pause);
    void portStopped(size_t index);

    std::vector<JobOptions> options_;
    GangEnvironment env_;
    JobBinder binder_;
    std::vector<std::unique_ptr<Port>> ports_;
    std::vector<PortState> states_;
    QStringList serials_;
    bool requireSerial_ = false;
    int signal_ = 0;
    bool finished_ = false;
    bool holding_ = false; // holdPorts() has run
    qint64 heldCount_ = 0; // orders the ports waiting for a serial
    // The station's history, held open for its run, and the timer that
    // forwards what waits.
    std::shared_ptr<RecordOutbox> outbox_;
    OneShotTimer* forwardTimer_ = nullptr;
    OutboxStatus history_;
};
