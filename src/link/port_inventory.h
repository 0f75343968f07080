#pragma once

#include "platform/serial.h"

#include <QList>
#include <QString>

#include <optional>

// One serial adapter (or built-in port) of this computer, as listed for the
// port assignment. Listing never opens a device.
struct SerialAdapter {
    QString device;      // "/dev/ttyUSB0"; on Windows "COM3"
    QString byIdPath;    // "/dev/serial/by-id/usb-FTDI_..." pointing at `device`, empty if none
    QString description; // product text
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    bool accessible = false; // the user may read and write the node (access(2))

    // What an assignment stores: the by-id name, which survives a replug,
    // else the device path.
    QString assignmentName() const { return byIdPath.isEmpty() ? device : byIdPath; }
    // "0403:6001", "0403:" or "" as far as the ids are known.
    QString vendorProductText() const;

    friend bool operator==(const SerialAdapter&, const SerialAdapter&) = default;
};

// Where the inventory looks; tests point these at temporary trees.
struct InventoryPaths {
    QString sysClassTty = serialClassFolder();
    QString deviceFolder = QStringLiteral("/dev");
    QString byIdFolder = QStringLiteral("/dev/serial/by-id");
};

// The serial ports of this computer, sorted by device path.
//
// On Linux this reads sysfs the way QSerialPortInfo does (the same ports, the
// same USB texts and ids) except that a built-in 8250 UART is kept or dropped
// by its sysfs "type" attribute instead of opening the device to ask the
// driver; on other systems it is QSerialPortInfo::availablePorts().
QList<SerialAdapter> listSerialAdapters(const InventoryPaths& paths = {});

// The entry of byIdFolder that links to `device`, empty when there is none.
QString byIdPathFor(const QString& device, const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));
