#pragma once

#include "cli/cli_result.h"
#include "link/port_devices.h"
#include "link/port_inventory.h"

#include <QList>

#include <functional>

// The ports command's result for a list of adapters: each adapter's device,
// by-id name, texts, USB ids, whether the user may open it, and the program's
// port names ("COM1", "COM2") that lead to it through `route`.
CliResult portsResult(const QList<SerialAdapter>& adapters,
                      const std::function<PortDevice(const QString& name)>& route);

// The same for this computer (listing opens no device).
CliResult listPortsResult();
