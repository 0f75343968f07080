#pragma once

#include "link/transfer_frame.h"
#include "programming/device_parameter_block.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Clock;
class LineControl;
class MainWindowAccess;
class OneShotTimer;
class TransferCycle;

// The three tasks of a programming run.
enum class ProgrammingTask {
    Read,        // read the meter, write its words back, show them in the configuration
    Parametrize, // read the meter, write the encoded configuration
    Calibrate,   // read, write the initial values, offset and gain step, write all
    ReadOnly,    // read the meter and nothing else: no write, no switching afterwards
};

// Where a run stands.
enum class RunStep {
    Ready,          // started, waiting for "Weiter"
    Reading,        // the first read is under way
    WaitingToWrite, // the read passed; the write starts 1500 ms later
    Writing,        // the first write is under way
    OffsetReading,  // calibration: waiting for the reading at zero input
    OffsetWriting,  // calibration: the offset is being written
    GainReading,    // calibration: waiting for the reading of the signal
    GainWriting,    // calibration: the complete block is being written
    Done,           // the last write passed
    Failed,         // a transfer failed its check; only "nochmal" goes on
    Abandoned,      // a conversion error ended the step; nothing goes on
    Closed,         // the run was closed
};

// Colour of the run's information lines: white after a start, lime after a
// passed check, red after a failed one.
enum class InfoColour { White, Lime, Red };

// How a run ended.
enum class RunOutcome { Succeeded, TransferFailed, Abandoned };

// The controls a window offers for the run: which are shown (a shown button
// is enabled) and which has the focus.
struct RunControls {
    enum class Focus { None, Weiter, Fertig, Nochmal, Anzeige, Ok };
    bool weiter = false;  // "Weiter": start the read
    bool abbruch = false; // "Abbruch": close
    bool fertig = false;  // "fertig": close
    bool nochmal = false; // "nochmal": start over
    bool kalPan = false;  // the calibration prompt
    bool anzeige = false; // the reading field
    bool ok = false;      // "OK": confirm the reading
    Focus focus = Focus::None;
    friend bool operator==(const RunControls&, const RunControls&) = default;
};

// One programming run without any widget: reads the meter, then writes (the
// words read, the encoded configuration, or the initial values followed by an
// offset and a gain step with readings supplied by the user). It owns the
// device parameter block and the three one-shot timers between the steps
// (waittimer 1000 ms, resettimer 500 ms, offsettimer 2000 ms), drives the
// transfer cycle and the supply and signal lines through LineControl, and
// reports through signals. Each finished transfer it started is judged
// exactly once, when the cycle reports; a window is not needed.
class ProgrammingRun : public QObject {
    Q_OBJECT
public:
    ProgrammingRun(MainWindowAccess& config, LineControl& lines, TransferCycle& cycle, Clock& clock,
                   QObject* parent = nullptr);

    // Starts (or starts over) a run of `task` (initform): stops all three
    // timers, forgets a transfer not yet judged, white empty info, task text
    // with a question mark, controls weiter, abbruch and fertig.
    void start(ProgrammingTask task);
    // "Weiter": the first read. Only in step Ready.
    void weiter();
    // A reading typed by the user (AnzeigeExit), parsed as a real and rounded
    // half to even; a text that is no number appends "Eingabefehler" and
    // counts as 0. Only while a reading is asked for; may be taken again
    // until it is confirmed.
    void takeReading(const QString& text);
    // "OK": confirms the last reading and writes. Only after a reading.
    void confirmReading();
    // The run is closed ("fertig", "Abbruch", the window closed): a transfer
    // still under way is not judged and a pending write does not start; the
    // timers run on (the meter gets its supply back). Sets the switches.
    void close();

    ProgrammingTask task() const { return task_; }
    RunStep step() const { return step_; }
    RunControls controls() const { return controls_; }
    QStringList infoLines() const { return info_; }
    InfoColour infoColour() const { return infoColour_; }
    QString activityText() const { return activity_; }
    QString taskText() const { return taskText_; }
    // Whether a reading is asked for (offset or gain step, not yet confirmed).
    bool readingRequested() const { return step_ == RunStep::OffsetReading || step_ == RunStep::GainReading; }

    // The words of this run's read, once it has been judged.
    const ParameterWords& wordsRead() const { return replyWords_; }
    // The verdict of the last transfer judged.
    const ReplyVerdict& lastVerdict() const { return lastVerdict_; }
    // Whether one of the run's timers is pending: the meter is about to be
    // switched off and on, or the signal off. settled() follows when the last
    // of them has run without starting a write.
    bool timersPending() const;

    DeviceParameterBlock& block() { return block_; }
    const DeviceParameterBlock& block() const { return block_; }

    // The task question shown at the start ("Gerät auslesen?", ...).
    static QString taskQuestion(ProgrammingTask task);

signals:
    void infoCleared();
    void infoAppended(const QString& line);
    void infoColourChanged(InfoColour colour);
    // Label1: the current activity ("Gerät auslesen", "Offset-Abgleich", ...).
    void activityChanged(const QString& text);
    // tasklabel: the task's text.
    void taskTextChanged(const QString& text);
    void controlsChanged(const RunControls& controls);
    // A reading is asked for (the offset or the gain step has begun).
    void readingPrompted(RunStep step);
    // The reading as taken, for the reading field.
    void readingShown(const QString& text);
    void beep();
    // A conversion error ended the step: the message for the error box.
    void errorRaised(const QString& message);
    // The run has come to an end: the last write passed, a transfer failed,
    // or a conversion error stopped it.
    void finished(RunOutcome outcome);
    // The last pending timer has run: the lines are as the run leaves them.
    void settled();

private:
    void judge(const TransferResult& result);
    void waittimerTimer();
    void resettimerTimer();
    void offsettimerTimer();
    void startWrite();
    void startTransfer(int expectedCount);
    void promptReading(RunStep step, const QString& title, const QString& activity);
    void end(RunStep step, RunOutcome outcome);
    // Ends the task after its last transfer, as that transfer went.
    void endAfterTransfer(bool ok);
    void settleIfIdle();

    void clearInfo();
    void appendInfo(const QString& line);
    void setInfoColour(InfoColour colour);
    void setActivity(const QString& text);
    void setTaskText(const QString& text);
    void setControls(const RunControls& controls);

    MainWindowAccess& config_;
    LineControl& lines_;
    TransferCycle& cycle_;
    OneShotTimer* waittimer_;
    OneShotTimer* resettimer_;
    OneShotTimer* offsettimer_;

    DeviceParameterBlock block_;
    ParameterWords replyWords_{}; // the words of this run's read
    ReplyVerdict lastVerdict_;
    Frame frame_;                 // the frame of the transfer under way
    ProgrammingTask task_ = ProgrammingTask::Read;
    RunStep step_ = RunStep::Closed;
    bool awaitingTransfer_ = false; // a transfer of this run waits to be judged
    bool readingTaken_ = false;

    QStringList info_;
    InfoColour infoColour_ = InfoColour::White;
    QString activity_;
    QString taskText_;
    RunControls controls_;
};
