#pragma once

#include "config/meter_configuration.h"
#include "gui/settings_session.h"
#include "programming/configuration_access.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class Clock;
class ContextHelp;
class LineControl;
class MaskedField;
class SettingsDialogs;
class SwitchControl;
class TComPreSelect;
class TProgramForm;
class TQMZ1Help;
class TQMZ1about;

namespace Ui {
class TForm1;
}

// The main window. It shows the meter configuration (the model its fields
// edit), the information memo Mem, the context help line and the switches,
// and binds its controls to the rules of the configuration, to the switch
// control, to the settings session (start-up, shutdown, Load, Save) and to
// the other windows.
class TForm1 : public QMainWindow, public ConfigurationAccess, private SettingsSession::View {
    Q_OBJECT
public:
    // Restores initdig.txt from the current directory or arms the first-start
    // port selection. No port operation happens here.
    TForm1(LineControl& lines, Clock& clock, QWidget* parent = nullptr);
    ~TForm1() override;

    // Windows created after this one.
    // Windows created after this one. Each comes from its source, which
    // creates it on first use and hands out that same window from then on.
    template <class Window>
    using WindowSource = std::function<Window*()>;
    void setHelpWindow(WindowSource<TQMZ1Help> source) { helpWindow_ = std::move(source); }
    void setAboutWindow(WindowSource<TQMZ1about> source) { aboutWindow_ = std::move(source); }
    void setPortSelection(WindowSource<TComPreSelect> source);
    void setPortSelection(TComPreSelect* w);
    void setProgramForm(WindowSource<TProgramForm> source) { programForm_ = std::move(source); }
    void setSettingsDialogs(std::unique_ptr<SettingsDialogs> dialogs);

    // ConfigurationAccess: the configuration the window shows, and the one
    // decoded from a read, shown with its feedback.
    const MeterConfiguration& configuration() const override { return model_; }
    // SettingsSession::View: the configuration that Load and the start-up fill.
    MeterConfiguration& configuration() override { return model_; }
    void configurationDecoded(const MeterConfiguration& decoded, const Feedback& fb) override;
    // The wizard has closed: check switchsignal, then switchpower; a box that
    // changes runs its click rule.
    void checkSwitches();

    const MeterConfiguration& model() const { return model_; }
    // A settings file named on the command line: loaded as Load does once
    // the start-up is through.
    void openSettingsFile(const QString& file);
    // The settings file last loaded or saved (absolute), empty before the first.
    QString settingsFile() const { return session_->settingsFile(); }
    void appendMemo(const QString& line) override;

signals:
    // The window has closed (the program ends).
    void formClosed();
    // The window shows its configuration anew (after a rule, a load, a read).
    void modelShown();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    using Rule = SettingsSession::Rule;

    // Layout, controls and bindings.
    void setUpWindow();
    void setUpPictures();
    void showPictures();
    void bindFields();
    void bindSwitches();
    void bindCommands();
    void setUpContextHelp();

    // SettingsSession::View
    QWidget* dialogParent() override { return this; }
    void showModel(const Feedback& fb, bool deviceTypeApplied) override;
    void runRule(const Rule& rule, bool deviceTypeApplied) override;
    void showComMenu() override;
    void showFileName(const QString& name) override;
    void focusConfigurationPanel() override;
    void showPortSelection() override;

    void showModel(bool deviceTypeApplied);
    void showDecimalButtons();
    void showAccessibleNames();
    void play(const Feedback& fb);

    void selectPort(const QString& portName);
    void startWizard(bool calibrate, bool parametrize);
    void showModal(QWidget* w);

    std::unique_ptr<Ui::TForm1> ui_;
    LineControl& lines_;
    MeterConfiguration model_;
    // Device pixel ratio the pictures are drawn for.
    qreal picturesRatio_ = 1.0;

    // Qt children of this window.
    SwitchControl* switches_;
    SettingsSession* session_;
    ContextHelp* help_ = nullptr;

    WindowSource<TQMZ1Help> helpWindow_;
    WindowSource<TQMZ1about> aboutWindow_;
    WindowSource<TComPreSelect> portSelection_;
    WindowSource<TProgramForm> programForm_;
    // The port selection whose choice this window follows.
    QPointer<TComPreSelect> connectedSelection_;
    TComPreSelect* portSelectionWindow();

    // The rule each field runs when the user leaves it.
    QHash<const QObject*, void (*)(MeterConfiguration&, Feedback&)> exitRules_;
};
