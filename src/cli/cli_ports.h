#pragma once

#include "cli/cli_result.h"
#include "link/port_devices.h"
#include "link/port_inventory.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// The ports command's result for a list of adapters: each adapter's device,
// by-id name, texts, USB ids, whether the user may open it, and the program's
// port names ("COM1", "COM2") that lead to it through `route`.
CliResult portsResult(const QList<SerialAdapter>& adapters,
                      const std::function<PortDevice(const QString& name)>& route);

// The same for this computer (listing opens no device).
CliResult listPortsResult();

// Whether the adapter is a USB serial adapter (ttyUSB, ttyACM); a built-in
// UART (ttyS) or another kind of port never is.
bool isUsbSerialAdapter(const SerialAdapter& adapter);

// "--port auto": the one USB serial adapter the user may open, or why there
// is none to choose (no adapter, several, none openable) with the USB
// adapters listed, one per line.
struct AutoPortChoice {
    std::optional<SerialAdapter> adapter;
    QString problem;
    QStringList listing;
};
AutoPortChoice chooseAutoPort(const QList<SerialAdapter>& adapters);

// The line that names the adapter chosen by --port auto.
QString autoPortLine(const SerialAdapter& adapter);
