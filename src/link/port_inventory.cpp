#include "link/port_inventory.h"

#include "config/file_names.h"
#include "link/port_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_LINUX
#include <QSerialPortInfo>
#endif

QString SerialAdapter::vendorProductText() const
{
    const auto hex = [](const std::optional<quint16>& id) {
        return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QString();
    };
    if (!vendorId && !productId)
        return {};
    return hex(vendorId) + QLatin1Char(':') + hex(productId);
}

QString byIdPathFor(const QString& device, const QString& byIdFolder)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    const QDir dir(byIdFolder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString path = dir.absoluteFilePath(entry);
        if (QFileInfo(path).canonicalFilePath() == canonical)
            return path;
    }
    return {};
}

#ifdef Q_OS_LINUX

namespace {

// Enough for any sysfs text attribute (a page), and no more from a file that
// pretends to be one.
constexpr qint64 AttributeLimit = 4096;

// One "KEY=" value of a sysfs uevent file.
QString ueventValue(const QString& folder, const QByteArray& key)
{
    QFile file(folder + QLatin1String("/uevent"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(AttributeLimit).split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(key + '='))
            return printableSystemText(line.mid(key.size() + 1));
    return {};
}

QString attribute(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return printableSystemText(file.read(AttributeLimit));
}

std::optional<quint16> hexId(const QString& folder, const QString& usbName, const QString& pciName)
{
    QString text = attribute(folder, usbName);
    if (text.isEmpty())
        text = attribute(folder, pciName);
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xffff)
        return std::nullopt;
    return quint16(value);
}

// Ports without a driver that are real serial lines all the same
// (Bluetooth, virtual null modem, USB gadget).
bool driverlessSerial(const QString& name)
{
    return name.startsWith(QLatin1String("rfcomm")) || name.startsWith(QLatin1String("tnt"))
           || name.startsWith(QLatin1String("ttyGS"));
}

// Built-in UARTs of the 8250 family: the kernel creates their ttyS nodes
// whether or not a UART is behind them. The tty's "type" attribute tells,
// without opening the device (0 is PORT_UNKNOWN, no UART).
bool isUart8250(const QString& driver)
{
    return driver == QLatin1String("serial8250") || driver == QLatin1String("port");
}

} // namespace

QList<SerialAdapter> listSerialAdapters(const InventoryPaths& paths)
{
    QList<SerialAdapter> result;
    const QDir classDir(paths.sysClassTty);
    const QFileInfoList entries = classDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString ttyDir = entry.canonicalFilePath();
        if (ttyDir.isEmpty())
            continue;
        const QString name = ueventValue(ttyDir, "DEVNAME");
        if (name.isEmpty())
            continue;
        const QString driver = ueventValue(ttyDir + QLatin1String("/device"), "DRIVER");
        if (driver.isEmpty() && !driverlessSerial(name))
            continue;
        if (isUart8250(driver)) {
            bool ok = false;
            const int type = attribute(ttyDir, QStringLiteral("type")).toInt(&ok);
            if (!ok || type == 0)
                continue;
        }

        SerialAdapter adapter;
        adapter.device = QDir(paths.deviceFolder).filePath(name);
        // The USB device (or PCI card) that carries texts and ids lies some
        // levels above the tty: the first folder with any of them counts, up
        // to sysfs's "devices" folder.
        QDir dir(ttyDir);
        do {
            const QString folder = dir.absolutePath();
            adapter.description = attribute(folder, QStringLiteral("product"));
            adapter.manufacturer = attribute(folder, QStringLiteral("manufacturer"));
            adapter.serialNumber = attribute(folder, QStringLiteral("serial"));
            adapter.vendorId = hexId(folder, QStringLiteral("idVendor"), QStringLiteral("vendor"));
            adapter.productId = hexId(folder, QStringLiteral("idProduct"), QStringLiteral("device"));
            if (!adapter.description.isEmpty() || !adapter.manufacturer.isEmpty() || !adapter.serialNumber.isEmpty()
                || adapter.vendorId || adapter.productId)
                break;
        } while (dir.dirName() != QLatin1String("devices") && dir.cdUp() && !dir.isRoot());

        adapter.byIdPath = byIdPathFor(adapter.device, paths.byIdFolder);
        adapter.accessible = inspectDevice(adapter.device).accessible;
        result.append(adapter);
    }
    std::sort(result.begin(), result.end(),
              [](const SerialAdapter& a, const SerialAdapter& b) { return a.device < b.device; });
    return result;
}

#else

QList<SerialAdapter> listSerialAdapters(const InventoryPaths& paths)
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
        adapter.device = info.systemLocation();
        adapter.byIdPath = byIdPathFor(adapter.device, paths.byIdFolder);
        adapter.accessible = inspectDevice(adapter.device).accessible;
#else
        Q_UNUSED(paths);
        adapter.accessible = true;
#endif
        result.append(adapter);
    }
    std::sort(result.begin(), result.end(),
              [](const SerialAdapter& a, const SerialAdapter& b) { return a.device < b.device; });
    return result;
}

#endif
