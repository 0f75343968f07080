// The configuration as JSON: typed values parsed as the configuration's rules
// parse the field texts, named limit mode and polarity, the exact texts
// beside them.
#include "config/configuration_json.h"
#include "config/number_syntax.h"
#include "config_fixture.h"

#include <QtTest>

// Each test slot is paired with a _data slot, so every row of the table runs the body once with
// its own column values.
class TestConfigurationJson : public QObject {
    Q_OBJECT

private slots:
    // Rows switch the decimal separator with setDecimalSeparator; resetting it after every row
    // keeps one row's separator from leaking into the next row or into other test classes.
    void cleanup() { resetDecimalSeparator(); }

    void typesTheFieldTexts_data();
    void typesTheFieldTexts();
    void namesLimitModeAndPolarity_data();
    void namesLimitModeAndPolarity();
};

// Each row sets the decimal separator and the texts of three fields, then gives the JSON value
// each must become. A JSON null stands where the text is not a number of the field's kind.
void TestConfigurationJson::typesTheFieldTexts_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("skalin1");
    QTest::addColumn<QString>("skalout2");
    QTest::addColumn<QString>("relaisOn");
    QTest::addColumn<QJsonValue>("scaleIn1");
    QTest::addColumn<QJsonValue>("scaleOut2");
    QTest::addColumn<QJsonValue>("limitOn");

    const QChar comma(','), point('.');
    const QJsonValue null(QJsonValue::Null);
    // clang-format off
    QTest::newRow("window defaults") << comma << "    0" << " 2000" << " 2000" << QJsonValue(0) << QJsonValue(2000) << QJsonValue(2000);
    // Under a decimal comma " 0,05" becomes 0.05, and "-1999" is read as a whole number for both
    // the display point and the ON threshold.
    QTest::newRow("decimal comma") << comma << " 0,05" << "-1999" << "-1999" << QJsonValue(0.05) << QJsonValue(-1999) << QJsonValue(-1999);
    QTest::newRow("decimal point") << point << "12.25" << "  -10" << "    0" << QJsonValue(12.25) << QJsonValue(-10) << QJsonValue(0);
    // With the comma as separator, " 0.50" gives null, so a point is not taken as the decimal mark
    // while the comma is set.
    QTest::newRow("point under a comma") << comma << " 0.50" << " 2000" << " 2000" << null << QJsonValue(2000) << QJsonValue(2000);
    // An exponent is accepted for an input point: "1E-2" becomes 0.01, and "1e400", too large for
    // a double, gives null.
    QTest::newRow("exponent") << comma << "1E-2" << " 2000" << " 2000" << QJsonValue(0.01) << QJsonValue(2000) << QJsonValue(2000);
    QTest::newRow("beyond a double") << comma << "1e400" << " 2000" << " 2000" << null << QJsonValue(2000) << QJsonValue(2000);
    // Display values and thresholds are integers: a fraction or a word is none.
    QTest::newRow("fractional display") << comma << "    4" << " 12,5" << "  1,5" << QJsonValue(4) << null << null;
    QTest::newRow("words") << comma << "vier" << "zwei" << "" << null << null << null;
    // 9999999999 does not fit 32 bits and gives null, while -2147483648 does fit. It is written as
    // -2147483647 - 1 because the literal 2147483648 alone does not fit an int.
    QTest::newRow("beyond 32 bits") << comma << "    4" << "9999999999" << "-2147483648" << QJsonValue(4) << null << QJsonValue(-2147483647 - 1);
    // clang-format on
}

void TestConfigurationJson::typesTheFieldTexts()
{
    QFETCH(QChar, separator);
    QFETCH(QString, skalin1);
    QFETCH(QString, skalout2);
    QFETCH(QString, relaisOn);
    QFETCH(QJsonValue, scaleIn1);
    QFETCH(QJsonValue, scaleOut2);
    QFETCH(QJsonValue, limitOn);
    setDecimalSeparator(separator);
    // The three texts are overwritten after the defaults are built, so the other three fields keep
    // the values checked just below.
    MeterConfiguration c = config_fixture::windowDefaults();
    c.skalin1 = skalin1;
    c.skalout2 = skalout2;
    c.relaisOn = relaisOn;

    const QJsonObject json = configurationJson(c);
    QCOMPARE(json.value("scaleIn1"), scaleIn1);
    QCOMPARE(json.value("scaleOut2"), scaleOut2);
    QCOMPARE(json.value("limitOn"), limitOn);
    // The untouched fields of the defaults.
    QCOMPARE(json.value("scaleOut1"), QJsonValue(0));
    // Input point 2 is 20 because the defaults apply device type "20 mA", whose range ends at 20.
    QCOMPARE(json.value("scaleIn2"), QJsonValue(20));
    QCOMPARE(json.value("limitOff"), QJsonValue(2000));
    QCOMPARE(json.value("decimalPointCode"), QJsonValue(4));
    // Every text exactly as held, whether it parsed or not.
    const QJsonObject fields = json.value("fields").toObject();
    // The "fields" object keeps every text as held, including those that gave null above, so the
    // expected object takes the row's texts and the untouched defaults straight from c.
    QCOMPARE(fields, (QJsonObject{{"scaleIn1", skalin1},
                                  {"scaleOut1", c.skalout1},
                                  {"scaleIn2", c.skalin2},
                                  {"scaleOut2", skalout2},
                                  {"limitOn", relaisOn},
                                  {"limitOff", c.relaisOff}}));
}

// The enums go through the table as int and are cast back in the test body; the names checked are
// "above", "below" and "off" for the three limit modes and "bipolar" or "positive" for polarity.
void TestConfigurationJson::namesLimitModeAndPolarity_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("polarity");
    QTest::addColumn<QString>("modeName");
    QTest::addColumn<QString>("polarityName");
    QTest::newRow("gwnorm, + / -") << int(LimitMode::Gwnorm) << int(Polarity::Bipolar) << "above"
                                   << "bipolar";
    QTest::newRow("gwinv, +") << int(LimitMode::Gwinv) << int(Polarity::Positive) << "below"
                              << "positive";
    QTest::newRow("gwno") << int(LimitMode::Gwno) << int(Polarity::Bipolar) << "off"
                          << "bipolar";
}

void TestConfigurationJson::namesLimitModeAndPolarity()
{
    QFETCH(int, mode);
    QFETCH(int, polarity);
    QFETCH(QString, modeName);
    QFETCH(QString, polarityName);
    MeterConfiguration c = config_fixture::windowDefaults();
    // LimitMode(mode) and Polarity(polarity) turn the int columns back into the enum values
    // written by the _data slot.
    c.limitMode = LimitMode(mode);
    c.polarity = Polarity(polarity);
    const QJsonObject json = configurationJson(c);
    QCOMPARE(json.value("limitMode").toString(), modeName);
    QCOMPARE(json.value("polarity").toString(), polarityName);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestConfigurationJson)
#include "test_configuration_json.moc"
