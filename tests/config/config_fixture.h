// Shared fixture of the configuration tests.
#pragma once

#include "config/meter_configuration.h"
#include "config/number_syntax.h"

#include <QString>

namespace config_fixture {

inline const QString& warningLine()
{
    static const QString text = QString::fromUtf8(
        "!!!WARNUNG!!! Werte negativer als -1999 werden am Gerät baurtbedingt ohne MINUS angezeigt !!!");
    return text;
}

inline const QString& noCalculationLine()
{
    static const QString text = QString::fromUtf8("keine Berechnung möglich");
    return text;
}

// The window as it starts with device type "20 mA" applied and no decimal
// comma: points 0 -> 0 and 20 -> 2000, test input 20, "gwnorm", ON/OFF 2000.
inline MeterConfiguration windowDefaults()
{
    MeterConfiguration c;
    c.selectRangeIndex = 1;
    ApplyDeviceType(c);
    c.decimalPointCode = 4;
    c.checkedDecimalButton = 4;
    return c;
}

// A field as typing leaves it: right-aligned in its five positions.
inline QString typed(const char* text)
{
    return alignField(QString::fromUtf8(text));
}

} // namespace config_fixture
