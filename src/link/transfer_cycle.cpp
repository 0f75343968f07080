#include "link/transfer_cycle.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "link/serial_port.h"
#include "link/transfer_state.h"

#include <algorithm>
#include <cmath>

TransferCycle::TransferCycle(SerialPort& port, LineControl& lines, Clock& clock, TransferState& state,
                             QObject* parent)
    : QObject(parent), port_(port), lines_(lines), state_(state)
{
    veryfirsttimer = clock.createTimer(200, this);
    firsttimer = clock.createTimer(300, this);
    inittimer = clock.createTimer(400, this);
    inittimer1 = clock.createTimer(500, this);
    inittimer2 = clock.createTimer(1000, this);
    Timer1 = clock.createTimer(500, this);
    connect(veryfirsttimer, &OneShotTimer::timeout, this, &TransferCycle::veryfirsttimerTimer);
    connect(firsttimer, &OneShotTimer::timeout, this, &TransferCycle::firsttimerTimer);
    connect(inittimer, &OneShotTimer::timeout, this, &TransferCycle::inittimerTimer);
    connect(inittimer1, &OneShotTimer::timeout, this, &TransferCycle::inittimer1Timer);
    connect(inittimer2, &OneShotTimer::timeout, this, &TransferCycle::inittimer2Timer);
    connect(Timer1, &OneShotTimer::timeout, this, &TransferCycle::Timer1Timer);
    // The receive rule holds whenever the port is open, not only during a cycle.
    connect(&port_, &SerialPort::bytesReceived, this, &TransferCycle::CommRxChar);
}

void TransferCycle::stopAll()
{
    for (OneShotTimer* t : {veryfirsttimer, firsttimer, inittimer, inittimer1, inittimer2, Timer1})
        t->stop();
}

bool TransferCycle::resetPending() const
{
    for (const OneShotTimer* t : {veryfirsttimer, firsttimer, inittimer, inittimer1, inittimer2})
        if (t->isActive())
            return true;
    return false;
}

bool TransferCycle::isRunning() const
{
    return resetPending() || Timer1->isActive();
}

void TransferCycle::start()
{
    // Two cycles must never interleave: the steps of an earlier one are dropped.
    stopAll();
    state_.TransferRan = true;
    setMemo({});
    port_.close();
    veryfirsttimer->start();
    setMemo({QString::fromUtf8("Reset Gerät...")});
    setGauge(0);
}

void TransferCycle::veryfirsttimerTimer()
{
    veryfirsttimer->stop();
    // Reports its own failure in the main window's memo.
    lines_.SetPortAndLines(lines_.portName, false, false, false);
    firsttimer->start();
}

void TransferCycle::firsttimerTimer()
{
    firsttimer->stop();
    // This step does not catch its failure: the chain ends here and the
    // failure goes to the general error box.
    if (!port_.isOpen()) {
        emit uncaughtFailure(withFailureLine(QString::fromUtf8("Schnittstelle %1 nicht geöffnet").arg(lines_.portName),
                                             port_.lastFailure()));
        return;
    }
    if (!port_.setDtr(false)) {
        emit uncaughtFailure(withFailureLine(
            QString::fromUtf8("Leitung DTR der Schnittstelle %1 kann nicht gesetzt werden").arg(lines_.portName),
            port_.lastFailure()));
        return;
    }
    inittimer->start();
}

void TransferCycle::inittimerTimer()
{
    port_.setRts(false);
    inittimer->stop();
    inittimer1->start();
    port_.clearReceiveQueue();
}

void TransferCycle::inittimer1Timer()
{
    port_.setDtr(true);
    inittimer1->stop();
    inittimer2->start();
    port_.clearReceiveQueue();
}

void TransferCycle::inittimer2Timer()
{
    port_.clearReceiveQueue();
    inittimer2->stop();
    state_.ReceivedCount = 0;
    port_.writeByte(quint8(state_.SendBuffer[0] & 0xFF));
    Timer1->start();
    setMemo({QString::fromUtf8("Übertragung läuft...")});
}

void TransferCycle::Timer1Timer()
{
    Timer1->stop();
    emit closeRequested();
}

void TransferCycle::CommRxChar(int count)
{
    Timer1->stop();
    // A read that brings fewer bytes than announced stores only what came;
    // the silence time-out still ends the cycle.
    const QByteArray bytes = port_.readBytes(std::max(count, 0));
    for (char b : bytes)
        state_.storeReceived(quint8(b));
    // Pacing first: the next byte leaves before anything is shown.
    const int received = state_.ReceivedCount;
    if (received % 2 == 0 && received < state_.ExpectedCount) {
        const int cell = received / 2;
        if (cell >= 0 && cell < TransferBufferCells)
            port_.writeByte(quint8(state_.SendBuffer[size_t(cell)] & 0xFF));
    }
    if (state_.ExpectedCount != 0) {
        double percent = double(state_.ReceivedCount) / double(state_.ExpectedCount) * 100.0;
        percent = std::clamp(percent, 0.0, 100.0);
        setGauge(int(std::nearbyint(percent)));
    }
    // Bytes that come in while the meter is still being reset (line noise, a
    // power-on glitch) are stored and counted, but must not start the silence
    // time-out: it would close the window and have the reply judged before
    // the exchange has even begun, while the exchange then runs on hidden.
    if (!resetPending())
        Timer1->start();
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
