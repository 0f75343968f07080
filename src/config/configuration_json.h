#pragma once

#include "config/meter_configuration.h"

#include <QJsonObject>

// The configuration as JSON: what the command line prints and the history
// stores.
QJsonObject configurationJson(const MeterConfiguration& c);
