/*
 * Decides whether settings lines may be programmed into a meter without a window, and builds the
 * configurations such a run starts from. firstProblem checks in file order: the decimal point
 * code, the device type, then the number fields of the NumberLines table. Only after those checks
 * does it load the lines the way the Load command does and look at the preview, so the load meets
 * only texts that already parse. loadSettingsLines restores input point 2 after ApplyDeviceType
 * and recomputes last, so the stored value wins. Problems name 1-based file lines, while
 * settingsLine takes 0-based indexes.
 */
#include "config/settings_check.h"

#include "config/logging.h"
#include "config/number_syntax.h"
#include "config/settings_file.h"

#include <QCoreApplication>

namespace {

// The lines of a settings file that hold a number, with the field's name in
// the main window and what it means.
struct NumberLine {
    // 1-based file line, as named in the message.
    int line;
    const char* field;
    const char* meaning;
    bool integer; // must be an integer (else any real)
};

constexpr NumberLine NumberLines[] = {
    {6, "Skalin1", "Eingangswert 1", false},     {7, "Skalout1", "Anzeigewert 1", true},
    {8, "Skalin2", "Eingangswert 2", false},     {9, "Skalout2", "Anzeigewert 2", true},
    {10, "Testin1", "Testeingang", false},       {13, "RelaisOn", "Grenzkontakt EIN", true},
    {14, "RelaisOff", "Grenzkontakt AUS", true},
};

QString lineOf(const QStringList& lines, int line)
{
    // Converts the 1-based line number to settingsLine's 0-based index; a line beyond the list
    // reads as empty text.
    return settingsLine(lines, line - 1);
}

SettingsProblem problem(int line, const QString& what, const QString& text)
{
    return {line, QCoreApplication::translate("SettingsCheck", "Zeile %1 (%2): %3").arg(line).arg(what, text)};
}

QString quoted(const QString& text)
{
    return QCoreApplication::translate("SettingsCheck", "„%1“").arg(text);
}

} // namespace

void loadSettingsLines(const QStringList& lines, LoadedSettings& into, Feedback& fb)
{
    ApplySettingsLines(lines, into.configuration, into.port, fb);
    ApplyDeviceType(into.configuration);
    into.configuration.skalin2 = settingsLine(lines, 7);
    // Recomputed after the restore so the preview uses the stored input point; it may throw
    // ConversionError, leaving everything set before in place.
    RecomputePreview(into.configuration, fb);
}

void applyFirstStartDefaults(MeterConfiguration& c, Feedback& fb)
{
    // Index 1 is the "20 mA" device type.
    c.selectRangeIndex = 1;
    // DP0 (no decimal point) becomes checked: its click rule sets the code 4
    // and recomputes the preview.
    if (c.checkedDecimalButton != 4)
        DPClick(c, 0, true, fb);
    c.skalin1 = alignField(QStringLiteral("0"));
    c.skalin2 = alignField(QStringLiteral("20"));
    c.skalout1 = alignField(QStringLiteral("0"));
    c.skalout2 = alignField(QStringLiteral("2000"));
    c.testin1 = alignField(QStringLiteral("10"));
    ApplyDeviceType(c);
    // Recomputed last so the preview reflects the new points, the test input and the device type
    // together.
    RecomputePreview(c, fb);
}

LoadedSettings firstStartSettings(const QString& portName, Feedback& fb)
{
    LoadedSettings s;
    s.port.portName = portName;
    applyFirstStartDefaults(s.configuration, fb);
    // Supply and signal are switched on; the other fields keep PortSettings' defaults apart from
    // the port name.
    s.port.supplyOn = true;
    s.port.signalOn = true;
    return s;
}

namespace {

std::optional<SettingsProblem> firstProblem(const QStringList& lines)
{
    const QString codeText = lineOf(lines, 4);
    const std::optional<qint32> code = parseInteger(codeText);
    if (!code)
        return problem(4, QCoreApplication::translate("SettingsCheck", "Dezimalpunkt"),
                       quoted(codeText) + QCoreApplication::translate("SettingsCheck", " ist keine ganze Zahl"));
    // decimalButtonOfCode is negative for a code outside 0..4, the same test ApplySettingsLines
    // uses to leave every button unchecked.
    if (decimalButtonOfCode(*code) < 0)
        return problem(4, QCoreApplication::translate("SettingsCheck", "Dezimalpunkt"),
                       QCoreApplication::translate("SettingsCheck", "%1 ist keine Stellung des Dezimalpunkts (0 bis 4)")
                           .arg(*code));

    const QString typeText = lineOf(lines, 5);
    const std::optional<qint32> type = parseInteger(typeText);
    if (!type)
        return problem(5, QCoreApplication::translate("SettingsCheck", "Gerätetyp"),
                       quoted(typeText) + QCoreApplication::translate("SettingsCheck", " ist keine ganze Zahl"));
    // An index outside DeviceTypes is refused here, while the line's apply function would quietly
    // store -1 instead.
    if (*type < 0 || *type >= int(DeviceTypes.size()))
        return problem(5, QCoreApplication::translate("SettingsCheck", "Gerätetyp"),
                       QCoreApplication::translate("SettingsCheck",
                                                   "%1 ist kein Gerätetyp (0 bis 5); ohne Gerätetyp ist der "
                                                   "Eingangsbereich unbekannt – keine Berechnung möglich")
                           .arg(*type));

    for (const NumberLine& n : NumberLines) {
        const QString text = lineOf(lines, n.line);
        // Display values and thresholds must pass parseInteger; input values and the test input
        // only need parseReal.
        const bool ok = n.integer ? parseInteger(text).has_value() : parseReal(text).has_value();
        if (!ok) {
            // E.g. "Eingangswert 1, Skalin1".
            const QString what = QStringLiteral("%1, %2").arg(QString::fromUtf8(n.meaning), QLatin1String(n.field));
            return problem(n.line, what,
                           quoted(text)
                               + (n.integer ? QCoreApplication::translate("SettingsCheck", " ist keine ganze Zahl")
                                            : QCoreApplication::translate("SettingsCheck", " ist keine Zahl")));
        }
    }

    // The load goes into a throwaway configuration with its own Feedback, so checking changes
    // nothing outside.
    LoadedSettings loaded;
    Feedback fb;
    try {
        loadSettingsLines(lines, loaded, fb);
    } catch (const ConversionError& e) {
        // The checks above leave no text the preview could stumble over.
        return SettingsProblem{0, e.message()};
    }
    // A preview that exists but has no scaling line means the scaling cannot be computed; equal
    // input values get their own message because the texts alone show that cause.
    if (fb.preview && !fb.preview->scalingLine) {
        // Compares the parsed numbers, not the texts, so two spellings of one value count as
        // equal.
        if (parseReal(lineOf(lines, 6)) == parseReal(lineOf(lines, 8)))
            return SettingsProblem{
                6, QCoreApplication::translate("SettingsCheck",
                                               "Zeilen 6 und 8 (Eingangswerte 1 und 2, Skalin1 und Skalin2): "
                                               "gleiche Eingangswerte – keine Berechnung möglich")};
        return SettingsProblem{6, QCoreApplication::translate(
                                      "SettingsCheck", "Zeilen 6 bis 9 (Skalierung): die Anzeigewerte liegen außerhalb "
                                                       "jedes Bereichs – keine Berechnung möglich")};
    }
    return std::nullopt;
}

} // namespace

std::optional<SettingsProblem> checkSettingsForProgramming(const QStringList& lines)
{
    std::optional<SettingsProblem> found = firstProblem(lines);
    // A refusal is also logged with its line and message.
    if (found)
        qCDebug(lcConfig).nospace() << "settings refused for programming at line " << found->line << ": "
                                    << found->message;
    return found;
}
