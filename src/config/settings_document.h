#pragma once

#include "config/meter_configuration.h"

#include <QString>
#include <QStringList>

#include <array>

// What a settings file stores besides the configuration: the chosen port and
// the remembered states of the supply and signal switches.
struct PortSettings {
    QString portName;      // "COM1", "COM2" or empty
    bool supplyOn = false; // "device on" / "device off"
    bool signalOn = false; // "signal on" / "signal off"
};

// One line of a settings file: how collecting writes it and how applying
// reads it back. A line without a collect function is written as fixedText;
// one without an apply function is ignored when read.
struct SettingsLineSpec {
    const char* fixedText;
    QString (*collect)(const MeterConfiguration& c, const PortSettings& port);
    // May throw ConversionError (lines 4 and 5 must be integers).
    void (*apply)(const QString& line, MeterConfiguration& c, PortSettings& port);
};

// Number of lines of a settings file.
constexpr int SettingsLineCount = 19;

// The 19 lines, in file order. Applying sets them in this same order.
extern const std::array<SettingsLineSpec, SettingsLineCount> SettingsLines;

// The settings line list: what was last read from or is about to be written to
// a settings file. Never shown; every write is preceded by collect(), every
// read followed by apply().
class SettingsDocument {
public:
    SettingsDocument() = default;
    explicit SettingsDocument(QStringList lines) : lines_(std::move(lines)) {}

    const QStringList& lines() const { return lines_; }
    // Line `index`, empty beyond the end of the list.
    QString line(int index) const;
    // Line 8: input point 2 as stored, which wins over the device type's full
    // scale after a load or a start.
    QString storedInput2() const { return line(7); }

    // Replaces the list by the file's lines; on a failure (SettingsFileError)
    // the list stays as it was.
    void read(const QString& path);
    // Writes the list (SettingsFileError on failure, the old file kept).
    void write(const QString& path) const;

    // Refills the list from the configuration and the port settings.
    void collect(const MeterConfiguration& c, const PortSettings& port);
    // Sets the configuration and the port settings from the list, line by line
    // in file order, then checks the decimal point radio button of the stored
    // code (none for a code outside 0..4); a button that becomes checked runs
    // its click rule, which recomputes the preview into fb. Line 4 or 5 that is
    // not an integer throws ConversionError; what was set before stays set.
    // The COM menu is left to the caller (it follows the port name).
    void apply(MeterConfiguration& c, PortSettings& port, Feedback& fb) const;

private:
    QStringList lines_;
};

// The same on a plain list of lines.
QStringList CollectSettingsLines(const MeterConfiguration& c, const PortSettings& port);
void ApplySettingsLines(const QStringList& lines, MeterConfiguration& c, PortSettings& port, Feedback& fb);
