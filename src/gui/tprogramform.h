#pragma once

#include "programming/device_parameter_block.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class Clock;
class LineControl;
class MainWindowAccess;
class OneShotTimer;
class TQMZCom;
struct TransferState;

namespace Ui {
class ProgramForm;
}

// The programming wizard: reads, programs, or calibrates and programs the meter.
// (Declaration fixed for the callers; the implementation may add members.)
//
// Every run starts with a read; each finished transfer is judged exactly once,
// when the transfer window closes. The wizard owns the one DeviceParameterBlock
// of the program together with the calibration values of the run.
class TProgramForm : public QDialog {
    Q_OBJECT
public:
    TProgramForm(MainWindowAccess& mainWindow, LineControl& lines, TQMZCom& transfer,
                 TransferState& state, Clock& clock, QWidget* parent = nullptr);
    ~TProgramForm() override;

    // Task flags, set by the main window's launch commands before it shows
    // the wizard application-modal (setWindowModality + show()).
    bool CalibrateRequested = false;
    bool ParametrizeRequested = false;

    // State of the run (for the main window and for tests).
    int ProgrammingTask() const { return programmingTask_; } // 0 read, 1 parametrize, 2 calibrate
    bool ReadPhasePending() const { return readPhasePending_; }
    bool GainStepActive() const { return gainStepActive_; }
    bool CalibrationDone() const { return calibrationDone_; }
    DeviceParameterBlock& block() { return block_; }
    const DeviceParameterBlock& block() const { return block_; }

    // Colour of Info: white, lime (last check passed) or red (failed).
    QColor infoColour() const;
    QStringList infoLines() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initform();
    void weiterbuttonClick();
    void transferClosed();
    void evaluate();
    void waittimerTimer();
    void resettimerTimer();
    void offsettimerTimer();
    void startWrite();
    void AnzeigeExit();
    void OKButtonClick();
    void FertigbuttonClick();
    void FormClose();

    void startTransfer(int expectedCount);
    void clearInfo();
    void appendInfo(const QString& line);
    void setInfoColour(const QColor& colour);
    void showButton(QWidget* button, bool focus);
    void showCalibrationPrompt(const QString& title);

    std::unique_ptr<Ui::ProgramForm> ui;
    MainWindowAccess& mainWindow_;
    LineControl& lines_;
    QPointer<TQMZCom> transfer_;
    QPointer<QWidget> transferParent_; // the transfer window's parent before we took it
    bool transferTaken_ = false;
    TransferState& state_;

    OneShotTimer* waittimer;
    OneShotTimer* resettimer;
    OneShotTimer* offsettimer;

    DeviceParameterBlock block_;
    int programmingTask_ = 0;
    bool readPhasePending_ = false;
    bool gainStepActive_ = false;
    bool calibrationDone_ = false;
    // A transfer started by this wizard has not been judged yet.
    bool awaitingJudgement_ = false;
    bool takingReading_ = false;
    bool destroying_ = false;
};
