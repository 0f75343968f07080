#pragma once

#include <QWidget>

#include <memory>

class Clock;
class LineControl;
class SerialPort;
class TransferCycle;
struct TransferState;

namespace Ui {
class QMZCom;
}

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

    // The cycle's logic, for callers and tests that look at its state.
    TransferCycle& cycle() { return *cycle_; }

signals:
    // The window has closed, by its silence time-out or by its close button.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormPaint();
    void showGauge(int value);

    std::unique_ptr<Ui::QMZCom> ui;
    TransferCycle* cycle_;
    // The gauge's value to show, and whether showing it is already queued.
    int gauge_ = 0;
    bool gaugeQueued_ = false;
};
