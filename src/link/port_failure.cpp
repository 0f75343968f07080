#include "link/port_failure.h"

#include <QFileInfo>

DeviceFacts inspectDevice(const QString& path)
{
    return deviceFacts(path);
}

PortHolder findPortHolder(const QString& device, const QString& procRoot)
{
    const ProcessAndName holder = findProcessWithOpenFile({device, QFileInfo(device).canonicalFilePath()}, procRoot);
    return {holder.pid, holder.name};
}

PortFailure checkBeforeOpen(const QString& device, const DeviceFacts& facts)
{
    if (!facts.exists)
        return PortFailure::missing(device);
    if (!facts.characterDevice)
        return PortFailure::notASerialDevice(device);
    return {};
}

PortFailure classifyOpenFailure(const QString& device, const DeviceFacts& facts, QSerialPort::SerialPortError error,
                                const QString& errorText, const std::function<PortHolder()>& holder)
{
    const PortFailure before = checkBeforeOpen(device, facts);
    if (before.isFailure())
        return before;
    if (!facts.accessible)
        return PortFailure::noPermission(device, facts.group);

    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return PortFailure::missing(device);
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError: {
        // Accessible yet refused: the lock file or the exclusive mode of
        // another process (QSerialPort maps EBUSY to PermissionError too).
        const PortHolder h = holder ? holder() : PortHolder{};
        return PortFailure::busy(device, h.pid, h.name);
    }
    case QSerialPort::UnsupportedOperationError:
        return PortFailure::notASerialDevice(device);
    default:
        break;
    }
    // A character device that is no terminal (/dev/null) fails its first
    // terminal call; the serial layer passes on the system's text for it.
    if (isNotATerminalError(errorText))
        return PortFailure::notASerialDevice(device);
    const PortHolder h = holder ? holder() : PortHolder{};
    if (h.pid > 0)
        return PortFailure::busy(device, h.pid, h.name);
    return PortFailure::other(device, errorText);
}
