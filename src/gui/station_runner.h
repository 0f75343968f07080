#pragma once

#include "gui/station_events.h"
#include "production/unit_job.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

class Clock;
class OneShotTimer;
class StationRun;
struct PortState;

// Runs the station in this program, on the window's clock: the station of
// the production layer (production/station_run.h), the same jobs, records
// and results as "qmz4824 station", and turns its ports' facts into the
// tiles of StationEvents. Nothing blocks: a port that hangs holds up its own
// job, never the window's event loop. The units are recorded in the history
// the program's settings name (configuredDatabaseUrl()).
//
// Serials scanned before the station runs wait here and go to the station
// when it starts; those still waiting when it ends come back here, so the
// queue lives on from one run to the next.
//
// stop() stops as Ctrl-C stops the command line: a transfer under way is
// finished, then every port reports "stopped" and the summary follows. A
// station that has not ended StopGrace after that is stopped again (its
// jobs end at once, still completing their records). The station ends with
// the program: the runner's destructor stops it and waits.
class StationRunner : public QObject {
    Q_OBJECT
public:
    // Longer than a transfer may take (12.4 s) plus the end of its unit's run.
    static constexpr std::chrono::milliseconds StopGrace{15000};
    static constexpr std::chrono::milliseconds KillGrace{5000};

    explicit StationRunner(Clock& clock, QObject* parent = nullptr);
    // A station still running is stopped and waited for (StopGrace, then a
    // second stop and KillGrace): a unit under way is not cut off in the
    // middle of a write.
    ~StationRunner() override;

    // What every unit's record carries besides its own facts: the work order,
    // and the station's name (empty: QMZ4824_STATION, else the host name).
    struct Labels {
        QString workOrder;
        QString station;
    };

    // The units' jobs for programming `file` on `ports` ("P" or "P=UNIT"),
    // recorded in `database` with `labels`.
    static std::vector<JobOptions> jobs(const QString& file, const QStringList& ports, const QString& database,
                                        const Labels& labels = {});

    // Why `file` cannot be programmed (it cannot be read, or a run would
    // refuse it), in German; empty when it can. Checked before the start, so
    // that the station does not fail unit after unit on a wrong file.
    static QString fileProblem(const QString& file);

    // Starts the station; the tiles start over with one per port.
    void start(const QString& file, const QStringList& ports, const Labels& labels = {});
    void stop();
    bool isRunning() const;
    bool isStopping() const { return stopping_; }

    // A unit found waits, unwritten, until a serial is queued (before the
    // start and while the station runs).
    void setRequireSerial(bool require);
    bool requireSerial() const { return requireSerial_; }
    // Queues a scanned serial (StationRun::queueSerial), before the start
    // too; the serials waiting, oldest first.
    void queueSerial(const QString& serial);
    QStringList serialQueue() const;

    StationEvents& events() { return events_; }
    const StationEvents& events() const { return events_; }

signals:
    void started();
    // The station could not run; a German message.
    void failed(const QString& message);
    // The station has ended (after failed() when it failed).
    void finished();
    // A serial was queued or taken by a unit.
    void serialsChanged();

private:
    void portChanged(int index);
    void unitDone(int index);
    void runFinished();
    void waitForEnd(std::chrono::milliseconds limit);

    Clock& clock_;
    std::unique_ptr<StationRun> run_;
    StationEvents events_;
    OneShotTimer* stopTimer_;
    bool stopping_ = false;
    int stops_ = 0;
    bool requireSerial_ = false;
    QStringList serials_;     // while no station holds them
    bool queueInRun_ = false; // the station holds the queue
    bool ended_ = true;       // the station's end has been taken in (runFinished)
    JobOutcome worst_ = JobOutcome::Ok;
};

// A station tile of a port's facts (the tile before: what the facts do not
// change); the cause in the reader's language.
StationTile stationTile(StationTile tile, const PortState& state);
