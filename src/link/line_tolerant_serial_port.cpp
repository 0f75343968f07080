/*
 * Counts a refused DTR or RTS call on an open port as done, and tells whether a device path leads
 * to a pseudo-terminal.
 */
#include "link/line_tolerant_serial_port.h"

#include <QFileInfo>

bool LineTolerantSerialPort::tolerate(bool ok)
{
    if (ok || !isOpen())
        return ok;
    ++refused_;
    return true;
}

bool LineTolerantSerialPort::setDtr(bool on)
{
    return tolerate(ForwardingSerialPort::setDtr(on));
}

bool LineTolerantSerialPort::setRts(bool on)
{
    return tolerate(ForwardingSerialPort::setRts(on));
}

bool isPseudoTerminal(const QString& devicePath)
{
    // canonicalFilePath follows every link and is empty for a missing path, which then matches
    // neither name.
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    return target.startsWith(QLatin1String("/dev/pts/")) || target == QLatin1String("/dev/ptmx");
}
