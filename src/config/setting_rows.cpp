/*
 * Turns a meter configuration into nine labelled rows of text and compares two configurations row
 * by row. Each row pairs a fixed key and a translated German name with a value written in the
 * program's locale. Input values go through localNumber plus the configuration's unit, and display
 * counts go through displayCountText with the decimal point code. The display range comes from
 * recomputing the preview on copies of the configuration at input 0 and at the input maximum.
 * settingRows returns the same nine rows in the same order for any configuration, so
 * settingDifferences can pair rows by index.
 */
#include "config/setting_rows.h"

#include "config/number_syntax.h"
#include "config/program_locale.h"

#include <QCoreApplication>

namespace {

QString unitOf(const MeterConfiguration& c)
{
    return c.unitText.trimmed();
}

// An input value with its unit ("4 mA"), the text as it stands when it is no
// number.
QString inputText(const MeterConfiguration& c, const QString& field)
{
    // A field that parses is rewritten by localNumber, so the same value reads with a comma in
    // German and a point in English; a field that does not parse is only trimmed.
    const std::optional<double> v = parseReal(field);
    const QString number = v ? localNumber(*v) : field.trimmed();
    const QString unit = unitOf(c);
    // A blank unit text adds no trailing space.
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

QString countText(const MeterConfiguration& c, const QString& field)
{
    // A parsed count goes through roundSaturated32 before it is formatted with the decimal point
    // code, so any fraction in the field is not shown.
    if (const std::optional<double> v = parseReal(field))
        return displayCountText(roundSaturated32(*v), c.decimalPointCode);
    return field.trimmed();
}

// The display the preview computes for one input value (clamp and polarity
// applied); nothing where no calculation is possible.
std::optional<qint32> displayAt(const MeterConfiguration& c, double input)
{
    // The preview runs on a copy with only the test input replaced, so c and its own test display
    // stay untouched; canonicalReal turns the number into field text.
    MeterConfiguration copy = c;
    copy.testin1 = canonicalReal(input);
    Feedback fb;
    try {
        // Without a scaling line there is no display value to read, and a field the preview cannot
        // convert throws ConversionError; both cases give nothing.
        if (!RecomputePreview(copy, fb).scalingLine)
            return std::nullopt;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    return copy.testDisplayValue;
}

QString rangeText(const MeterConfiguration& c)
{
    const std::optional<qint32> low = displayAt(c, 0);
    const std::optional<qint32> high = displayAt(c, c.inputMaximum);
    // If either end cannot be computed, the whole row says so instead of showing half a range.
    if (!low || !high)
        return QCoreApplication::translate("SettingRows", "keine Berechnung möglich");
    return QCoreApplication::translate("SettingRows", "%1 bis %2 (Eingang 0 bis %3)")
        .arg(displayCountText(*low, c.decimalPointCode), displayCountText(*high, c.decimalPointCode),
             inputText(c, canonicalReal(c.inputMaximum)));
}

QString decimalPointText(int code)
{
    // Codes 0 to 3 are shown by formatting the sample count 8888 with that code, so the row shows
    // where the point falls; 4 is the case without a point.
    if (code < 0 || code > 4)
        return QCoreApplication::translate("SettingRows", "Code %1 (ungültig)").arg(code);
    if (code == 4)
        return QCoreApplication::translate("SettingRows", "ohne (Anzeige 8888)");
    return QCoreApplication::translate("SettingRows", "Anzeige %1").arg(displayCountText(8888, code));
}

QString limitModeWords(LimitMode mode)
{
    switch (mode) {
    case LimitMode::Gwinv:
        return QCoreApplication::translate("SettingRows", "geschlossen unterhalb der Grenze (gwinv)");
    case LimitMode::Gwno:
        return QCoreApplication::translate("SettingRows", "deaktiviert (gwno)");
    case LimitMode::Gwnorm:
        // Gwnorm leaves the switch so that its text is also returned for a value outside the three
        // enumerators, and every path returns.
        break;
    }
    return QCoreApplication::translate("SettingRows", "geschlossen oberhalb der Grenze (gwnorm)");
}

QString polarityWords(Polarity polarity)
{
    // Every polarity other than Positive is shown as the two-sided one.
    return polarity == Polarity::Positive
               ? QCoreApplication::translate("SettingRows", "+ (negative Werte als 0)")
               : QCoreApplication::translate("SettingRows", "+ / - (positive und negative Werte)");
}

} // namespace

QString displayCountText(qint64 count, int decimalPointCode)
{
    // The meter's display shows its decimal point where the German text
    // has its comma.
    QString text = FormatDisplayText(count, decimalPointCode);
    // Every comma becomes the locale's mark, e.g. "100,0" stays "100,0" in German and becomes
    // "100.0" in English.
    text.replace(QLatin1Char(','), programLocale().decimalPoint());
    return text;
}

QList<SettingRow> settingRows(const MeterConfiguration& c)
{
    const QString type = c.selectRangeText();
    const QString arrow = QString::fromUtf8(" → ");
    return {
        {QStringLiteral("deviceType"), QCoreApplication::translate("SettingRows", "Gerätetyp"),
         type.isEmpty() ? QCoreApplication::translate("SettingRows", "keine Angabe") : type},
        {QStringLiteral("decimalPoint"), QCoreApplication::translate("SettingRows", "Dezimalpunkt"),
         decimalPointText(c.decimalPointCode)},
        {QStringLiteral("scalingPoint1"), QCoreApplication::translate("SettingRows", "Skalierpunkt 1"),
         inputText(c, c.skalin1) + arrow
             + QCoreApplication::translate("SettingRows", "Anzeige %1").arg(countText(c, c.skalout1))},
        {QStringLiteral("scalingPoint2"), QCoreApplication::translate("SettingRows", "Skalierpunkt 2"),
         inputText(c, c.skalin2) + arrow
             + QCoreApplication::translate("SettingRows", "Anzeige %1").arg(countText(c, c.skalout2))},
        {QStringLiteral("displayRange"), QCoreApplication::translate("SettingRows", "Anzeigebereich"), rangeText(c)},
        {QStringLiteral("limitMode"), QCoreApplication::translate("SettingRows", "Grenzkontakt"),
         limitModeWords(c.limitMode)},
        {QStringLiteral("limitOn"), QCoreApplication::translate("SettingRows", "Schaltpunkt EIN"),
         countText(c, c.relaisOn)},
        {QStringLiteral("limitOff"), QCoreApplication::translate("SettingRows", "Schaltpunkt AUS"),
         countText(c, c.relaisOff)},
        {QStringLiteral("polarity"), QCoreApplication::translate("SettingRows", "Polarität"),
         polarityWords(c.polarity)},
    };
}

QList<SettingComparison> settingDifferences(const MeterConfiguration& window, const MeterConfiguration& unit)
{
    const QList<SettingRow> ours = settingRows(window);
    const QList<SettingRow> theirs = settingRows(unit);
    QList<SettingComparison> out;
    // Both lists come from settingRows, so they have the same length and key order; a row differs
    // when its two texts differ in any character.
    for (qsizetype i = 0; i < ours.size(); ++i)
        out.append({ours[i].key, ours[i].name, ours[i].text, theirs[i].text, ours[i].text != theirs[i].text});
    return out;
}

int differingSettings(const QList<SettingComparison>& rows)
{
    int n = 0;
    for (const SettingComparison& r : rows)
        n += r.differs ? 1 : 0;
    return n;
}
