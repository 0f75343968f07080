/*
 * Turns a MeterConfiguration into a JSON object. The six number fields are parsed into typed
 * values, null where they do not parse. The two enums become English names, and the raw field
 * texts are repeated under "fields".
 */
#include "config/configuration_json.h"

#include "config/number_syntax.h"

#include <QJsonValue>

namespace {

// Uses the configuration's own real syntax. A text that is no number gives null rather than 0, so
// a reader can tell a blank or damaged field from a zero.
QJsonValue realValue(const QString& text)
{
    const std::optional<double> value = parseReal(text);
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue integerValue(const QString& text)
{
    const std::optional<qint32> value = parseInteger(text);
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Gwnorm breaks out of the switch to the shared return. So does any value outside the three
// enumerators, which is also named "above".
QString limitModeName(LimitMode mode)
{
    switch (mode) {
    case LimitMode::Gwinv:
        return QStringLiteral("below");
    case LimitMode::Gwno:
        return QStringLiteral("off");
    case LimitMode::Gwnorm:
        break;
    }
    return QStringLiteral("above");
}

QString polarityName(Polarity polarity)
{
    // Only Positive is named "positive"; every other value is "bipolar".
    return polarity == Polarity::Positive ? QStringLiteral("positive") : QStringLiteral("bipolar");
}

QJsonObject configurationJson(const MeterConfiguration& c)
{
    return QJsonObject{
        {QStringLiteral("scaleIn1"), realValue(c.skalin1)},
        {QStringLiteral("scaleOut1"), integerValue(c.skalout1)},
        {QStringLiteral("scaleIn2"), realValue(c.skalin2)},
        {QStringLiteral("scaleOut2"), integerValue(c.skalout2)},
        {QStringLiteral("limitOn"), integerValue(c.relaisOn)},
        {QStringLiteral("limitOff"), integerValue(c.relaisOff)},
        {QStringLiteral("decimalPointCode"), c.decimalPointCode},
        {QStringLiteral("limitMode"), limitModeName(c.limitMode)},
        {QStringLiteral("polarity"), polarityName(c.polarity)},
        {QStringLiteral("fields"),
         QJsonObject{
             {QStringLiteral("scaleIn1"), c.skalin1},
             {QStringLiteral("scaleOut1"), c.skalout1},
             {QStringLiteral("scaleIn2"), c.skalin2},
             {QStringLiteral("scaleOut2"), c.skalout2},
             {QStringLiteral("limitOn"), c.relaisOn},
             {QStringLiteral("limitOff"), c.relaisOff},
         }},
    };
}
