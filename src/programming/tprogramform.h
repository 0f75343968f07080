#pragma once

#include <QDialog>

class Clock;
class LineControl;
class MainWindowAccess;
class TQMZCom;
struct TransferState;

// The programming wizard: reads, programs, or calibrates and programs the meter.
// (Declaration fixed for the callers; the implementation may add members.)
class TProgramForm : public QDialog {
    Q_OBJECT
public:
    TProgramForm(MainWindowAccess& mainWindow, LineControl& lines, TQMZCom& transfer,
                 TransferState& state, Clock& clock, QWidget* parent = nullptr);
    ~TProgramForm() override;

    // Task flags, set by the main window's launch commands before it shows
    // the wizard modally (exec()).
    bool CalibrateRequested = false;
    bool ParametrizeRequested = false;
};
