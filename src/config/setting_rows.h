#pragma once

#include "config/meter_configuration.h"

#include <QList>
#include <QString>

// The configuration in words, one row per setting, as the unit report lists
// it and the comparison of a unit with the window (and verify) shows it:
// "Gerätetyp", "Dezimalpunkt", "Skalierpunkt 1", "Skalierpunkt 2",
// "Anzeigebereich", "Grenzkontakt", "Schaltpunkt EIN", "Schaltpunkt AUS",
// "Polarität". Numbers are written in the program's locale
// (config/program_locale.h: a decimal comma in German, a point in English),
// display values with the configuration's decimal point.
struct SettingRow {
    QString key;  // stable English name for scripts ("deviceType", "decimalPoint", ...)
    QString name; // German name of the setting
    QString text; // its value in words

    friend bool operator==(const SettingRow&, const SettingRow&) = default;
};

// One setting of two configurations side by side.
struct SettingComparison {
    QString key;
    QString name;
    QString window; // the window's (or the file's) value
    QString unit;   // the unit's value
    bool differs = false;

    friend bool operator==(const SettingComparison&, const SettingComparison&) = default;
};

// The rows of a configuration. The display range is that of the preview
// (a copy of c is recomputed); every text that does not parse is shown as it
// stands.
QList<SettingRow> settingRows(const MeterConfiguration& c);

// Every setting of both, in the order of settingRows, with whether they
// differ. `window` is what the window (or a settings file) holds, `unit` the
// configuration decoded from the unit's words.
QList<SettingComparison> settingDifferences(const MeterConfiguration& window, const MeterConfiguration& unit);

// How many of the rows differ.
int differingSettings(const QList<SettingComparison>& rows);

// A display count with the decimal point code as the reports and the curve
// write it, in the program's locale ("100,0" in German, "100.0" in English).
QString displayCountText(qint64 count, int decimalPointCode);
