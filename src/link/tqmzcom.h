#pragma once

#include <QWidget>

class Clock;
class LineControl;
class SerialPort;
struct TransferState;

// The transfer window: runs one transfer cycle (meter reset through the lines,
// paced byte exchange, silence time-out) each time it is started.
// (Declaration fixed for the callers; the implementation may add members.)
class TQMZCom : public QWidget {
    Q_OBJECT
public:
    TQMZCom(SerialPort& port, LineControl& lines, Clock& clock, TransferState& state,
            QWidget* parent = nullptr);
    ~TQMZCom() override;

    // Shows the window (non-modal) and starts a new cycle; whatever remains of
    // an earlier cycle (its pending steps) is stopped first.
    void startCycle();

signals:
    // The window has closed, by its silence time-out or by its close button.
    void closed();
};
