#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Clock;
class LineControl;
class OneShotTimer;
class SerialPort;
struct TransferState;

// One transfer cycle without any widget: the meter reset through the control
// lines, the first frame byte, the paced exchange driven by the receive rule
// and the silence time-out. The transfer window binds the signals to its memo,
// its gauge and its own closing.
//
// Timeline after start(): 0 ms port closed; 200 ms reopened with both lines
// off; 500 ms supply off; 900 ms signal off; 1400 ms supply on; 2400 ms first
// byte. Every later byte is released by the second answer to the previous one.
class TransferCycle : public QObject {
    Q_OBJECT
public:
    TransferCycle(SerialPort& port, LineControl& lines, Clock& clock, TransferState& state,
                  QObject* parent = nullptr);

    // FormPaint: stops whatever remains of an earlier cycle, then starts a new
    // one (TransferRan := true, memo cleared to "Reset Gerät...", gauge 0, port
    // closed, reset chain started).
    void start();
    // Stops every pending step of the cycle (the receive rule stays in force).
    void stopAll();

    // Whether a reset step or the silence time-out is still pending.
    bool isRunning() const;
    // Whether one of the reset steps (before the first byte) is still pending.
    bool resetPending() const;

    // The memo's text, line by line, and the gauge value (0..100).
    QStringList memoLines() const { return memo_; }
    int gauge() const { return gauge_; }

    // The timers, under their window names (for inspection).
    OneShotTimer* veryfirsttimer;
    OneShotTimer* firsttimer;
    OneShotTimer* inittimer;
    OneShotTimer* inittimer1;
    OneShotTimer* inittimer2;
    OneShotTimer* Timer1;

signals:
    // The memo's whole text has changed (lines joined by '\n').
    void memoChanged(const QString& text);
    void gaugeChanged(int value);
    // The silence time-out: the window is to close now.
    void closeRequested();
    // A step failed without catching it (the chain has stopped); the window
    // shows the message in the general error box.
    void uncaughtFailure(const QString& message);

private:
    void veryfirsttimerTimer();
    void firsttimerTimer();
    void inittimerTimer();
    void inittimer1Timer();
    void inittimer2Timer();
    void Timer1Timer();
    void CommRxChar(int count);

    void setMemo(const QStringList& lines);
    void setGauge(int value);

    SerialPort& port_;
    LineControl& lines_;
    TransferState& state_;
    QStringList memo_;
    int gauge_ = 0;
};
