// Number syntax: parsing reals and integers, canonical texts, rounding.
#include "config/number_syntax.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>

class TestNumberSyntax : public QObject {
    Q_OBJECT

private slots:
    // Resets the separator after every row, since several rows set it and
    // separatorFollowsLocaleByDefault expects the locale default.
    void cleanup() { resetDecimalSeparator(); }

    void parseReal_data();
    void parseReal();
    void parseInteger_data();
    void parseInteger();
    void conversionErrors();
    void canonicalReal_data();
    void canonicalReal();
    void canonicalRealParsesBack_data();
    void canonicalRealParsesBack();
    void roundHalfEven_data();
    void roundHalfEven();
    void roundSaturated32_data();
    void roundSaturated32();
    void separatorFollowsLocaleByDefault();
};

// The separator is set before each parse. When ok is false, the expected value is not used.
void TestNumberSyntax::parseReal_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");

    const QChar comma(','), point('.');
    QTest::newRow("comma fraction") << comma << "0,50" << true << 0.5;
    // Blanks around the number are accepted, but a tab or a blank inside the number is refused.
    QTest::newRow("blanks sign exponent") << comma << "  -1,25E2  " << true << -125.0;
    QTest::newRow("plus sign") << comma << "+7" << true << 7.0;
    QTest::newRow("small e, signed exponent") << comma << "1,5e-3" << true << 0.0015;
    // The separator may stand at either end of the number, but not alone.
    QTest::newRow("trailing separator") << comma << "1," << true << 1.0;
    QTest::newRow("leading separator") << comma << ",5" << true << 0.5;
    QTest::newRow("exponent form large") << comma << "1e300" << true << 1e300;
    // A denormal keeps its value and its sign. A value below the denormal range becomes zero and
    // still parses, whereas overflow, as in the rows below, makes parsing fail.
    QTest::newRow("denormal") << comma << "-1e-320" << true << -1e-320;
    QTest::newRow("underflow to zero") << comma << "1e-400" << true << 0.0;
    // With a zero mantissa even an enormous exponent gives zero, while the same kind of exponent
    // on 1 fails.
    QTest::newRow("zero with huge exponent") << comma << "0e99999999999999" << true << 0.0;
    QTest::newRow("largest double") << comma << "1,7976931348623157E308" << true << DBL_MAX;
    QTest::newRow("overflow") << comma << "1e400" << false << 0.0;
    // This differs from DBL_MAX only in the last digit, but that is enough to round beyond the
    // largest double, so it fails.
    QTest::newRow("overflow just above max") << comma << "1,7976931348623159E308" << false << 0.0;
    QTest::newRow("huge exponent") << comma << "1E99999999999999999999" << false << 0.0;
    QTest::newRow("point under comma locale") << comma << "1.5" << false << 0.0;
    QTest::newRow("thousands separator") << comma << "1.000,5" << false << 0.0;
    QTest::newRow("empty") << comma << "" << false << 0.0;
    QTest::newRow("all blank") << comma << "     " << false << 0.0;
    QTest::newRow("separator alone") << comma << "," << false << 0.0;
    QTest::newRow("sign alone") << comma << "-" << false << 0.0;
    QTest::newRow("letters") << comma << "abc" << false << 0.0;
    // inf, nan and hex are refused even though C's strtod accepts all three.
    QTest::newRow("inf") << comma << "inf" << false << 0.0;
    QTest::newRow("nan") << comma << "nan" << false << 0.0;
    QTest::newRow("hex") << comma << "0x10" << false << 0.0;
    QTest::newRow("inner blank") << comma << "1 5" << false << 0.0;
    QTest::newRow("double sign") << comma << "--1" << false << 0.0;
    QTest::newRow("exponent without digits") << comma << "1e" << false << 0.0;
    QTest::newRow("exponent sign only") << comma << "1e+" << false << 0.0;
    QTest::newRow("exponent without mantissa") << comma << "e5" << false << 0.0;
    QTest::newRow("trailing letter") << comma << "12a" << false << 0.0;
    QTest::newRow("tab") << comma << "\t1" << false << 0.0;
    QTest::newRow("point fraction") << point << "  20.25" << true << 20.25;
    QTest::newRow("comma under point locale") << point << "1,5" << false << 0.0;
    QTest::newRow("point exponent") << point << "-2.5E+3" << true << -2500.0;
}

void TestNumberSyntax::parseReal()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    setDecimalSeparator(separator);
    const auto value = ::parseReal(text);
    QCOMPARE(value.has_value(), ok);
    if (ok) {
        QCOMPARE(*value, expected);
        // 0.0 and -0.0 compare equal, so the sign is checked apart from the value. For example,
        // "1e-400" must give +0 and "-1e-320" must stay negative.
        QCOMPARE(std::signbit(*value), std::signbit(expected));
    }
}

// There is no separator column here. Leading blanks and zeros are allowed, so a 16-character text
// is fine as long as its value fits. Trailing blanks, fractions and exponents are refused, and the
// range is exactly that of int.
void TestNumberSyntax::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("expected");

    QTest::newRow("aligned") << " 2000" << true << 2000;
    QTest::newRow("negative") << "-1999" << true << -1999;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("leading zeros") << "0000000000000042" << true << 42;
    QTest::newRow("lowest") << "-2147483648" << true << std::numeric_limits<int>::min();
    QTest::newRow("highest") << "2147483647" << true << std::numeric_limits<int>::max();
    QTest::newRow("above 32 bits") << "2147483648" << false << 0;
    QTest::newRow("below 32 bits") << "-2147483649" << false << 0;
    QTest::newRow("far above") << "99999999999999999999999" << false << 0;
    QTest::newRow("trailing blank") << "2000 " << false << 0;
    QTest::newRow("fraction") << "1,0" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("sign alone") << "    -" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "     " << false << 0;
}

void TestNumberSyntax::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    const auto value = ::parseInteger(text);
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QCOMPARE(*value, expected);
}

// The message quotes the input exactly as given, blanks included. what() must give the same text
// as UTF-8, which the comparison through fromUtf8 checks with the non-ASCII character in the
// message.
void TestNumberSyntax::conversionErrors()
{
    setDecimalSeparator(QLatin1Char(','));
    QCOMPARE(toReal(QStringLiteral(" 1,5")), 1.5);
    QCOMPARE(toInteger(QStringLiteral("  -12")), -12);
    try {
        toReal(QStringLiteral("abc"));
        QFAIL("no error");
    } catch (const ConversionError& e) {
        QCOMPARE(e.message(), QString::fromUtf8("'abc' ist kein gültiger Gleitkommawert."));
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
    try {
        toInteger(QStringLiteral("    -"));
        QFAIL("no error");
    } catch (const ConversionError& e) {
        QCOMPARE(e.message(), QString::fromUtf8("'    -' ist kein gültiger Integerwert."));
    }
}

// Whole numbers are written without a separator, and -0.0 as "0". Plain notation reaches down to
// 1E-5, and smaller values use an E form with the separator in the mantissa. At most 15
// significant digits are kept, with trailing zeros dropped.
void TestNumberSyntax::canonicalReal_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QChar comma(','), point('.');
    QTest::newRow("twenty") << comma << 20.0 << "20";
    QTest::newRow("minus ten") << comma << -10.0 << "-10";
    QTest::newRow("one half") << comma << 0.5 << "0,5";
    QTest::newRow("one half, point") << point << 0.5 << "0.5";
    QTest::newRow("negative zero") << comma << -0.0 << "0";
    QTest::newRow("small fraction") << comma << -0.001 << "-0,001";
    QTest::newRow("smallest plain") << comma << 1e-5 << "0,00001";
    QTest::newRow("below plain range") << comma << 1.5e-7 << "1,5E-7";
    QTest::newRow("below plain range, point") << point << 1.5e-7 << "1.5E-7";
    QTest::newRow("large exponent form") << comma << 1e20 << "1E20";
    QTest::newRow("fifteen digits plain") << comma << 999999999999999.0 << "999999999999999";
    // Rounded to 15 significant digits, 999999999999999.9 becomes 10^15, whose 16-digit integer
    // part is then written as 1E15.
    QTest::newRow("rounds up to exponent form") << comma << 999999999999999.9 << "1E15";
    QTest::newRow("fifteen significant digits") << comma << 1.0 / 3.0 << "0,333333333333333";
    QTest::newRow("rounded last digit") << comma << 2.0 / 3.0 << "0,666666666666667";
    // 0.1 + 0.2 is stored as 0.30000000000000004, and at 15 digits the noise goes, leaving "0,3".
    QTest::newRow("binary noise dropped") << comma << 0.1 + 0.2 << "0,3";
    QTest::newRow("mixed") << comma << -123456.789 << "-123456,789";
    // Nearest rounding of 1.7976931348623157 at 15 digits would end in 232, which lies above
    // DBL_MAX and would fail to parse, as the overflow row shows. The expected text ends in 231
    // instead.
    QTest::newRow("largest double stays parseable") << comma << -DBL_MAX << "-1,79769313486231E308";
    // Here rounding goes to the nearest value: the digits 4.94065645841246|54 become ...247.
    QTest::newRow("denormal") << comma << -4.9406564584124654e-324 << "-4,94065645841247E-324";
}

void TestNumberSyntax::canonicalReal()
{
    QFETCH(QChar, separator);
    QFETCH(double, value);
    QFETCH(QString, expected);
    setDecimalSeparator(separator);
    QCOMPARE(::canonicalReal(value), expected);
}

void TestNumberSyntax::canonicalRealParsesBack_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("value");
    for (const QChar sep : {QChar(','), QChar('.')}) {
        const QByteArray tag(1, char(sep.unicode()));
        QTest::newRow(tag + " fraction") << sep << 0.0625;
        QTest::newRow(tag + " negative small") << sep << -3.25e-9;
        QTest::newRow(tag + " large") << sep << 6.02214076e23;
        QTest::newRow(tag + " largest") << sep << DBL_MAX;
        QTest::newRow(tag + " denormal") << sep << 1e-320;
    }
}

void TestNumberSyntax::canonicalRealParsesBack()
{
    QFETCH(QChar, separator);
    QFETCH(double, value);
    setDecimalSeparator(separator);
    // Every value must survive writing and reading back under both separators.
    const auto back = ::parseReal(::canonicalReal(value));
    QVERIFY(back.has_value());
    // The relative tolerance of 1e-14 allows for the digits lost when only 15 significant digits
    // are written.
    QVERIFY(std::fabs(*back - value) <= std::fabs(value) * 1e-14);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. 2.4999999999999996 is
// the double just below 2.5, so it is no tie. 2^52 + 1 is an exact integer and passes through
// unchanged. -2^63 is the lowest qint64, while +2^63 is one beyond the highest, so it yields no
// value, as do infinities and NaN.
void TestNumberSyntax::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("2.5") << 2.5 << true << qint64(2);
    QTest::newRow("3.5") << 3.5 << true << qint64(4);
    QTest::newRow("-2.5") << -2.5 << true << qint64(-2);
    QTest::newRow("-3.5") << -3.5 << true << qint64(-4);
    QTest::newRow("0.5") << 0.5 << true << qint64(0);
    QTest::newRow("-0.5") << -0.5 << true << qint64(0);
    QTest::newRow("below tie") << 2.4999999999999996 << true << qint64(2);
    QTest::newRow("above tie") << -1.5000000000000002 << true << qint64(-2);
    QTest::newRow("2^52 + 1") << 4503599627370497.0 << true << qint64(4503599627370497);
    QTest::newRow("lowest 64-bit") << -9223372036854775808.0 << true << std::numeric_limits<qint64>::min();
    QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
    QTest::newRow("1e300") << 1e300 << false << qint64(0);
    QTest::newRow("-1e300") << -1e300 << false << qint64(0);
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << false << qint64(0);
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0);
}

void TestNumberSyntax::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    const auto rounded = ::roundHalfEven(value);
    QCOMPARE(rounded.has_value(), ok);
    if (ok)
        QCOMPARE(*rounded, expected);
}

// Here every input gives an int, and out-of-range results are clamped. 2147483646.6 rounds to the
// highest int itself. The tie 2147483647.5 would go to the even 2147483648, which is clamped to
// the highest int. The tie -2147483647.5 goes to -2147483648, the lowest int. NaN gives 0.
void TestNumberSyntax::roundSaturated32_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    QTest::newRow("tie") << 12.5 << 12;
    QTest::newRow("just inside top") << 2147483646.6 << max;
    QTest::newRow("tie above top") << 2147483647.5 << max;
    QTest::newRow("tie at bottom") << -2147483647.5 << min;
    QTest::newRow("below bottom") << -2147483648.6 << min;
    QTest::newRow("1e300") << 1e300 << max;
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << min;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestNumberSyntax::roundSaturated32()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(::roundSaturated32(value), expected);
}

// The test sets the separator that differs from the locale's so that the change can be seen, then
// checks that the reset brings back the locale's first decimal-point character.
void TestNumberSyntax::separatorFollowsLocaleByDefault()
{
    const QString localePoint = QLocale::system().decimalPoint();
    QCOMPARE(QString(decimalSeparator()), localePoint.left(1));
    setDecimalSeparator(localePoint == QLatin1String(",") ? QChar('.') : QChar(','));
    QVERIFY(QString(decimalSeparator()) != localePoint);
    resetDecimalSeparator();
    QCOMPARE(QString(decimalSeparator()), localePoint.left(1));
}

QTEST_GUILESS_MAIN(TestNumberSyntax)
#include "test_number_syntax.moc"
