/*
 * Defines the table of the nineteen settings file lines and the two passes over it. Collecting
 * writes each line from the configuration and the port settings, and applying reads the lines back
 * in file order. Each entry is either fixed text without functions (identification, format
 * version, the three empty lines) or a pair of functions for one field. The scaling, test and
 * threshold fields are copied as raw text through member-pointer templates. After the table pass,
 * ApplySettingsLines brings the decimal point radio button in line with the stored code;
 * SettingsDocument holds the line list between file reads and writes and these passes.
 */
#include "config/settings_document.h"

#include "config/number_syntax.h"
#include "config/settings_file.h"

namespace {

const QString DeviceOff = QStringLiteral("device off");
const QString SignalOff = QStringLiteral("signal off");

// A field text, stored and applied exactly as it stands.
template <QString MeterConfiguration::*Field>
QString fieldText(const MeterConfiguration& c, const PortSettings&)
{
    return c.*Field;
}

// One instantiation per member gives a plain function, as the table's function pointers need.
// Nothing is trimmed or parsed, so a text that is no number is stored and applied unchanged.
template <QString MeterConfiguration::*Field>
void setFieldText(const QString& line, MeterConfiguration& c, PortSettings&)
{
    c.*Field = line;
}

} // namespace

// Array index i is file line i+1. Fixed lines are written on collect but never compared on apply,
// so a file with other identification lines still applies.
const std::array<SettingsLineSpec, SettingsLineCount> SettingsLines = {{
    // 1, 2: identification and format version
    {"4824-1", nullptr, nullptr},
    {"V0.3", nullptr, nullptr},
    // 3: port name
    {"", [](const MeterConfiguration&, const PortSettings& p) { return p.portName; },
     [](const QString& line, MeterConfiguration&, PortSettings& p) { p.portName = line; }},
    // 4: decimal point code
    {"", [](const MeterConfiguration& c, const PortSettings&) { return QString::number(c.decimalPointCode); },
     [](const QString& line, MeterConfiguration& c, PortSettings&) { c.decimalPointCode = toInteger(line); }},
    // 5: selected device type, -1 for none
    {"",
     [](const MeterConfiguration& c, const PortSettings&) {
         const bool known = c.selectRangeIndex >= 0 && c.selectRangeIndex < int(DeviceTypes.size());
         return QString::number(known ? c.selectRangeIndex : -1);
     },
     [](const QString& line, MeterConfiguration& c, PortSettings&) {
         // Text that is no integer throws ConversionError here, stopping the pass.
         const qint32 index = toInteger(line);
         // An integer outside the range is no error but becomes -1 (no device type).
         c.selectRangeIndex = (index >= 0 && index < int(DeviceTypes.size())) ? index : -1;
     }},
    // 6 to 10: scaling points and test input
    {"", &fieldText<&MeterConfiguration::skalin1>, &setFieldText<&MeterConfiguration::skalin1>},
    {"", &fieldText<&MeterConfiguration::skalout1>, &setFieldText<&MeterConfiguration::skalout1>},
    {"", &fieldText<&MeterConfiguration::skalin2>, &setFieldText<&MeterConfiguration::skalin2>},
    {"", &fieldText<&MeterConfiguration::skalout2>, &setFieldText<&MeterConfiguration::skalout2>},
    {"", &fieldText<&MeterConfiguration::testin1>, &setFieldText<&MeterConfiguration::testin1>},
    // 11, 12: switch states; anything but the "off" text is on
    {"",
     [](const MeterConfiguration&, const PortSettings& p) {
         // The on text is only written; reading checks only for the off text.
         return p.supplyOn ? QStringLiteral("device on") : DeviceOff;
     },
     [](const QString& line, MeterConfiguration&, PortSettings& p) { p.supplyOn = line != DeviceOff; }},
    {"",
     [](const MeterConfiguration&, const PortSettings& p) {
         return p.signalOn ? QStringLiteral("signal on") : SignalOff;
     },
     [](const QString& line, MeterConfiguration&, PortSettings& p) { p.signalOn = line != SignalOff; }},
    // 13, 14: thresholds
    {"", &fieldText<&MeterConfiguration::relaisOn>, &setFieldText<&MeterConfiguration::relaisOn>},
    {"", &fieldText<&MeterConfiguration::relaisOff>, &setFieldText<&MeterConfiguration::relaisOff>},
    // 15: limit mode ("gwnorm" for any unknown text) with its picture
    {"", [](const MeterConfiguration& c, const PortSettings&) { return limitModeText(c.limitMode); },
     [](const QString& line, MeterConfiguration& c, PortSettings&) {
         c.limitMode = limitModeOfText(line);
         // The picture is derived from the mode at once, so the two agree after every load.
         c.limitPicture = limitPictureOf(c.limitMode);
     }},
    // 16: polarity caption
    {"", [](const MeterConfiguration& c, const PortSettings&) { return polarityText(c.polarity); },
     [](const QString& line, MeterConfiguration& c, PortSettings&) { c.polarity = polarityOfText(line); }},
    // 17 to 19: empty
    {"", nullptr, nullptr},
    {"", nullptr, nullptr},
    {"", nullptr, nullptr},
}};

QStringList CollectSettingsLines(const MeterConfiguration& c, const PortSettings& port)
{
    QStringList lines;
    lines.reserve(SettingsLineCount);
    for (const SettingsLineSpec& spec : SettingsLines)
        lines.append(spec.collect ? spec.collect(c, port) : QString::fromLatin1(spec.fixedText));
    return lines;
}

void ApplySettingsLines(const QStringList& lines, MeterConfiguration& c, PortSettings& port, Feedback& fb)
{
    for (int i = 0; i < SettingsLineCount; ++i) {
        // Loops over the table, not the list: missing lines apply as empty text through
        // settingsLine, and extra lines are ignored.
        if (const auto apply = SettingsLines[size_t(i)].apply)
            apply(settingsLine(lines, i), c, port);
    }

    // The radio button of the code is checked, none for a code outside 0..4.
    // A button that becomes checked runs its click rule, as a click by the
    // user does; one that was checked already runs nothing.
    const int button = decimalButtonOfCode(c.decimalPointCode);
    // A code outside 0..4 runs no click rule, so the preview is not recomputed into fb on that
    // path.
    if (button < 0)
        c.checkedDecimalButton = -1;
    else if (c.checkedDecimalButton != c.decimalPointCode)
        DPClick(c, button, true, fb);
}

QString SettingsDocument::line(int index) const
{
    return settingsLine(lines_, index);
}

void SettingsDocument::read(const QString& path)
{
    lines_ = readSettingsFile(path);
}

void SettingsDocument::write(const QString& path) const
{
    writeSettingsFile(path, lines_);
}

void SettingsDocument::collect(const MeterConfiguration& c, const PortSettings& port)
{
    // Replaces the whole list, so nothing of an earlier read survives.
    lines_ = CollectSettingsLines(c, port);
}

void SettingsDocument::apply(MeterConfiguration& c, PortSettings& port, Feedback& fb) const
{
    ApplySettingsLines(lines_, c, port, fb);
}
