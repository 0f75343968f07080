#include "link/transfer_cycle.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "link/logging.h"
#include "link/serial_port.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

TransferCycle::TransferCycle(SerialPort& port, LineControl& lines, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), lines_(lines)
{
    veryfirsttimer_ = clock.createTimer(VeryFirstTime, this);
    firsttimer_ = clock.createTimer(FirstTime, this);
    inittimer_ = clock.createTimer(InitTime, this);
    inittimer1_ = clock.createTimer(Init1Time, this);
    inittimer2_ = clock.createTimer(Init2Time, this);
    Timer1_ = clock.createTimer(SilenceTime, this);
    deadline_ = clock.createTimer(LongestTransfer, this);
    connect(veryfirsttimer_, &OneShotTimer::timeout, this, &TransferCycle::veryfirsttimerTimer);
    connect(firsttimer_, &OneShotTimer::timeout, this, &TransferCycle::firsttimerTimer);
    connect(inittimer_, &OneShotTimer::timeout, this, &TransferCycle::inittimerTimer);
    connect(inittimer1_, &OneShotTimer::timeout, this, &TransferCycle::inittimer1Timer);
    connect(inittimer2_, &OneShotTimer::timeout, this, &TransferCycle::inittimer2Timer);
    connect(Timer1_, &OneShotTimer::timeout, this, &TransferCycle::Timer1Timer);
    connect(deadline_, &OneShotTimer::timeout, this, [this] { flood("it lasted too long"); });
    // The receive rule holds whenever the port is open, not only during a cycle.
    connect(&port_, &SerialPort::bytesReceived, this, &TransferCycle::CommRxChar);
}

void TransferCycle::stopAll()
{
    for (OneShotTimer* t : {veryfirsttimer_, firsttimer_, inittimer_, inittimer1_, inittimer2_, Timer1_, deadline_})
        t->stop();
}

bool TransferCycle::resetPending() const
{
    for (const OneShotTimer* t : {veryfirsttimer_, firsttimer_, inittimer_, inittimer1_, inittimer2_})
        if (t->isActive())
            return true;
    return false;
}

bool TransferCycle::isRunning() const
{
    return resetPending() || Timer1_->isActive();
}

void TransferCycle::start(const Frame& frame, int expectedCount)
{
    // Two cycles must never interleave: the steps of an earlier one are dropped.
    stopAll();
    if (awaitingReport_)
        qCDebug(lcLink) << "transfer cycle restarted before its report";
    frame_ = frame;
    expectedCount_ = expectedCount;
    qCDebug(lcLink).nospace() << "transfer cycle on " << lines_.portName << " starts: " << expectedCount / 2
                              << " frame bytes to send, " << expectedCount << " bytes expected back";
    received_.clearEchoCells();
    awaitingReport_ = true;
    exchanging_ = false;
    flooded_ = false;
    emit started();
    setMemo({});
    port_.close();
    veryfirsttimer_->start();
    deadline_->start();
    setMemo({QCoreApplication::translate("TransferCycle", "Reset Gerät...")});
    setGauge(0);
}

void TransferCycle::handBack()
{
    if (awaitingReport_)
        report(TransferOutcome::HandedBack);
}

void TransferCycle::veryfirsttimerTimer()
{
    veryfirsttimer_->stop();
    // Reports its own failure in the main window's memo.
    lines_.SetPortAndLines(lines_.portName, false, false, false);
    firsttimer_->start();
}

void TransferCycle::firsttimerTimer()
{
    firsttimer_->stop();
    // This step does not catch its failure: the chain ends here, the failure
    // goes to the general error box and the transfer ends as failed.
    if (!port_.isOpen()) {
        fail(ResetFailure::Step::PortNotOpen);
        return;
    }
    if (!port_.setDtr(false)) {
        fail(ResetFailure::Step::SupplyLine);
        return;
    }
    inittimer_->start();
}

void TransferCycle::inittimerTimer()
{
    port_.setRts(false);
    inittimer_->stop();
    inittimer1_->start();
    port_.clearReceiveQueue();
}

void TransferCycle::inittimer1Timer()
{
    port_.setDtr(true);
    inittimer1_->stop();
    inittimer2_->start();
    port_.clearReceiveQueue();
}

void TransferCycle::inittimer2Timer()
{
    port_.clearReceiveQueue();
    inittimer2_->stop();
    received_.restartCount();
    exchanging_ = true;
    port_.writeByte(quint8(frame_.cells[FrameStartCell] & 0xFF));
    Timer1_->start();
    setMemo({QCoreApplication::translate("TransferCycle", "Übertragung läuft...")});
}

void TransferCycle::Timer1Timer()
{
    Timer1_->stop();
    // Silence after the exchange: the line is bounded no more.
    exchanging_ = false;
    deadline_->stop();
    // After a hand-back the line falls silent unseen: nothing more to report.
    if (awaitingReport_)
        report(TransferOutcome::Silence);
}

void TransferCycle::CommRxChar(int count)
{
    if (flooded_) {
        // The flooding line is drained unseen: nothing is stored, sent or timed.
        port_.readBytes(std::max(count, 0));
        return;
    }
    Timer1_->stop();
    // A read that brings fewer bytes than announced stores only what came;
    // the silence time-out still ends the cycle.
    const QByteArray bytes = port_.readBytes(std::max(count, 0));
    for (char b : bytes)
        received_.store(quint8(b));
    const int received = received_.count();
    if (exchanging_ && received > expectedCount_ + FloodMargin) {
        flood("more bytes than the frame can bring back");
        return;
    }
    // Pacing first: sending never waits for the display.
    if (received % 2 == 0 && received < expectedCount_) {
        const int cell = received / 2;
        if (cell >= 0 && cell < TransferBufferCells)
            port_.writeByte(quint8(frame_.cells[size_t(cell)] & 0xFF));
    }
    if (expectedCount_ != 0) {
        double percent = double(received) / double(expectedCount_) * 100.0;
        percent = std::clamp(percent, 0.0, 100.0);
        setGauge(int(std::nearbyint(percent)));
    }
    // Bytes that come in while the meter is still being reset (line noise, a
    // power-on glitch) are stored and counted, but must not start the silence
    // time-out: it would end the cycle and have the reply judged before the
    // exchange has even begun.
    if (!resetPending())
        Timer1_->start();
}

void TransferCycle::flood(const char* bound)
{
    stopAll();
    exchanging_ = false;
    flooded_ = true;
    qCDebug(lcLink).nospace() << "transfer cycle on " << lines_.portName << " stops, the line keeps sending: " << bound
                              << " (" << received_.count() << " bytes, " << expectedCount_ << " expected)";
    // After a hand-back the exchange ran on unseen: it stops as unseen.
    if (awaitingReport_)
        report(TransferOutcome::Flooded);
}

void TransferCycle::fail(ResetFailure::Step step)
{
    deadline_->stop();
    const ResetFailure failure{step, lines_.portName, port_.lastFailure()};
    qCDebug(lcLink).nospace() << "transfer cycle on " << lines_.portName << " stops in the meter reset: "
                              << (step == ResetFailure::Step::PortNotOpen ? "port not open" : "DTR refused")
                              << ", cause kind " << int(failure.cause.kind);
    emit resetFailed(failure);
    if (awaitingReport_)
        report(TransferOutcome::PortFailure);
}

void TransferCycle::report(TransferOutcome outcome)
{
    awaitingReport_ = false;
    TransferResult result;
    result.outcome = outcome;
    result.reply = received_.cells();
    result.receivedCount = received_.count();
    result.expectedCount = expectedCount_;
    if (outcome == TransferOutcome::PortFailure)
        result.portFailure = port_.lastFailure();
    qCDebug(lcLink).nospace() << "transfer cycle on " << lines_.portName << " ends: " << outcome << ", "
                              << result.receivedCount << " of " << result.expectedCount << " bytes received";
    emit finished(result);
}

void TransferCycle::setMemo(const QStringList& lines)
{
    memo_ = lines;
    emit memoChanged(memo_.join(QLatin1Char('\n')));
}

void TransferCycle::setGauge(int value)
{
    gauge_ = value;
    emit gaugeChanged(value);
}
