#pragma once

#include "config/meter_configuration.h"

#include <QJsonObject>
#include <QString>

// The configuration as JSON: what the command line prints (--json) and the
// history stores with each record. Values are typed:
//   {"scaleIn1": 4, "scaleOut1": 0, "scaleIn2": 20, "scaleOut2": 1000,
//    "limitOn": 800, "limitOff": 700, "decimalPointCode": 1,
//    "limitMode": "above", "polarity": "positive",
//    "fields": {"scaleIn1": "    4", "scaleOut1": "    0", ...}}
// The scaling inputs (Skalin1, Skalin2) are reals in the device type's unit,
// the display values (Skalout1, Skalout2) and the thresholds (RelaisOn,
// RelaisOff) integers, each parsed as the configuration's rules parse it (the
// decimal separator of the number syntax). A text that does not parse gives
// null. "fields" keeps every one of these six texts exactly as the field and
// the settings file hold it (padded, with the decimal separator), under the
// same key as its value.
QJsonObject configurationJson(const MeterConfiguration& c);

// The names of a limit mode and a polarity in JSON: "above" (gwnorm, closed
// above the limit), "below" (gwinv, closed below it), "off" (gwno,
// deactivated); "bipolar" ("+ / -"), "positive" ("+").
QString limitModeName(LimitMode mode);
QString polarityName(Polarity polarity);
