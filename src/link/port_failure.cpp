#include "link/port_failure.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The menu where the user picks a port, as the main window names it.
QString setupMenu()
{
    return QCoreApplication::translate("PortFailure", "„COM-Port Setup“");
}

QString holderText(const PortFailure& f)
{
    if (f.holderName.isEmpty())
        return f.holderPid > 0 ? QCoreApplication::translate("PortFailure", "vom Prozess %1").arg(f.holderPid)
                               : QCoreApplication::translate("PortFailure", "von einem anderen Programm");
    if (f.holderPid > 0)
        return QCoreApplication::translate("PortFailure", "vom Programm „%1“ (PID %2)")
            .arg(f.holderName)
            .arg(f.holderPid);
    return QCoreApplication::translate("PortFailure", "vom Programm „%1“").arg(f.holderName);
}

} // namespace

QString portFailureLine(const PortFailure& f)
{
    using Kind = PortFailure::Kind;
    switch (f.kind) {
    case Kind::None:
        return {};
    case Kind::NoPortChosen:
        if (f.device.trimmed().isEmpty())
            return QCoreApplication::translate("PortFailure",
                                               "Ursache: keine Schnittstelle gewählt – unter %1 COM1 oder COM2 wählen")
                .arg(setupMenu());
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: „%1“ ist weder COM1 noch COM2 – unter %2 COM1 oder COM2 wählen")
            .arg(f.device, setupMenu());
    case Kind::Missing:
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: %1 ist nicht vorhanden – Adapter anstecken oder unter %2 "
                                           "einen anderen Adapter zuordnen")
            .arg(f.device, setupMenu());
    case Kind::NoPermission:
        // Joining "root" is no remedy anyone should be told.
        if (f.group.isEmpty() || f.group == QLatin1String("root"))
            return QCoreApplication::translate("PortFailure",
                                               "Ursache: keine Berechtigung für %1 – die Zugriffsrechte des Geräts "
                                               "prüfen (ls -l %1)")
                .arg(f.device);
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: keine Berechtigung für %1 – Benutzer zur Gruppe %2 hinzufügen "
                                           "(sudo adduser $USER %2) und neu anmelden")
            .arg(f.device, f.group);
    case Kind::Busy:
        if (f.holderName == QLatin1String("ModemManager"))
            return QCoreApplication::translate(
                       "PortFailure", "Ursache: %1 wird von ModemManager belegt, der den Adapter für ein Modem "
                                      "hält – ModemManager beenden (sudo systemctl stop ModemManager) und den "
                                      "Adapter neu anstecken")
                .arg(f.device);
        if (f.holderName == QLatin1String("brltty"))
            return QCoreApplication::translate("PortFailure",
                                               "Ursache: %1 wird von brltty (Braillezeilen-Dienst) belegt – ohne "
                                               "Braillezeile brltty entfernen (sudo apt remove brltty) und den Adapter "
                                               "neu anstecken")
                .arg(f.device);
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: %1 wird %2 belegt – dieses Programm beenden oder unter %3 "
                                           "einen anderen Adapter zuordnen")
            .arg(f.device, holderText(f), setupMenu());
    case Kind::ModemLinesUnsupported:
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: %1 kann die Steuerleitungen DTR und RTS nicht schalten – einen "
                                           "Adapter mit DTR und RTS verwenden")
            .arg(f.device);
    case Kind::NotASerialDevice:
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: %1 ist keine serielle Schnittstelle – unter %2 einen Adapter "
                                           "zuordnen")
            .arg(f.device, setupMenu());
    case Kind::Other:
        if (f.detail.isEmpty())
            return QCoreApplication::translate("PortFailure",
                                               "Ursache: %1 lässt sich nicht benutzen – Adapter neu anstecken")
                .arg(f.device);
        return QCoreApplication::translate("PortFailure",
                                           "Ursache: %1 lässt sich nicht benutzen (%2) – Adapter neu anstecken")
            .arg(f.device, f.detail);
    }
    return {};
}

QString withFailureLine(const QString& message, const PortFailure& failure)
{
    const QString line = portFailureLine(failure);
    return line.isEmpty() ? message : message + QLatin1Char('\n') + line;
}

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
