#include "link/line_control.h"

#include "link/serial_port.h"

LineControl::LineControl(SerialPort& port, QObject* parent) : QObject(parent), port_(port)
{
    // The user hears of a pulled adapter at once, not only at the next port
    // action.
    connect(&port_, &SerialPort::connectionLost, this, [this] { emit connectionLost(port_.deviceName()); });
}

bool LineControl::SetPortAndLines(const QString& port, bool supply, bool signal, bool reopen)
{
    bool ok;
    if (reopen) {
        port_.close();
        ok = port_.setDeviceName(port) && port_.open();
    } else {
        // An open port under the same name is kept as it is.
        ok = port_.setDeviceName(port) && (port_.isOpen() || port_.open());
    }
    // Each step runs only when every step before it succeeded.
    ok = ok && port_.clearReceiveQueue();
    ok = ok && port_.setDtr(supply);
    ok = ok && port_.setRts(signal);

    if (!ok)
        emit openFailed(port, port_.lastFailure());
    return ok;
}

bool LineControl::setSupply(bool on)
{
    return port_.setDtr(on);
}
bool LineControl::setSignal(bool on)
{
    return port_.setRts(on);
}
