#pragma once

#include "config/meter_configuration.h"
#include "config/settings_document.h"

#include <QString>
#include <QStringList>

#include <optional>

// A settings file's content as a programming run without a window uses it:
// the configuration, and the port and switch lines beside it.
struct LoadedSettings {
    MeterConfiguration configuration;
    PortSettings port;
};

// Sets `into` from settings lines the way the Load command sets the main
// window: ApplySettingsLines, ApplyDeviceType, input point 2 from line 8
// again (the stored value wins over the device type's full scale), then
// RecomputePreview. Throws ConversionError where Load stops (line 4 or 5 not
// an integer, a preview that needs a number it does not find); what was set
// before stays set.
void loadSettingsLines(const QStringList& lines, LoadedSettings& into, Feedback& fb);

// What the port selection writes into the configuration on the very first
// start: device type "20 mA", no decimal comma (DP0 checked, its click rule
// run when it was not checked), points 0 -> 0 and 20 -> 2000, test input 10,
// then ApplyDeviceType and RecomputePreview. The thresholds, the polarity and
// the limit mode keep their values.
void applyFirstStartDefaults(MeterConfiguration& c, Feedback& fb);

// The settings of a first start: a configuration as the main window starts
// with the first-start defaults applied, the chosen port, supply and signal on.
LoadedSettings firstStartSettings(const QString& portName, Feedback& fb);

// Why settings lines must not be programmed into a meter: the line (1-based;
// the first of several) and a German sentence that names it.
struct SettingsProblem {
    int line = 0;
    QString message;
};

// Checks settings lines before they are programmed. The window programs
// whatever the fields hold (a scaling text that is no number keeps the
// meter's old scaling word unnoticed); a run without anybody looking at a
// screen refuses instead when
// - line 4 (decimal point code) or 5 (device type) is not an integer, or
//   names no decimal point (0..4) or no device type (0..5),
// - a scaling text (lines 6..9), the test input (line 10) or a threshold
//   (lines 13, 14) does not parse as the encoding or the preview needs it, or
// - the preview of the loaded settings gives "keine Berechnung möglich".
// Returns the first problem in line order, nullopt when there is none.
std::optional<SettingsProblem> checkSettingsForProgramming(const QStringList& lines);
