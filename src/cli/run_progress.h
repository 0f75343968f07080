#pragma once

#include "programming/programming_sequence.h"

#include <QObject>
#include <QString>

class Clock;
class OneShotTimer;
class QTextStream;

// What the command line tells on standard error while one run goes on:
//
// verbose:  a line per phase the run enters, with the time since the start
//           and how long the phase before took, and the whole time at the end
//           ("-v", "--verbose");
// progress: on a terminal, one line that is written over for every step that
//           lasts longer than a second (the reset and transfer of a read or
//           write, the wait before a write or read-back, the meter's restart
//           at the end), with the transfer's percentage; it is cleared when
//           the step ends, so the next output starts on an empty line.
//
// It listens to CliSession::progressed and is told the end with finish().
class RunProgress : public QObject {
    Q_OBJECT
public:
    struct Mode {
        bool verbose = false;
        bool progressLine = false;
    };

    // A step lasting longer than this shows the progress line.
    static constexpr int LineAfterMs = 1000;
    // How often the progress line is written again.
    static constexpr int RefreshMs = 200;

    RunProgress(Clock& clock, QTextStream& err, Mode mode, QObject* parent = nullptr);

    // The session's progressed(phase, percent).
    void progressed(RunPhase phase, int percent);
    // The run's result is complete.
    void finish();

    // The German name of a phase as the lines show it (empty: no step of its own).
    static QString phaseText(RunPhase phase);
    // Whether the phase is a step that may last longer than a second.
    static bool isLongStep(RunPhase phase);

private:
    void refresh();
    void clearLine();
    QString seconds(qint64 ms) const;

    Clock& clock_;
    QTextStream& err_;
    Mode mode_;
    OneShotTimer* refresh_;
    bool started_ = false;
    bool finished_ = false;
    bool lineShown_ = false;
    RunPhase phase_ = RunPhase::Ready;
    int percent_ = 0;
    qint64 start_ = 0;
    qint64 phaseStart_ = 0;
};
