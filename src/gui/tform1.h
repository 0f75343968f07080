#pragma once

#include "programming/main_window_access.h"
#include "config/meter_configuration.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class LineControl;
class MaskedField;
class OneShotTimer;
class TComPreSelect;
class TProgramForm;
class TQMZ1Help;
class TQMZ1about;

namespace Ui {
class TForm1;
}

// The file dialogs and the overwrite question of the Load and Save commands,
// replaceable so that tests can answer them.
class SettingsDialogs {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~SettingsDialogs() = default;
    // The chosen file's name, empty when the user cancels. `proposal` is the
    // name the dialog proposes (the last one chosen in it, first "default").
    virtual QString openFileName(QWidget* parent, const QString& proposal) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& proposal) = 0;
    virtual Answer confirmOverwrite(QWidget* parent, const QString& question) = 0;
};

// The real dialogs: file dialogs with the default suffix "dig" and the
// settings filters, and a Yes/No/Cancel message box.
class FileSettingsDialogs : public SettingsDialogs {
public:
    QString openFileName(QWidget* parent, const QString& proposal) override;
    QString saveFileName(QWidget* parent, const QString& proposal) override;
    Answer confirmOverwrite(QWidget* parent, const QString& question) override;
};

// The main window. It holds the meter configuration (the model its fields
// show), the settings line list, the information memo Mem and the context
// help line, and runs start-up, shutdown, the settings commands, the port
// menu and the two switches with their timers.
class TForm1 : public QMainWindow, public MainWindowAccess {
    Q_OBJECT
public:
    // Runs FormCreate: restores initdig.txt from the current directory or
    // arms the first-start port selection. No port operation happens here.
    TForm1(LineControl& lines, Clock& clock, QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1* ui() const { return ui_.get(); }

    // Windows created after this one.
    void setHelpWindow(TQMZ1Help* w) { helpWindow_ = w; }
    void setAboutWindow(TQMZ1about* w) { aboutWindow_ = w; }
    void setPortSelection(TComPreSelect* w);
    void setProgramForm(TProgramForm* w) { programForm_ = w; }
    void setSettingsDialogs(std::unique_ptr<SettingsDialogs> dialogs);

    // MainWindowAccess
    MeterConfiguration& configuration() override;
    void configurationChanged(const Feedback& fb) override;
    void checkSwitches() override;

    const MeterConfiguration& model() const { return model_; }
    const QStringList& dateimem() const { return dateimem_; }
    const QString& LoadedFileName() const { return loadedFileName_; }
    // Lines of Mem as shown.
    const QStringList& memoLines() const { return memoLines_; }
    void appendMemo(const QString& line);

public slots:
    void starttimerTimer();
    // The port selection window confirmed a port ("COM1" or "COM2").
    void portChosen(const QString& portName);
    void Com11Click();
    void Com21Click();
    void switchpowerClick();
    void switchsignalClick();
    void Timer1Timer();
    void powerontimerTimer();
    void Timer2Timer();
    void Timer3Timer();
    void ReadbuttClick();
    void SkalbuttClick();
    void KalParButtClick();
    void Hilfe2Click();
    void About1Click();
    void Laden1Click();
    void Speichern1Click();
    void Quit1Click();

signals:
    // The window has closed (the program ends).
    void formClosed();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    using Rule = std::function<void(MeterConfiguration&, Feedback&)>;

    void FormCreate();
    void nameMenuSeparators();
    void setUpPictures();
    void showPictures();
    void setUpContextHelp();
    void connectControls();

    // Takes the field texts the user has changed into the model.
    void takeWidgetTexts();
    // Shows the model; the unit labels and ComInfo only when the device type
    // was applied.
    void showModel(bool deviceTypeApplied);
    void showDecimalButtons();
    void setFieldText(MaskedField* field, const QString& text);
    void play(const Feedback& fb);
    // Takes the widget texts, runs the rule, shows the model and plays the
    // feedback; a ConversionError goes to the error box after the partial
    // feedback.
    void runRule(const Rule& rule, bool deviceTypeApplied = false);
    // Runs the steps that read and apply a settings file; a failure shows the
    // error box after what was done before it. Returns whether all ran.
    bool runSettingsSteps(const std::function<void(Feedback&)>& steps);
    void applyDeviceTypeKeepingInput2(Feedback& fb);
    bool deviceTypeApplied_ = false;

    void selectPort(const QString& portName);
    void showComMenu();
    void startWizard(bool calibrate, bool parametrize);
    void showModal(QWidget* w);
    // Steps of closing: collect, write initdig.txt (beep on failure), close the port.
    void saveOnClose();

    std::unique_ptr<Ui::TForm1> ui_;
    LineControl& lines_;
    Clock& clock_;
    MeterConfiguration model_;
    QStringList dateimem_;
    QString loadedFileName_;
    QStringList memoLines_;
    QString openProposal_ = QStringLiteral("default");
    QString saveProposal_ = QStringLiteral("default");
    std::unique_ptr<SettingsDialogs> dialogs_;
    // Pictures in the order of LimitPicture and ContactPicture.
    std::array<QIcon, 3> limitIcons_;
    std::array<QIcon, 3> contactIcons_;

    OneShotTimer* starttimer_;
    OneShotTimer* Timer1_;
    OneShotTimer* powerontimer_;
    OneShotTimer* Timer2_;
    OneShotTimer* Timer3_;

    TQMZ1Help* helpWindow_ = nullptr;
    TQMZ1about* aboutWindow_ = nullptr;
    TComPreSelect* portSelection_ = nullptr;
    TProgramForm* programForm_ = nullptr;

    // Field exit rules and context help.
    QHash<QObject*, Rule> exitRules_;
    QHash<QObject*, std::function<std::optional<QString>()>> mouseHelp_;
    QHash<QObject*, QString> focusHelp_;
    // Text each field showed when the model was last shown or read.
    QHash<const MaskedField*, QString> shownTexts_;
};
