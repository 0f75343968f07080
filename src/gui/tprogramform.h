#pragma once

#include <QDialog>

#include <memory>

class WizardPresenter;
class TransferCycle;
struct RunControls;

namespace Ui {
class ProgramForm;
}

// The programming wizard window: shows a WizardPresenter and passes the
// user's actions to it. Showing the window (and "nochmal") starts a run of the task
// the flags name; "Weiter", the reading field (Enter or leaving it), "OK",
// "fertig" and "Abbruch" go to the run; closing the window, also by Escape,
// closes the run.
class TProgramForm : public QDialog {
    Q_OBJECT
public:
    TProgramForm(WizardPresenter& run, TransferCycle& cycle, QWidget* parent = nullptr);
    ~TProgramForm() override;

    // Task flags, set by the main window's launch commands before it shows
    // the wizard application-modal (setWindowModality + show()).
    bool CalibrateRequested = false;
    bool ParametrizeRequested = false;

    WizardPresenter& run() { return run_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initform();
    void AnzeigeExit();
    void applyControls(const RunControls& controls);
    void setInfoColour(const QColor& colour);

    std::unique_ptr<Ui::ProgramForm> ui;
    WizardPresenter& run_;
    bool takingReading_ = false;
    bool destroying_ = false;
};
