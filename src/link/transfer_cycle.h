#pragma once

#include "link/port_failure.h"
#include "link/transfer_frame.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

// A step of the meter reset that could not reach the port: the transfer ends
// there (TransferCycle::resetFailed). presentation/port_failure_text.h makes
// the general error box's message of it.
struct ResetFailure {
    enum class Step {
        PortNotOpen, // the port under `portName` is not open (500 ms)
        SupplyLine,  // DTR of the open port could not be switched off
    };
    Step step = Step::PortNotOpen;
    QString portName; // "COM1", "COM2" or another name
    PortFailure cause;

    friend bool operator==(const ResetFailure&, const ResetFailure&) = default;
};

class Clock;
class LineControl;
class OneShotTimer;
class SerialPort;

// One transfer cycle without any widget: the meter reset through the control
// lines, the first frame byte, the paced exchange driven by the receive rule
// and the silence time-out. It needs no window: a caller starts it with a
// frame and waits for finished(). The transfer window, where there is one,
// watches the signals and shows them.
//
// Timeline after start(): 0 ms port closed; 200 ms reopened with both lines
// off; 500 ms supply off; 900 ms signal off; 1400 ms supply on; 2400 ms first
// byte. Every later byte is released by the second answer to the previous
// one; 500 ms of silence end the cycle.
//
// A line that never falls silent (a wrong device, a shorted adapter sending
// garbage) would keep the silence time-out from running out for ever. Two
// bounds end such a cycle as Flooded: more than FloodMargin bytes beyond the
// expected count after the first byte (a read expects 66, a write 130), or
// LongestTransfer after start() (the reset chain and 10 s; a write on the line
// ends at 3.1 s, behind a 16 ms USB adapter at 3.9 s). The cycle then stops
// its timers and sends nothing more; bytes still coming are read and dropped
// until the next start().
//
// The cycle owns the link's receive buffer, which persists between cycles.
// The receive rule holds whenever the port is open, not only during a cycle.
class TransferCycle : public QObject {
    Q_OBJECT
public:
    // The reset chain's steps, each after the one before, and the silence
    // that ends the exchange.
    static constexpr std::chrono::milliseconds VeryFirstTime{200}; // reopen, both lines off
    static constexpr std::chrono::milliseconds FirstTime{300};     // supply off
    static constexpr std::chrono::milliseconds InitTime{400};      // signal off
    static constexpr std::chrono::milliseconds Init1Time{500};     // supply on
    static constexpr std::chrono::milliseconds Init2Time{1000};    // the first byte
    static constexpr std::chrono::milliseconds SilenceTime{500};
    // From start() to the first byte.
    static constexpr std::chrono::milliseconds ResetChainTime = VeryFirstTime + FirstTime + InitTime + Init1Time
                                                                + Init2Time;
    // The bounds of a line that never falls silent: a cycle lasts at most
    // LongestTransfer from start(), and takes at most FloodMargin bytes beyond
    // the expected count.
    static constexpr std::chrono::milliseconds LongestTransfer = ResetChainTime + std::chrono::seconds{10};
    static constexpr int FloodMargin = 16;

    TransferCycle(SerialPort& port, LineControl& lines, Clock& clock, QObject* parent = nullptr);

    // Starts a new cycle for `frame`, expecting `expectedCount` bytes back
    // (ReadExpectedCount or WriteExpectedCount). Whatever remains of an
    // earlier cycle is stopped first; the receive buffer's echo cells are
    // cleared. Emits started(), then the memo "Reset Gerät..." and gauge 0.
    void start(const Frame& frame, int expectedCount);

    // The transfer is handed back before its end (its window was closed by
    // hand): finished() reports what has arrived so far, once, while the
    // remaining steps and the exchange go on unseen. Does nothing when the
    // cycle has already reported.
    void handBack();

    // Whether the cycle has started and not reported yet.
    bool awaitingReport() const { return awaitingReport_; }
    // Whether a reset step or the silence time-out is still pending.
    bool isRunning() const;
    // Whether the cycle was ended as Flooded and ignores the line until the
    // next start().
    bool flooded() const { return flooded_; }

    // The memo's text, line by line, and the gauge value (0..100).
    QStringList memoLines() const { return memo_; }
    int gauge() const { return gauge_; }
    const ReceiveBuffer& receiveBuffer() const { return received_; }
    int expectedCount() const { return expectedCount_; }

signals:
    // A new cycle has begun (its window is to show now).
    void started();
    // The memo's whole text has changed (lines joined by '\n').
    void memoChanged(const QString& text);
    void gaugeChanged(int value);
    // A reset step could not reach the port (for the general error box).
    // finished() with PortFailure follows at once.
    void resetFailed(const ResetFailure& failure);
    // The cycle's one report: its outcome and the received bytes. Emitted
    // once per start().
    void finished(const TransferResult& result);

private:
    void veryfirsttimerTimer();
    void firsttimerTimer();
    void inittimerTimer();
    void inittimer1Timer();
    void inittimer2Timer();
    void Timer1Timer();
    void CommRxChar(int count);
    void flood(const char* bound);

    void stopAll();
    bool resetPending() const;
    void fail(ResetFailure::Step step);
    void report(TransferOutcome outcome);
    void setMemo(const QStringList& lines);
    void setGauge(int value);

    SerialPort& port_;
    LineControl& lines_;
    OneShotTimer* veryfirsttimer_;
    OneShotTimer* firsttimer_;
    OneShotTimer* inittimer_;
    OneShotTimer* inittimer1_;
    OneShotTimer* inittimer2_;
    OneShotTimer* Timer1_;   // silence time-out
    OneShotTimer* deadline_; // LongestTransfer after start()
    Frame frame_;
    ReceiveBuffer received_;
    int expectedCount_ = 0;
    bool awaitingReport_ = false;
    bool exchanging_ = false; // from the first byte until silence or a flood ends the exchange
    bool flooded_ = false;
    QStringList memo_;
    int gauge_ = 0;
};
