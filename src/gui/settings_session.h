#pragma once

#include "config/meter_configuration.h"
#include "config/settings_document.h"
#include "gui/settings_dialogs.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class LineControl;
class OneShotTimer;
class SwitchControl;
class QWidget;

// Start-up, shutdown and the Load and Save commands of the main window: when
// the settings document is read, applied, collected and written, and what
// follows (the port, the switches, the device type, the preview).
class SettingsSession : public QObject {
    Q_OBJECT
public:
    // From the window's first showing to the start-up's port opening.
    static constexpr std::chrono::milliseconds StartTime{200};

    using Rule = std::function<void(MeterConfiguration&, Feedback&)>;

    // What the session needs from the main window.
    class View {
    public:
        virtual ~View() = default;
        virtual QWidget* dialogParent() = 0; // parent of dialogs and error boxes
        virtual MeterConfiguration& configuration() = 0;
        // Shows the model (the unit labels and ComInfo as well when the
        // device type was applied), then fb.
        virtual void showModel(const Feedback& fb, bool deviceTypeApplied) = 0;
        // Runs a rule on the model and shows the outcome (a ConversionError
        // goes to the error box after what the rule did before).
        virtual void runRule(const Rule& rule, bool deviceTypeApplied) = 0;
        virtual void showComMenu() = 0;
        virtual void showFileName(const QString& name) = 0;
        virtual void appendMemo(const QString& line) = 0;
        // The keyboard focus moves to the configuration panel: a field that
        // held it checks its text.
        virtual void focusConfigurationPanel() = 0;
        // Shows the port selection window modally.
        virtual void showPortSelection() = 0;
    };

    SettingsSession(View& view, LineControl& lines, SwitchControl& switches, Clock& clock, QObject* parent = nullptr);

    void setDialogs(std::unique_ptr<SettingsDialogs> dialogs);

    // Start-up: restores initdig.txt from the current directory and starts
    // Timer1, or, without it, shows the port selection 200 ms from now.
    void start();
    // The port selection confirmed a port: first-start defaults, Timer1.
    void portChosen(const QString& portName);
    // The Load and Save commands.
    void load();
    void save();
    // Loads `file` as Load does after its dialog (the same steps, messages
    // and error box; the working directory stays where it is).
    void loadFile(const QString& file);
    // A file named on the command line ("qmz4824 F.dig"): loaded once the
    // start-up is through, after the port selection of a first start.
    void loadAfterStart(const QString& file);
    // Closing: collect, write initdig.txt (a beep on failure), close the port.
    void saveOnClose();

    // The settings file last loaded or saved by Load or Save (its absolute
    // path), empty before the first.
    QString settingsFile() const { return settingsFile_; }

private:
    friend class SettingsSessionProbe; // tests read the document and the loaded name

    void starttimerTimer();
    // Runs the steps that read and apply a settings file; a failure shows the
    // error box after what was done before it. Returns whether all ran.
    bool runSettingsSteps(const std::function<void(Feedback&)>& steps);
    // Applies the document to the model and the port settings of the lines.
    void applyDocument(Feedback& fb);
    void collectDocument();
    // Asks a file dialog for a file: its full name, empty when cancelled.
    QString chooseFile(QString (SettingsDialogs::*ask)(QWidget*, const QString&), QString& proposal);
    void applyDeviceTypeKeepingInput2(Feedback& fb);

    View& view_;
    LineControl& lines_;
    SwitchControl& switches_;
    SettingsDocument document_;
    QString loadedFileName_;
    QString settingsFile_;
    QString openProposal_ = QStringLiteral("default");
    QString pendingFile_; // loadAfterStart's file, while the port selection is open
    QString saveProposal_ = QStringLiteral("default");
    std::unique_ptr<SettingsDialogs> dialogs_;
    bool deviceTypeApplied_ = false;
    OneShotTimer* starttimer_; // Qt child of this object
};
