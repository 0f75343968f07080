#pragma once

#include "programming/programming_sequence.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Colour of the wizard's information lines: white after a start, lime after a
// passed check, red after a failed one.
enum class InfoColour { White, Lime, Red };

// The controls the wizard offers: which are shown (a shown button is enabled)
// and which has the focus.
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

// The programming wizard's view of a ProgrammingSequence, without widgets: it
// turns the sequence's phases, verdicts and readings into the texts of the
// task and activity labels, the information lines and their colour, beeps,
// the controls shown and the focus, and passes the user's actions on. The
// wizard window binds its widgets to it.
class WizardPresenter : public QObject {
    Q_OBJECT
public:
    explicit WizardPresenter(ProgrammingSequence& sequence, QObject* parent = nullptr);

    // Starts (or starts over) a run of `task` (initform): white empty info,
    // the task's question, "Weiter", "Abbruch" and "fertig".
    void start(ProgrammingTask task);
    // "Weiter": the first read, once the start gate (if any) lets it begin.
    void weiter();
    // Asked by "Weiter" before the run's first read: a gate that answers
    // false leaves the run in Ready with nothing sent (it tells the user why
    // itself). The window program's gate opens the run's history record.
    void setStartGate(std::function<bool()> gate) { startGate_ = std::move(gate); }
    // A reading typed by the user (AnzeigeExit): a text that is no number
    // appends "Eingabefehler" and counts as 0. Only while a reading is asked
    // for. A reading the step refuses appends what the step expects, beeps
    // and asks again (no "OK" until a reading is taken).
    void takeReading(const QString& text);
    // "OK": confirms the last reading and writes.
    void confirmReading();
    // The window closed ("fertig", "Abbruch", the close box): the run ends,
    // and closed() asks for the main window's switches.
    void close();

    ProgrammingSequence& sequence() { return sequence_; }
    ProgrammingTask task() const { return sequence_.task(); }
    RunPhase phase() const { return sequence_.phase(); }
    bool readingRequested() const { return sequence_.readingRequested(); }
    RunControls controls() const { return controls_; }
    QStringList infoLines() const { return info_; }
    InfoColour infoColour() const { return infoColour_; }
    QString activityText() const { return activity_; }
    QString taskText() const { return taskText_; }

    // The task question shown at the start ("Gerät auslesen?", ...).
    static QString taskQuestion(ProgrammingTask task);
    // The lines that ask for a calibration reading (offset or gain step).
    static QStringList readingInstructions(RunPhase step);
    // The lines that announce a read from and a write to `port`.
    static QString readLine(const QString& port);
    static QString writeLine(const QString& port);
    // The line that tells a successful end of `task`.
    static QString successLine(ProgrammingTask task);
    // The line that refuses a calibration reading and says what the step
    // expects.
    static QString refusedReadingLine(const ReadingRefusal& refusal);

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
    void readingPrompted(RunPhase step);
    // The reading as taken, for the reading field.
    void readingShown(const QString& text);
    void beep();
    // A conversion error ended the step: the message for the error box.
    void errorRaised(const QString& message);
    // The run has come to an end by itself: the last write passed, a
    // transfer failed, or a conversion error stopped it.
    void finished(RunOutcome outcome);
    // The last pending timer has run: the lines are as the run leaves them.
    void settled();
    // The wizard has closed: the main window sets its check box
    // switchsignal, then switchpower.
    void closed();

private:
    void onPhase(RunPhase from, RunPhase phase);
    void onJudged(TransferKind kind, const ReplyVerdict& verdict);
    void onReadingAccepted(qint64 reading);
    void onReadingRefused(const ReadingRefusal& refusal);
    void showEnd(RunPhase from);
    void showFailure(RunPhase from);
    void showStopped();
    void promptReading(RunPhase step, const QString& activity);
    void showWriteStart();

    void clearInfo();
    void appendInfo(const QString& line);
    void setInfoColour(InfoColour colour);
    void setActivity(const QString& text);
    void setTaskText(const QString& text);
    void setControls(const RunControls& controls);

    ProgrammingSequence& sequence_;
    std::function<bool()> startGate_;
    // The run is being closed or started over from here, not by another
    // client of the sequence.
    bool closingHere_ = false;
    // The controls as the last verdict leaves them ("nochmal" after a failed
    // check), shown with the phase that follows it.
    RunControls judged_;
    QStringList info_;
    InfoColour infoColour_ = InfoColour::White;
    QString activity_;
    QString taskText_;
    RunControls controls_;
};
