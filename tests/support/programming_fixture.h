#pragma once

#include "config/meter_configuration.h"
#include "link/simulated_interface.h"
#include "programming/configuration_access.h"

// The configuration as the programming run sees it. `shown` is what a window
// would display: it follows the configuration only when a decoded one
// arrives. `switchChecks` counts the wizard's closings, where a test connects
// them.
class TestMainWindow : public ConfigurationAccess {
public:
    MeterConfiguration config;
    MeterConfiguration shown;
    int changes = 0;
    int switchChecks = 0;

    const MeterConfiguration& configuration() const override { return config; }
    void configurationDecoded(const MeterConfiguration& decoded, const Feedback&) override
    {
        ++changes;
        config = decoded;
        shown = config;
    }
};

// Device "20 mA", 4 mA shown as 0, 20 mA as 2000, ON 1000, OFF 900.
inline MeterConfiguration workedExample()
{
    MeterConfiguration c;
    c.selectRangeIndex = 1;
    c.inputMaximum = 20;
    c.unitText = QStringLiteral("mA ");
    c.skalin1 = QStringLiteral("    4");
    c.skalout1 = QStringLiteral("    0");
    c.skalin2 = QStringLiteral("   20");
    c.skalout2 = QStringLiteral(" 2000");
    c.relaisOn = QStringLiteral(" 1000");
    c.relaisOff = QStringLiteral("  900");
    c.decimalPointCode = 4;
    c.checkedDecimalButton = 4;
    Feedback fb;
    RecomputePreview(c, fb);
    return c;
}

// A meter with its own calibration (words 0 and 2) and reserved word.
inline const SimulatedInterface::Words MeterWords{7,      300,   8100,  2500,  64,    2,     3000,  2900,
                                                  0x4242, 10050, 11000, 10100, 11500, 10700, 10800, 1};
