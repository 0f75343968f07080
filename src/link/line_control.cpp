#include "link/line_control.h"

#include "link/serial_port.h"

#include <QCoreApplication>

LineControl::LineControl(SerialPort& port, QObject* parent) : QObject(parent), port_(port)
{
    // The user hears of a pulled adapter at once, not only at the next port
    // action.
    connect(&port_, &SerialPort::connectionLost, this, [this] {
        emit message(QCoreApplication::translate("LineControl", "Verbindung zu ") + port_.deviceName()
                     + QCoreApplication::translate("LineControl", " unterbrochen"));
    });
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

    if (!ok) {
        emit message(port + QCoreApplication::translate("LineControl", " kann nicht geöffnet werden"));
        emit message(QCoreApplication::translate("LineControl", "(eventuell bereits belegt)"));
        // The port's cause with its remedy, when it knows one.
        const QString cause = portFailureLine(port_.lastFailure());
        if (!cause.isEmpty())
            emit message(cause);
    }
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
