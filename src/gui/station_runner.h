#pragma once

#include "gui/station_events.h"

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <chrono>

class Clock;
class OneShotTimer;

// Runs the station as a child process of this program:
//
//     qmz4824 station FILE --port P1 --port P2 ... --events
//
// and reads its event lines into StationEvents. The window thus shows the
// very station the command line runs (the same sessions, records and
// results), and a port that hangs holds up the child, never the window's
// event loop. The history database set in the program's settings goes to
// the child as QMZ4824_DB.
//
// stop() asks the child to stop as Ctrl-C does (SIGINT; a child that has
// just started gets it once it listens for it): a transfer under way is
// finished, then every port reports "stopped" and the summary
// follows. A child that has not ended StopGrace after that gets a second
// SIGINT (it ends at once, still completing its records), and is killed
// KillGrace later. A child that ends without its summary (a usage error, a
// crash) is reported with failed(), with what it wrote on standard error.
class StationRunner : public QObject {
    Q_OBJECT
public:
    // Longer than a transfer may take (12.4 s) plus the end of its unit's run.
    static constexpr std::chrono::milliseconds StopGrace{15000};
    static constexpr std::chrono::milliseconds KillGrace{5000};
    // How often a child stopped before it listens for SIGINT is looked at.
    static constexpr std::chrono::milliseconds ReadyPoll{20};

    explicit StationRunner(Clock& clock, QObject* parent = nullptr);
    // A child still running is stopped and waited for (StopGrace, then a
    // second SIGINT and KillGrace) before it is killed: a unit under way is
    // not cut off in the middle of a write.
    ~StationRunner() override;

    // The program to start; this program by default. Tests name the built one.
    void setProgram(const QString& program) { program_ = program; }
    QString program() const;
    // The arguments for programming `file` on `ports` ("P" or "P=UNIT").
    static QStringList arguments(const QString& file, const QStringList& ports);

    // Why `file` cannot be programmed (it cannot be read, or a run would
    // refuse it), in German; empty when it can. Checked before the start, so
    // that the station does not fail unit after unit on a wrong file.
    static QString fileProblem(const QString& file);

    // Starts the station; the tiles start over with one per port.
    void start(const QString& file, const QStringList& ports);
    void stop();
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    bool isStopping() const { return stopping_; }

    StationEvents& events() { return events_; }
    const StationEvents& events() const { return events_; }

signals:
    void started();
    // The station could not run or ended without its summary; a German
    // message (the child's own when it gave one).
    void failed(const QString& message);
    // The child has ended (after failed() when it failed).
    void finished();

private:
    void interruptWhenReady();
    void interruptChild();
    void childFinished(int exitCode, QProcess::ExitStatus status);
    void childError(QProcess::ProcessError error);
    void readErrors();

    QString program_;
    QProcess process_;
    StationEvents events_;
    OneShotTimer* stopTimer_;
    OneShotTimer* readyTimer_;
    QByteArray errors_;
    bool stopping_ = false;
    int interrupts_ = 0;
    bool startFailed_ = false;
};
