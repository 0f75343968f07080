/*
 * Turns what a ProgrammingSequence signals (phase changes, transfer verdicts, accepted and refused
 * readings) into what the wizard window shows. That state is an info list with its colour, an
 * activity line, a task text and a RunControls set of enabled buttons with a focus. Each piece
 * lives in a member that a setter changes and announces with a matching signal. judged_ keeps the
 * controls as the last transfer verdict (or the Ready phase) left them, and several later phases
 * restore from it instead of from the controls shown. The user's actions forward to the sequence,
 * and closingHere_ is raised around start and close so that a Closed phase they cause shows no
 * stop notice.
 */
#include "presentation/wizard_presenter.h"

#include "config/number_syntax.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

using Focus = RunControls::Focus;

namespace {

// Whether a run in `phase` has begun its first read and not ended.
bool wasUnderWay(RunPhase phase)
{
    // Lists the phases in which nothing is under way; every other phase counts as under way, so a
    // Closed phase reached from it shows the stop notice.
    switch (phase) {
    case RunPhase::Ready:
    case RunPhase::Done:
    case RunPhase::Failed:
    case RunPhase::Abandoned:
    case RunPhase::Interrupted:
    case RunPhase::Closed:
        return false;
    default:
        return true;
    }
}

} // namespace

QString WizardPresenter::readLine(const QString& port)
{
    return QCoreApplication::translate("WizardPresenter", "Lese Daten von ") + port;
}

QString WizardPresenter::writeLine(const QString& port)
{
    return QCoreApplication::translate("WizardPresenter", "Schreibe Daten auf ") + port;
}

// Read, ReadOnly and Restore leave the switch and share the read question below.
QString WizardPresenter::taskQuestion(ProgrammingTask task)
{
    switch (task) {
    case ProgrammingTask::Calibrate:
        return QCoreApplication::translate("WizardPresenter", "Kalibrier- und Parametrierdaten neu programmieren?");
    case ProgrammingTask::Parametrize:
        return QCoreApplication::translate("WizardPresenter", "Parametrierdaten neu programmieren?");
    case ProgrammingTask::Read:
    case ProgrammingTask::ReadOnly:
    case ProgrammingTask::Restore:
        break;
    }
    return QCoreApplication::translate("WizardPresenter", "Gerät auslesen?");
}

// The first line names the step: GainReading gives the gain title, and any other step gives the
// offset title.
QStringList WizardPresenter::readingInstructions(RunPhase step)
{
    return {step == RunPhase::GainReading ? QCoreApplication::translate("WizardPresenter", "Verstärkungs-Abgleich")
                                          : QCoreApplication::translate("WizardPresenter", "Offset-Abgleich"),
            QCoreApplication::translate("WizardPresenter",
                                        "Bitte auf einen stabilen Anzeigewert warten (dauert wenige Sekunden)!"),
            QCoreApplication::translate("WizardPresenter", "Danach mit Eingabetaste (ENTER) bestätigen!")};
}

// ReadOnly leaves the switch and gets the generic confirmation below.
QString WizardPresenter::successLine(ProgrammingTask task)
{
    switch (task) {
    case ProgrammingTask::Calibrate:
        return QCoreApplication::translate("WizardPresenter", "Gerät erfolgreich kalibriert und parametriert");
    case ProgrammingTask::Parametrize:
        return QCoreApplication::translate("WizardPresenter",
                                           "Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!");
    case ProgrammingTask::Read:
        return QCoreApplication::translate("WizardPresenter",
                                           "ausgelesene Daten wurden als Vorgabeparameter übernommen");
    case ProgrammingTask::Restore:
        return QCoreApplication::translate("WizardPresenter",
                                           "Das Gerät wurde mit den gesicherten Wörtern beschrieben");
    case ProgrammingTask::ReadOnly:
        break;
    }
    return QCoreApplication::translate("WizardPresenter", "Daten... O.K.");
}

QString WizardPresenter::refusedReadingLine(const ReadingRefusal& r)
{
    // With a maximum the range reads "von min bis max", for example "von 1500 bis 2500"; without
    // one it reads "ab min".
    const QString range =
        r.fits.maximum
            ? QCoreApplication::translate("WizardPresenter", "von %1 bis %2").arg(r.fits.minimum).arg(*r.fits.maximum)
            : QCoreApplication::translate("WizardPresenter", "ab %1").arg(r.fits.minimum);
    // Offset has its own sentence; Gain breaks out of the switch to the gain sentence below.
    switch (r.step) {
    case CalibrationStep::Offset:
        return QCoreApplication::translate("WizardPresenter",
                                           "Anzeigewert %1 nicht möglich: beim Offset-Abgleich wird ein Wert %2 "
                                           "erwartet (die Anzeige bei Eingang null)")
            .arg(r.reading)
            .arg(range);
    case CalibrationStep::Gain:
        break;
    }
    return QCoreApplication::translate("WizardPresenter",
                                       "Anzeigewert %1 nicht möglich: beim Verstärkungs-Abgleich wird ein Wert %2 "
                                       "erwartet (die Anzeige des Kalibriersignals, ideal 2000)")
        .arg(r.reading)
        .arg(range);
}

// sequence_ is held by reference and called by the user's actions, so the sequence must outlive
// the presenter.
WizardPresenter::WizardPresenter(ProgrammingSequence& sequence, QObject* parent) : QObject(parent), sequence_(sequence)
{
    connect(&sequence_, &ProgrammingSequence::phaseChanged, this, &WizardPresenter::onPhase);
    connect(&sequence_, &ProgrammingSequence::transferJudged, this, &WizardPresenter::onJudged);
    connect(&sequence_, &ProgrammingSequence::readingAccepted, this, &WizardPresenter::onReadingAccepted);
    connect(&sequence_, &ProgrammingSequence::readingRefused, this, &WizardPresenter::onReadingRefused);
    // Connected signal to signal: a conversion failure reaches the window unchanged as
    // errorRaised.
    connect(&sequence_, &ProgrammingSequence::conversionFailed, this, &WizardPresenter::errorRaised);
    connect(&sequence_, &ProgrammingSequence::settled, this, &WizardPresenter::settled);
    // A cancelled run emits no finished signal; a cancel made through close announces itself with
    // closed instead.
    connect(&sequence_, &ProgrammingSequence::finished, this, [this](const RunReport& report) {
        if (report.outcome != RunOutcome::Cancelled)
            emit finished(report.outcome);
    });
}

// --- the user's actions ------------------------------------------------------

void WizardPresenter::start(ProgrammingTask task)
{
    // Any Closed phase the sequence signals while start runs is taken as closed here. The rollback
    // restores the earlier flag value when start returns.
    const QScopedValueRollback closing(closingHere_, true);
    sequence_.start(task);
}

void WizardPresenter::weiter()
{
    // Acts only in Ready, and only when startGate_, if one is set, agrees; with no gate the run
    // proceeds.
    if (sequence_.phase() != RunPhase::Ready || (startGate_ && !startGate_()))
        return;
    sequence_.proceed();
}

void WizardPresenter::takeReading(const QString& text)
{
    // Text typed while the sequence asks for no reading is ignored.
    if (!sequence_.readingRequested())
        return;
    std::optional<qint64> reading = ProgrammingSequence::parseReading(text);
    // Unparsable text is reported as an input error and supplied as 0, which the sequence then
    // judges as it would any reading.
    if (!reading) {
        appendInfo(QCoreApplication::translate("WizardPresenter", "Eingabefehler"));
        reading = 0;
    }
    sequence_.supplyReading(*reading);
}

void WizardPresenter::confirmReading()
{
    sequence_.confirmReading();
}

void WizardPresenter::close()
{
    // The flag stays raised through cancel, so the Closed phase that cancel may signal shows no
    // stop notice; closed is emitted after cancel returns.
    const QScopedValueRollback closing(closingHere_, true);
    sequence_.cancel();
    emit closed();
}

// --- what the sequence tells -------------------------------------------------

void WizardPresenter::onPhase(RunPhase from, RunPhase phase)
{
    switch (phase) {
    // A fresh start shows the question with Weiter, Abbruch and Fertig. These controls are also
    // stored as judged_, so later restores start from them until a verdict replaces them.
    case RunPhase::Ready: {
        setActivity({});
        clearInfo();
        setInfoColour(InfoColour::White);
        setTaskText(taskQuestion(task()));
        RunControls c;
        c.weiter = c.abbruch = c.fertig = true;
        c.focus = Focus::Weiter;
        judged_ = c;
        setControls(c);
        break;
    }
    case RunPhase::Reading: {
        clearInfo();
        appendInfo(readLine(sequence_.portName()));
        setActivity(QCoreApplication::translate("WizardPresenter", "Gerät auslesen"));
        QString text = taskQuestion(task());
        // Drops the last character, so a translated question must end in exactly one character to
        // drop.
        text.chop(1); // without the question mark
        setTaskText(text);
        // Starts from the controls shown and turns off every button the read must not be
        // interrupted by.
        RunControls c = controls_;
        c.weiter = c.abbruch = c.fertig = c.nochmal = false;
        c.focus = Focus::None;
        setControls(c);
        break;
    }
    // Shows the controls as the read's verdict left them, such as Nochmal after a failed read.
    case RunPhase::WaitingToWrite:
        setControls(judged_);
        break;
    case RunPhase::Writing:
        showWriteStart();
        break;
    case RunPhase::OffsetReading:
        setActivity({});
        setControls(judged_);
        promptReading(phase, QCoreApplication::translate("WizardPresenter", "Offset-Abgleich"));
        break;
    case RunPhase::GainReading:
        setActivity({});
        setControls(judged_);
        promptReading(phase, QCoreApplication::translate("WizardPresenter", "Skalier-Abgleich"));
        break;
    case RunPhase::OffsetWriting:
    case RunPhase::GainWriting: {
        RunControls c = controls_;
        c.ok = c.anzeige = false; // the prompt stays
        c.focus = Focus::None;
        setControls(c);
        // The gain write also announces that the default parameters are being taken over.
        if (phase == RunPhase::OffsetWriting) {
            appendInfo(QCoreApplication::translate("WizardPresenter", "Offset wird kalibriert..."));
        } else {
            appendInfo(QCoreApplication::translate("WizardPresenter", "Verstärkung wird kalibriert..."));
            appendInfo(QCoreApplication::translate("WizardPresenter", "Vorgabeparameter werden übernommen"));
        }
        appendInfo(writeLine(sequence_.portName()));
        break;
    }
    case RunPhase::WaitingToReadBack:
        setActivity({});
        setControls(judged_);
        break;
    case RunPhase::ReadingBack:
        appendInfo(readLine(sequence_.portName()));
        break;
    case RunPhase::Done:
        showEnd(from);
        break;
    case RunPhase::Failed:
        showFailure(from);
        break;
    case RunPhase::Abandoned:
        // Abandoned from WaitingToWrite leaves the window as it is.
        if (from != RunPhase::WaitingToWrite) {
            // The words read could not be shown; the controls stay as the
            // check left them.
            setActivity({});
            setControls(judged_);
        }
        break;
    case RunPhase::Closed:
        // Shows the stop notice only when the close came from elsewhere and a run was under way.
        if (!closingHere_ && wasUnderWay(from))
            showStopped();
        break;
    // An interrupted run changes nothing in the window.
    case RunPhase::Interrupted:
        break;
    }
}

void WizardPresenter::showStopped()
{
    // Another client of the sequence ended the run (the history could not
    // take it); it says why itself. The wizard offers a new start.
    setActivity({});
    // Red info and only Nochmal and Fertig on, starting from the judged controls so that their
    // other buttons are kept.
    setInfoColour(InfoColour::Red);
    appendInfo(QCoreApplication::translate("WizardPresenter", "Lauf abgebrochen"));
    RunControls c = judged_;
    c.weiter = c.abbruch = c.kalPan = c.anzeige = c.ok = false;
    c.nochmal = c.fertig = true;
    c.focus = Focus::Fertig;
    setControls(c);
}

void WizardPresenter::showWriteStart()
{
    setInfoColour(InfoColour::White);
    clearInfo();
    // Read, ReadOnly and Restore write words back to the unit, so they share the reprogramming
    // text.
    switch (task()) {
    case ProgrammingTask::Read:
    case ProgrammingTask::ReadOnly:
    case ProgrammingTask::Restore:
        appendInfo(QCoreApplication::translate("WizardPresenter", "Gerät reprogrammieren..."));
        setActivity(QCoreApplication::translate("WizardPresenter", "Gerät reprogrammieren"));
        break;
    case ProgrammingTask::Calibrate:
        appendInfo(QCoreApplication::translate("WizardPresenter", "Gerät initialisieren..."));
        setActivity(QCoreApplication::translate("WizardPresenter", "Gerät initialisieren"));
        break;
    case ProgrammingTask::Parametrize:
        appendInfo(QCoreApplication::translate("WizardPresenter", "Gerät parametrieren..."));
        setActivity(QCoreApplication::translate("WizardPresenter", "Gerät parametrieren"));
        break;
    }
    appendInfo(writeLine(sequence_.portName()));
}

void WizardPresenter::showEnd(RunPhase from)
{
    setActivity({});
    RunControls c = judged_;
    // The phase before Done decides what is shown: only a write or a gain write replaces the info
    // with the success line.
    switch (from) {
    case RunPhase::Writing:
        clearInfo();
        appendInfo(successLine(task()));
        if (task() == ProgrammingTask::Read)
            appendInfo(QCoreApplication::translate("WizardPresenter", "Rundungsfehler möglich!"));
        break;
    case RunPhase::GainWriting:
        // The judged controls are shown once here; kalPan and anzeige are turned off only in the
        // final set below.
        setControls(c);
        clearInfo();
        appendInfo(successLine(task()));
        setActivity({});
        c.kalPan = c.anzeige = false;
        break;
    default: // the read alone, or the read-back
        break;
    }
    // Every end offers Nochmal and Fertig, with focus on Fertig.
    c.nochmal = c.fertig = true;
    c.focus = Focus::Fertig;
    setControls(c);
}

void WizardPresenter::showFailure(RunPhase from)
{
    RunControls c = judged_;
    // After a failed first read, tasks other than ReadOnly show only the judged controls, which
    // onJudged has given Nochmal.
    if (from == RunPhase::Reading && task() != ProgrammingTask::ReadOnly) {
        // The first read failed: only "nochmal"; the activity stays.
        setControls(c);
        return;
    }
    setActivity({});
    // A failed calibration write keeps only the judged controls.
    if (from == RunPhase::Writing && task() != ProgrammingTask::Calibrate) {
        // After the write of the read or parametrize task "fertig" is offered
        // as well.
        c.nochmal = c.fertig = true;
        c.focus = Focus::Fertig;
    }
    setControls(c);
}

void WizardPresenter::promptReading(RunPhase step, const QString& activity)
{
    // Replaces the info with the instructions for the step and enables the reading entry with
    // focus on Anzeige before telling the window the step.
    clearInfo();
    for (const QString& line : readingInstructions(step))
        appendInfo(line);
    setActivity(activity);
    RunControls c = controls_;
    c.kalPan = c.anzeige = true;
    c.focus = Focus::Anzeige;
    setControls(c);
    emit readingPrompted(step);
}

void WizardPresenter::onJudged(TransferKind, const ReplyVerdict& verdict)
{
    // The new controls are only stored in judged_, not shown. They take effect when a later phase
    // applies judged_, so the verdict is expected to come before that phase.
    for (const QString& line : verdict.lines)
        appendInfo(line);
    RunControls c = controls_;
    if (verdict.ok) {
        setInfoColour(InfoColour::Lime);
    } else {
        setInfoColour(InfoColour::Red);
        emit beep();
        c.nochmal = true;
        c.focus = Focus::Nochmal;
    }
    judged_ = c;
}

void WizardPresenter::onReadingAccepted(qint64 reading)
{
    // The accepted value is echoed in canonical form; Fertig is turned off and Ok is enabled so
    // that the reading can be confirmed.
    emit readingShown(canonicalInteger(reading));
    RunControls c = controls_;
    c.fertig = false;
    c.ok = true;
    c.focus = Focus::Ok;
    setControls(c);
}

void WizardPresenter::onReadingRefused(const ReadingRefusal& refusal)
{
    // The same step asks again; nothing is written.
    appendInfo(refusedReadingLine(refusal));
    emit beep();
    // Ok is turned off so that the refused value cannot be confirmed, and the entry is enabled
    // again with focus on Anzeige.
    RunControls c = controls_;
    c.ok = false;
    c.kalPan = c.anzeige = true;
    c.focus = Focus::Anzeige;
    setControls(c);
}

// --- what the window shows ---------------------------------------------------

void WizardPresenter::clearInfo()
{
    // Each setter stores its value before emitting, so a receiver that reads the presenter's state
    // sees the new value.
    info_.clear();
    emit infoCleared();
}

void WizardPresenter::appendInfo(const QString& line)
{
    info_ << line;
    emit infoAppended(line);
}

void WizardPresenter::setInfoColour(InfoColour colour)
{
    infoColour_ = colour;
    emit infoColourChanged(colour);
}

void WizardPresenter::setActivity(const QString& text)
{
    activity_ = text;
    emit activityChanged(text);
}

void WizardPresenter::setTaskText(const QString& text)
{
    taskText_ = text;
    emit taskTextChanged(text);
}

void WizardPresenter::setControls(const RunControls& controls)
{
    controls_ = controls;
    emit controlsChanged(controls);
}
