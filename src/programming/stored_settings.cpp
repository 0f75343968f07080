/*
 * Maps each parameter word to the setting rows it carries, and compares the settings a write would
 * leave in a unit with those the unit holds. storedSettingDifferences decodes both word sets onto
 * copies of the file's configuration and takes the row differences. It then goes word by word
 * through settingKeysOfWord, so that a differing word that no differing row explains marks every
 * row it carries.
 */
#include "programming/stored_settings.h"

#include "programming/device_parameter_block.h"

#include <algorithm>

namespace {

// Built once on the first call and shared by the display offset, the scale, both threshold words
// and the configured word.
const QStringList& scalingKeys()
{
    static const QStringList keys{QStringLiteral("deviceType"), QStringLiteral("scalingPoint1"),
                                  QStringLiteral("scalingPoint2"), QStringLiteral("displayRange")};
    return keys;
}

} // namespace

QStringList settingKeysOfWord(int word)
{
    switch (word) {
    case DisplayOffsetWord:
    case ScaleWord:
        return scalingKeys();
    case ModeFlagsWord:
        return {QStringLiteral("polarity"), QStringLiteral("limitMode")};
    case DecimalPointWord:
        return {QStringLiteral("decimalPoint")};
    // The thresholds in the meter's units run the scaling backwards.
    case LimitOnWord:
        return QStringList{QStringLiteral("limitOn"), QStringLiteral("limitMode")} + scalingKeys();
    case LimitOffWord:
        return QStringList{QStringLiteral("limitOff"), QStringLiteral("limitMode")} + scalingKeys();
    case StoredInput1Word:
    case StoredDisplay1Word:
        return {QStringLiteral("scalingPoint1"), QStringLiteral("displayRange")};
    case StoredInput2Word:
    case StoredDisplay2Word:
        return {QStringLiteral("scalingPoint2"), QStringLiteral("displayRange")};
    case StoredLimitOnWord:
        return {QStringLiteral("limitOn")};
    case StoredLimitOffWord:
        return {QStringLiteral("limitOff")};
    case ConfiguredWord:
        // The configured word carries the four scaling keys and five more, so an unparametrized
        // unit's differing word marks every setting.
        return scalingKeys()
               + QStringList{QStringLiteral("decimalPoint"), QStringLiteral("limitMode"), QStringLiteral("limitOn"),
                             QStringLiteral("limitOff"), QStringLiteral("polarity")};
    default: // the calibration and the reserved word
        return {};
    }
}

QList<SettingComparison> storedSettingDifferences(const MeterConfiguration& file, const ParameterWords& written,
                                                  const ParameterWords& held)
{
    // Both decodings start from the file, so a setting that no word carries keeps the file's value
    // on both sides and compares equal.
    MeterConfiguration stored = file;
    MeterConfiguration unit = file;
    // One feedback object collects the messages of both decodings and is then dropped.
    Feedback fb;
    DecodeParameterBlock(written, stored, fb);
    DecodeParameterBlock(held, unit, fb);
    QList<SettingComparison> rows = settingDifferences(stored, unit);
    for (size_t word = 0; word < held.size(); ++word) {
        if (held[word] == written[word])
            continue;
        // The calibration and reserved words give no keys, so their differences mark no row.
        const QStringList keys = settingKeysOfWord(int(word));
        const auto carried = [&keys](const SettingComparison& row) { return keys.contains(row.key); };
        // A word that already has one of its rows differing is accounted for and changes nothing
        // more.
        if (std::any_of(rows.cbegin(), rows.cend(),
                        [&](const SettingComparison& row) { return carried(row) && row.differs; }))
            continue;
        // Otherwise every row of the word is marked: when DecimalPointWord differs while both
        // decimalPoint texts are equal, that row becomes differing.
        for (SettingComparison& row : rows)
            if (carried(row))
                row.differs = true;
    }
    return rows;
}
