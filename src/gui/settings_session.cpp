/*
 * Ties the settings files to the view's configuration and the port lines. start() restores the
 * start-up file, or, when it is missing, starts a timer whose timeout opens the port selection.
 * Load and save go through replaceable dialogs, and saveOnClose writes the start-up file back.
 * runSettingsSteps wraps each group of steps: an exception shows an error box, and whatever was
 * applied before it stays. A file asked for during the first start waits in pendingFile_ until a
 * port is chosen.
 */
#include "gui/settings_session.h"

#include "config/number_syntax.h"
#include "config/settings_check.h"
#include "config/settings_file.h"
#include "gui/logging.h"
#include "gui/user_notice.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/serial_port.h"
#include "link/switch_control.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <utility>

// Uses the real dialogs until setDialogs replaces them; the start timer comes from the given
// clock.
SettingsSession::SettingsSession(View& view, LineControl& lines, SwitchControl& switches, Clock& clock, QObject* parent)
    : QObject(parent), view_(view), lines_(lines), switches_(switches),
      dialogs_(std::make_unique<FileSettingsDialogs>()), starttimer_(clock.createTimer(StartTime, this))
{
    connect(starttimer_, &OneShotTimer::timeout, this, &SettingsSession::starttimerTimer);
}

void SettingsSession::setDialogs(std::unique_ptr<SettingsDialogs> dialogs)
{
    // Passing null restores the real dialogs.
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<FileSettingsDialogs>();
}

void SettingsSession::applyDocument(Feedback& fb)
{
    // The guard copies port back into lines_ on return and on exception alike, so whatever apply
    // set before a throw is kept.
    PortSettings port{lines_.portName, lines_.supplyOn, lines_.signalOn};
    // What was applied before a failing line stays applied.
    const auto takeBack = qScopeGuard([&] {
        lines_.portName = port.portName;
        lines_.supplyOn = port.supplyOn;
        lines_.signalOn = port.signalOn;
    });
    document_.apply(view_.configuration(), port, fb);
}

void SettingsSession::collectDocument()
{
    document_.collect(view_.configuration(), PortSettings{lines_.portName, lines_.supplyOn, lines_.signalOn});
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void SettingsSession::start()
{
    // The absolute path is used only in the log messages.
    const QString initFile = QFileInfo(initFileName()).absoluteFilePath();
    // A program killed during its exit save leaves its temporary file beside
    // initdig.txt (".initdig.txt.<random>"); only those go, nothing else.
    if (const int removed = removeStaleTemporaryFiles(initFileName()))
        qCDebug(lcGui) << "start-up: removed" << removed << "temporary files of an earlier save beside" << initFile;
    // Without the file, the timer leads to the port selection, and the port is not opened here.
    if (!QFileInfo::exists(initFileName())) {
        qCDebug(lcGui) << "start-up: no" << initFile << "- the port selection follows";
        starttimer_->start();
        return;
    }
    // Order matters: the file is read, then applied, then the COM menu shows the port, then the
    // device type is applied.
    const bool restored = runSettingsSteps([this](Feedback& fb) {
        document_.read(initFileName());
        applyDocument(fb);
        view_.showComMenu();
        applyDeviceTypeKeepingInput2(fb);
    });
    if (restored) {
        qCDebug(lcGui).nospace() << "start-up: " << initFile << " restored: port " << lines_.portName << ", supply "
                                 << lines_.supplyOn << ", signal " << lines_.signalOn;
        // The port is opened only after a complete restore.
        switches_.openPortSoon();
    } else {
        qCDebug(lcGui) << "start-up:" << initFile << "not restored (see the error box), the port stays closed";
    }
}

void SettingsSession::starttimerTimer()
{
    Beep();
    // Stopping leaves isActive() false, which loadAfterStart reads to tell whether a first start
    // is still waiting.
    starttimer_->stop();
    view_.showPortSelection();
}

void SettingsSession::portChosen(const QString& portName)
{
    qCDebug(lcGui) << "port selection:" << portName << "chosen";
    lines_.portName = portName;
    view_.showComMenu();
    view_.runRule(&applyFirstStartDefaults, true);
    // A first start switches signal and supply on before the port opens.
    lines_.signalOn = true;
    lines_.supplyOn = true;
    switches_.openPortSoon();
    // exchange empties pendingFile_ before the load, so the file is loaded only once.
    if (!pendingFile_.isEmpty())
        loadFile(std::exchange(pendingFile_, QString()));
}

void SettingsSession::saveOnClose()
{
    collectDocument();
    const QString initFile = QFileInfo(initFileName()).absoluteFilePath();
    try {
        document_.write(initFileName());
        qCDebug(lcGui) << "shutdown: settings saved to" << initFile;
    } catch (const SettingsFileError& e) {
        qCDebug(lcGui).nospace() << "shutdown: settings not saved to " << initFile << ": " << e.message();
        Beep();
    }
    lines_.port().close();
}

// ---------------------------------------------------------------------------
// Settings steps

bool SettingsSession::runSettingsSteps(const std::function<void(Feedback&)>& steps)
{
    // Reset so that a failure before the device type step shows the model without it.
    deviceTypeApplied_ = false;
    Feedback fb;
    try {
        steps(fb);
    } catch (const SettingsFileError& e) {
        ShowErrorBox(view_.dialogParent(), e.message());
        return false;
    } catch (const ConversionError& e) {
        // What was applied before the failing step stays and is shown.
        view_.showModel(fb, deviceTypeApplied_);
        ShowErrorBox(view_.dialogParent(), e.message());
        return false;
    }
    // On success the model is shown with the device type applied.
    view_.showModel(fb, true);
    return true;
}

void SettingsSession::applyDeviceTypeKeepingInput2(Feedback& fb)
{
    // The device type writes its full scale into Skalin2; the stored input
    // point 2 (line 8) wins over it.
    MeterConfiguration& c = view_.configuration();
    ApplyDeviceType(c);
    // Set before the line that follows, so a ConversionError from RecomputePreview still shows the
    // applied device type.
    deviceTypeApplied_ = true;
    // For example, if the device type writes its full scale into skalin2, the stored input point 2
    // replaces it.
    c.skalin2 = document_.storedInput2();
    RecomputePreview(c, fb);
}

// ---------------------------------------------------------------------------
// Load and Save

QString SettingsSession::chooseFile(QString (SettingsDialogs::*ask)(QWidget*, const QString&), QString& proposal)
{
    // Calls whichever dialog method was passed, either openFileName or saveFileName.
    const QString chosen = (dialogs_.get()->*ask)(view_.dialogParent(), proposal);
    if (chosen.isEmpty())
        return {};
    // The dialog proposes the chosen file next time and leaves the working
    // directory at its folder.
    const QFileInfo info(chosen);
    // Updates the caller's proposal field by reference, either saveProposal_ or openProposal_.
    proposal = info.absoluteFilePath();
    // Changes the process's working directory.
    QDir::setCurrent(info.absolutePath());
    return proposal;
}

void SettingsSession::save()
{
    const QString file = chooseFile(&SettingsDialogs::saveFileName, saveProposal_);
    if (file.isEmpty())
        return;

    // The overwrite question is asked only for an existing file, and any answer but Yes stops the
    // save.
    if (QFileInfo::exists(file)) {
        const QString question = QCoreApplication::translate("SettingsSession",
                                                             "Die Datei %1  existiert bereits !!!  Überschreiben ?")
                                     .arg(QDir::toNativeSeparators(file));
        if (dialogs_->confirmOverwrite(view_.dialogParent(), question) != SettingsDialogs::Answer::Yes)
            return;
    }
    collectDocument();
    try {
        // If the chosen file cannot be written, the start-up file is not written either.
        document_.write(file);
        document_.write(initFileName());
    } catch (const SettingsFileError& e) {
        ShowErrorBox(view_.dialogParent(), e.message());
        return;
    }
    qCDebug(lcGui) << "Save: settings saved to" << file << "and" << QFileInfo(initFileName()).absoluteFilePath();
    // The saved file becomes the next Load proposal.
    openProposal_ = file;
    settingsFile_ = file;
    view_.showFileName(QDir::toNativeSeparators(file));
    view_.appendMemo(QCoreApplication::translate("SettingsSession", "Einstellungen wurden gespeichert"));
}

void SettingsSession::load()
{
    const QString file = chooseFile(&SettingsDialogs::openFileName, openProposal_);
    if (file.isEmpty())
        return;
    loadFile(file);
}

void SettingsSession::loadAfterStart(const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    // An active timer means a first start is still waiting for a port.
    if (starttimer_->isActive()) {
        // A first start: the port selection comes first, then the file.
        pendingFile_ = path;
        return;
    }
    // Queued, so the file loads once control returns to the event loop.
    QMetaObject::invokeMethod(
        this, [this, path] { loadFile(path); }, Qt::QueuedConnection);
}

void SettingsSession::loadFile(const QString& file)
{
    // The proposal changes even when the load then fails.
    openProposal_ = QFileInfo(file).absoluteFilePath();
    const bool loaded = runSettingsSteps([this, &file](Feedback& fb) {
        document_.read(file);
        // Set before apply so that a completed load shows the name of the file it read.
        loadedFileName_ = QDir::toNativeSeparators(file);
        applyDocument(fb);
        view_.showComMenu();
        // What the decimal point rule reported comes before the port's messages.
        view_.showModel(fb, false);
        // Cleared so that the messages already shown are not shown again with the device type's
        // messages.
        fb = Feedback();

        // The switches take the states from the file before the device type is applied.
        switches_.takeLoadedStates();
        applyDeviceTypeKeepingInput2(fb);
    });
    qCDebug(lcGui) << "Load:" << file << (loaded ? "applied" : "stopped (see the error box)");
    if (!loaded)
        return;
    settingsFile_ = file;
    view_.showFileName(loadedFileName_);
    view_.appendMemo(QCoreApplication::translate("SettingsSession", "Einstellungen geladen"));
    view_.focusConfigurationPanel();
}
