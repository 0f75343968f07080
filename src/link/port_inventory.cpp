/*
 * Lists the computer's serial adapters, taken from the system's own list when
 * listSystemSerialPorts yields one and from QSerialPortInfo otherwise. Each entry gets its device
 * path, identity texts, vendor and product numbers, the by-id link that leads to it and whether
 * the user may access it. Both sources sort the result by device path.
 */
#include "link/port_inventory.h"

#include "link/port_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

QString SerialAdapter::vendorProductText() const
{
    const auto hex = [](const std::optional<quint16>& id) {
        // Four lower-case hex digits with leading zeros, so 0x403 gives "0403".
        return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QString();
    };
    // Both numbers absent gives an empty text; one absent leaves its side empty, as in ":6001".
    if (!vendorId && !productId)
        return {};
    return hex(vendorId) + QLatin1Char(':') + hex(productId);
}

QString byIdPathFor(const QString& device, const QString& byIdFolder)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // A missing device has no canonical path and so no by-id name; a dangling link in the folder
    // also resolves to an empty path and can never match.
    if (canonical.isEmpty())
        return {};
    const QDir dir(byIdFolder);
    // QDir::System is needed to list links whose target is a device node; sorting by name makes
    // the first match in name order win when several links lead to the same device.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString path = dir.absoluteFilePath(entry);
        if (QFileInfo(path).canonicalFilePath() == canonical)
            return path;
    }
    return {};
}

namespace {

// Where the system has no list of its own (platform/serial.h).
QList<SerialAdapter> listedByQt(const InventoryPaths& paths)
{
    QList<SerialAdapter> result;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        SerialAdapter adapter;
        adapter.device = info.portName();
        adapter.description = info.description();
        adapter.manufacturer = info.manufacturer();
        adapter.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier())
            adapter.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            adapter.productId = info.productIdentifier();
#ifdef Q_OS_UNIX
        // On Unix the port name is the bare node name; the system location is the full path needed
        // for the by-id lookup and the access check.
        adapter.device = info.systemLocation();
        adapter.byIdPath = byIdPathFor(adapter.device, paths.byIdFolder);
        adapter.accessible = inspectDevice(adapter.device).accessible;
#else
        Q_UNUSED(paths);
        // No access check is made here, so every listed port counts as accessible.
        adapter.accessible = true;
#endif
        result.append(adapter);
    }
    // A plain string order, so "/dev/ttyUSB10" sorts before "/dev/ttyUSB2".
    std::sort(result.begin(), result.end(),
              [](const SerialAdapter& a, const SerialAdapter& b) { return a.device < b.device; });
    return result;
}

} // namespace

QList<SerialAdapter> listSerialAdapters(const InventoryPaths& paths)
{
    const std::optional<QList<SystemSerialPort>> ports = listSystemSerialPorts(paths.sysClassTty);
    // Only a missing list falls back to Qt; an empty system list yields an empty result.
    if (!ports)
        return listedByQt(paths);
    QList<SerialAdapter> result;
    for (const SystemSerialPort& port : *ports) {
        SerialAdapter adapter;
        // The node name is joined to the device folder, so "ttyUSB0" under "/dev" becomes
        // "/dev/ttyUSB0".
        adapter.device = QDir(paths.deviceFolder).filePath(port.name);
        adapter.description = port.description;
        adapter.manufacturer = port.manufacturer;
        adapter.serialNumber = port.serialNumber;
        adapter.vendorId = port.vendorId;
        adapter.productId = port.productId;
        adapter.byIdPath = byIdPathFor(adapter.device, paths.byIdFolder);
        adapter.accessible = inspectDevice(adapter.device).accessible;
        result.append(adapter);
    }
    std::sort(result.begin(), result.end(),
              [](const SerialAdapter& a, const SerialAdapter& b) { return a.device < b.device; });
    return result;
}
