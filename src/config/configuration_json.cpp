#include "config/configuration_json.h"

QJsonObject configurationJson(const MeterConfiguration& c)
{
    return QJsonObject{
        {QStringLiteral("Skalin1"), c.skalin1},
        {QStringLiteral("Skalout1"), c.skalout1},
        {QStringLiteral("Skalin2"), c.skalin2},
        {QStringLiteral("Skalout2"), c.skalout2},
        {QStringLiteral("RelaisOn"), c.relaisOn},
        {QStringLiteral("RelaisOff"), c.relaisOff},
        {QStringLiteral("DecimalPointCode"), c.decimalPointCode},
        {QStringLiteral("LimitMode"), limitModeText(c.limitMode)},
        {QStringLiteral("polaritaet"), polarityText(c.polarity)},
    };
}
