// Input rules of the configuration: exit rules of the fields, device type,
// decimal comma, limit-mode cycle, polarity, display text and alignment.
#include "config_fixture.h"

#include <QtTest>

#include <functional>
#include <limits>

using namespace config_fixture;

namespace {

// Expected memo lines: E for a text that is no number, R for a value outside the range, D when the
// input points are equal, and Header as the first line of the limit-mode description.
const QString E = QStringLiteral("Eingabefehler");
const QString R = QString::fromUtf8("Wert war außerhalb des gültigen Bereichs!");
const QString D = QString::fromUtf8("die Eingangswerte müssen unterschiedlich sein!");
const QString Header = QString::fromUtf8("gewähltes Verhalten des Grenzkontaktes:");

// A Rule binds one exit function to pointers to the member it edits and to the member it compares
// with, so a single test body can drive every field.
struct Rule {
    std::function<void(MeterConfiguration&, Feedback&)> run;
    QString MeterConfiguration::*field;
    QString MeterConfiguration::*other; // nullptr: the rule reads no other field
};

// Any name that matches none of the six checks gets the RelaisOff rule.
Rule ruleNamed(const QString& name)
{
    using C = MeterConfiguration;
    if (name == QLatin1String("Skalin1"))
        return {Skalin1Exit, &C::skalin1, &C::skalin2};
    if (name == QLatin1String("Skalin2"))
        return {Skalin2Exit, &C::skalin2, &C::skalin1};
    if (name == QLatin1String("Testin1"))
        return {Testin1Exit, &C::testin1, nullptr};
    if (name == QLatin1String("Skalout1"))
        return {Skalout1Exit, &C::skalout1, nullptr};
    if (name == QLatin1String("Skalout2"))
        return {Skalout2Exit, &C::skalout2, nullptr};
    if (name == QLatin1String("RelaisOn"))
        return {RelaisOnExit, &C::relaisOn, &C::relaisOff};
    return {RelaisOffExit, &C::relaisOff, &C::relaisOn};
}

} // namespace

// Most bodies start from windowDefaults and change only what the test is about.
class TestFieldRules : public QObject {
    Q_OBJECT

private slots:
    // The comma is the decimal separator for every test here; cleanup restores the default.
    void init() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanup() { resetDecimalSeparator(); }

    void alignment_data();
    void alignment();
    void decimalCodeTable();
    void formatDisplayText_data();
    void formatDisplayText();
    void exitRules_data();
    void exitRules();
    void exitRuleStopsAtOtherField_data();
    void exitRuleStopsAtOtherField();
    void exitRulesOnStoredTexts();
    void applyDeviceType();
    void selectRangeChangeAppendsNotesAfterPreview();
    void decimalPointClick();
    void limitModeCycle();
    void limitModeCycleFormatsWithDecimalComma();
    void limitModeCycleStopsAtBadThreshold();
    void polarityToggles();
};

// One row of the table per line.
// clang-format off
void TestFieldRules::alignment_data()
{
    // alignField right-aligns a text in the given number of positions and keeps only the last
    // positions of a longer text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("positions");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << "0,5" << 5 << "  0,5";
    QTest::newRow("empty") << "" << 5 << "     ";
    QTest::newRow("exact") << "-9999" << 5 << "-9999";
    // "-0,001" has six characters, so five positions keep "0,001" and the minus sign is lost.
    QTest::newRow("longer keeps tail") << "-0,001" << 5 << "0,001";
    QTest::newRow("output field") << "-10,000" << 6 << "10,000";
    QTest::newRow("output padded") << "0,0" << 6 << "   0,0";
}
// clang-format on

void TestFieldRules::alignment()
{
    QFETCH(QString, text);
    QFETCH(int, positions);
    QFETCH(QString, expected);
    // The fixture's typed() calls the one-argument form, which aligns to five positions.
    QCOMPARE(alignField(text, positions), expected);
}

// Button i stands for code 4 - i and back; button or code values outside the table give -1.
void TestFieldRules::decimalCodeTable()
{
    // DP0..DP4 stand for the codes 4, 3, 2, 1, 0.
    const int codes[] = {4, 3, 2, 1, 0};
    for (int button = 0; button < 5; ++button) {
        QCOMPARE(decimalCodeOfButton(button), codes[button]);
        QCOMPARE(decimalButtonOfCode(codes[button]), button);
    }
    QCOMPARE(decimalCodeOfButton(5), -1);
    QCOMPARE(decimalCodeOfButton(-1), -1);
    QCOMPARE(decimalButtonOfCode(7), -1);
    QCOMPARE(decimalButtonOfCode(-1), -1);
}

// One row of the table per line.
// clang-format off
void TestFieldRules::formatDisplayText_data()
{
    // FormatDisplayText shows a count with code digits after the comma, padding with zeros in
    // front; code 0 puts the comma last and code 4 shows no comma.
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero, code 3") << qint64(0) << 3 << "0,000";
    QTest::newRow("comma behind") << qint64(5) << 0 << "5,";
    // -5 with code 2: the magnitude is padded to three digits, "005", and the comma goes before
    // the last two, giving "-0,05".
    QTest::newRow("negative padded") << qint64(-5) << 2 << "-0,05";
    QTest::newRow("negative code 3") << qint64(-150) << 3 << "-0,150";
    QTest::newRow("no comma") << qint64(9999) << 4 << "9999";
    QTest::newRow("1234 code 3") << qint64(1234) << 3 << "1,234";
    QTest::newRow("1234 code 2") << qint64(1234) << 2 << "12,34";
    QTest::newRow("1234 code 1") << qint64(1234) << 1 << "123,4";
    QTest::newRow("1234 code 0") << qint64(1234) << 0 << "1234,";
    QTest::newRow("-5 code 1") << qint64(-5) << 1 << "-0,5";
    QTest::newRow("-5 code 4") << qint64(-5) << 4 << "-5";
    QTest::newRow("more digits than display") << qint64(-10000) << 3 << "-10,000";
    // The lowest 64-bit count, whose magnitude does not fit a positive qint64, still comes out in
    // full.
    QTest::newRow("lowest 64-bit") << std::numeric_limits<qint64>::min() << 4 << "-9223372036854775808";
    // A code above 4 inserts no comma and only pads to code + 1 digits: code 7 gives eight digits,
    // "00000005".
    QTest::newRow("code above 4 pads only") << qint64(5) << 7 << "00000005";
    // Even with the largest int as code the padding stops at 24 digits.
    QTest::newRow("huge code stays bounded") << qint64(5) << std::numeric_limits<int>::max()
                                             << "000000000000000000000005";
    // A negative code gives the plain digits.
    QTest::newRow("negative code") << qint64(5) << -3 << "5";
}
// clang-format on

void TestFieldRules::formatDisplayText()
{
    QFETCH(qint64, count);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(FormatDisplayText(count, code), expected);
}

// One row of the table per line.
// clang-format off
void TestFieldRules::exitRules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("other"); // empty: the field keeps its default
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedOther");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("beeps");

    const QString W = warningLine();
    const QString gwnorm = QStringLiteral("gwnorm"), gwinv = QStringLiteral("gwinv"), gwno = QStringLiteral("gwno");
    // Indexes into the device-type list: 0 is "10 mA", 1 is "20 mA", 3 is "1 V".
    const int mA10 = 0, mA20 = 1, V1 = 3;

    // Input points.
    QTest::newRow("Skalin1 letters") << "Skalin1" << mA20 << gwnorm << "abc" << "   20" << "    0" << "   20"
                                     << QStringList { E } << 0;
    // Letters fall back to 0, as in the row above. Here that equals the other point 0, so the
    // field takes 20, the range end, instead. E gives no beep and D gives one.
    QTest::newRow("Skalin1 letters, other 0") << "Skalin1" << mA20 << gwnorm << "abc" << "    0" << "   20"
                                              << "    0" << QStringList { E, D } << 1;
    // 25 is clamped to 20 (R, one beep), which equals the other point 20, so the field falls to 0
    // (D, a second beep).
    QTest::newRow("Skalin1 above range meets other") << "Skalin1" << mA20 << gwnorm << "25" << "   20" << "    0"
                                                     << "   20" << QStringList { R, D } << 2;
    QTest::newRow("Skalin1 above range") << "Skalin1" << mA20 << gwnorm << "25" << "    4" << "   20" << "    4"
                                         << QStringList { R } << 1;
    // The range is symmetric, so -25 is clamped to -20.
    QTest::newRow("Skalin1 below range") << "Skalin1" << mA20 << gwnorm << "-25" << "   20" << "  -20" << "   20"
                                         << QStringList { R } << 1;
    // A valid number is written back in its canonical form: "0,50" becomes "0,5".
    QTest::newRow("Skalin1 canonical") << "Skalin1" << mA20 << gwnorm << "0,50" << "   20" << "  0,5" << "   20"
                                       << QStringList() << 0;
    // "-1e-3" becomes "-0,001", six characters, and the five-position field keeps "0,001".
    QTest::newRow("Skalin1 tail of long text") << "Skalin1" << mA10 << gwnorm << "-1e-3" << "   10" << "0,001"
                                               << "   10" << QStringList() << 0;
    // 1e300 is still a double, so it is clamped to 20; 1e400 in the next row is not, and it falls
    // back to 0 as input error.
    QTest::newRow("Skalin1 huge exponent") << "Skalin1" << mA20 << gwnorm << "1e300" << "   10" << "   20"
                                           << "   10" << QStringList { R } << 1;
    QTest::newRow("Skalin1 overflowing exponent") << "Skalin1" << mA20 << gwnorm << "1e400" << "   20" << "    0"
                                                  << "   20" << QStringList { E } << 0;
    // 0,1 equals the other point and is not 0, so the field falls to 0 with D and one beep.
    QTest::newRow("Skalin1 equal to other, not 0") << "Skalin1" << mA20 << gwnorm << "0,1" << "  0,1" << "    0"
                                                   << "  0,1" << QStringList { D } << 1;
    // Skalin2 falls to 0 while Skalin1 is 5: slope 2000 / (0 - 5) = -400 and offset 2000, so test
    // input 20 shows -6000. That adds the warning and the second beep.
    QTest::newRow("Skalin2 equal to other") << "Skalin2" << mA20 << gwnorm << "5" << "    5" << "    0" << "    5"
                                            << QStringList { D, W } << 2;
    // Without a device type the range is 0..0 and the points cannot differ.
    QTest::newRow("Skalin1 without device type") << "Skalin1" << -1 << gwnorm << "5" << "    0" << "    0"
                                                 << "    0" << QStringList { R, D, noCalculationLine() } << 2;

    // Test input, device type "1 V": points 0 -> 0 and 1 -> 2000.
    QTest::newRow("Testin1 below range") << "Testin1" << V1 << gwnorm << "-5" << "" << "   -1" << ""
                                         << QStringList { R, W } << 2;
    // Letters in the test input fall back to 0 with the input-error line and no beep.
    QTest::newRow("Testin1 letters") << "Testin1" << V1 << gwnorm << "abc" << "" << "    0" << ""
                                     << QStringList { E } << 0;
    QTest::newRow("Testin1 canonical") << "Testin1" << V1 << gwnorm << "0,50" << "" << "  0,5" << ""
                                       << QStringList() << 0;
    // "1e999" overflows a double and counts as letters, not as a value out of range.
    QTest::newRow("Testin1 overflow") << "Testin1" << V1 << gwnorm << "1e999" << "" << "    0" << ""
                                      << QStringList { E } << 0;

    // Display points.
    QTest::newRow("Skalout2 above 9999") << "Skalout2" << mA20 << gwnorm << "10000" << "" << " 9999" << ""
                                         << QStringList() << 0;
    // A display point of -9999 lies below -1999, so the preview adds the warning and its beep.
    QTest::newRow("Skalout2 lowest") << "Skalout2" << mA20 << gwnorm << "-9999" << "" << "-9999" << ""
                                     << QStringList { W } << 1;
    // Display points are whole counts and ties go to the even neighbour: 12,5 becomes 12 and, in
    // the next row, 13,5 becomes 14.
    QTest::newRow("Skalout1 tie down") << "Skalout1" << mA20 << gwnorm << "12,5" << "" << "   12" << ""
                                       << QStringList() << 0;
    QTest::newRow("Skalout1 tie up") << "Skalout1" << mA20 << gwnorm << "13,5" << "" << "   14" << ""
                                     << QStringList() << 0;
    QTest::newRow("Skalout1 letters") << "Skalout1" << mA20 << gwnorm << "abc" << "" << "    0" << ""
                                      << QStringList { E } << 0;
    // Display points are clamped silently to -9999..9999: no R line and no beep.
    QTest::newRow("Skalout2 huge") << "Skalout2" << mA20 << gwnorm << "1e300" << "" << " 9999" << ""
                                   << QStringList() << 0;
    QTest::newRow("Skalout1 huge negative") << "Skalout1" << mA20 << gwnorm << "-1e99" << "" << "-9999" << ""
                                            << QStringList { W } << 1;
    QTest::newRow("Skalout1 below field") << "Skalout1" << mA20 << gwnorm << "-1e9" << "" << "-9999" << ""
                                          << QStringList { W } << 1;

    // Thresholds.
    QTest::newRow("RelaisOn gwnorm pushes OFF down") << "RelaisOn" << mA20 << gwnorm << "1000" << " 1500" << " 1000"
                                                     << " 1000" << QStringList() << 0;
    // Under "gwinv" ON must not lie above OFF, so ON 2000 pushes OFF 1500 up to 2000; under
    // "gwnorm" in the row above, ON 1000 pushes OFF down to 1000.
    QTest::newRow("RelaisOn gwinv pushes OFF up") << "RelaisOn" << mA20 << gwinv << "2000" << " 1500" << " 2000"
                                                  << " 2000" << QStringList() << 0;
    QTest::newRow("RelaisOn gwno leaves OFF") << "RelaisOn" << mA20 << gwno << "1000" << " 1500" << " 1000"
                                              << " 1500" << QStringList() << 0;
    // Under "gwno" the other threshold is not read at all, so its text "abc" stays and raises
    // nothing.
    QTest::newRow("RelaisOn gwno ignores bad OFF") << "RelaisOn" << mA20 << gwno << "500" << "  abc" << "  500"
                                                   << "  abc" << QStringList() << 0;
    // Thresholds are clamped to -1999 without a memo line, and OFF -100 then lies above ON, so it
    // is pushed down to -1999.
    QTest::newRow("RelaisOn below -1999") << "RelaisOn" << mA20 << gwnorm << "-5000" << " -100" << "-1999"
                                          << "-1999" << QStringList() << 0;
    QTest::newRow("RelaisOn huge") << "RelaisOn" << mA20 << gwnorm << "1e300" << " 2000" << " 9999" << " 2000"
                                   << QStringList() << 0;
    // Letters fall back to 0, and OFF 2000 is pushed down to that 0.
    QTest::newRow("RelaisOn letters") << "RelaisOn" << mA20 << gwnorm << "abc" << " 2000" << "    0" << "    0"
                                      << QStringList { E } << 0;
    QTest::newRow("RelaisOff gwnorm pushes ON up") << "RelaisOff" << mA20 << gwnorm << "3000" << " 2000" << " 3000"
                                                   << " 3000" << QStringList() << 0;
    QTest::newRow("RelaisOff gwinv pushes ON down") << "RelaisOff" << mA20 << gwinv << "100" << " 2000" << "  100"
                                                    << "  100" << QStringList() << 0;
    // -1e99 is clamped to -1999, and under "gwinv" ON 2000 is pushed down to it.
    QTest::newRow("RelaisOff huge negative") << "RelaisOff" << mA20 << gwinv << "-1e99" << " 2000" << "-1999"
                                             << "-1999" << QStringList() << 0;
    // ON is read as the number 1e300, which already lies above OFF 12, so nothing is pushed and
    // its text stays as held.
    QTest::newRow("RelaisOff against huge ON") << "RelaisOff" << mA20 << gwnorm << "12,5" << "1e300" << "   12"
                                               << "1e300" << QStringList() << 0;
}
// clang-format on

void TestFieldRules::exitRules()
{
    QFETCH(QString, rule);
    QFETCH(int, device);
    QFETCH(QString, mode);
    QFETCH(QString, typedText);
    QFETCH(QString, other);
    QFETCH(QString, expected);
    QFETCH(QString, expectedOther);
    QFETCH(QStringList, lines);
    QFETCH(int, beeps);

    // The defaults are built first, then the row's device type is applied over them.
    MeterConfiguration c = windowDefaults();
    c.selectRangeIndex = device;
    if (device < 0)
        c.inputMaximum = 0; // as at start, before any device type
    ApplyDeviceType(c);
    c.limitMode = limitModeOfText(mode);
    const Rule r = ruleNamed(rule);
    // The typed text is aligned to five positions first, as typing leaves it.
    c.*r.field = alignField(typedText);
    // Only rules that read another field, and only rows that give a text for it, change the other
    // field.
    if (r.other && !other.isEmpty())
        c.*r.other = other;

    Feedback fb;
    r.run(c, fb);
    QCOMPARE(c.*r.field, expected);
    if (r.other && !expectedOther.isEmpty())
        QCOMPARE(c.*r.other, expectedOther);
    QCOMPARE(fb.memoLines, lines);
    QCOMPARE(fb.beeps, beeps);
    // Exit rules add lines to the memo but never clear it.
    QVERIFY(!fb.memoCleared);
    QVERIFY2(c.testout1.trimmed().size() > 0, "the preview ran");
}

// One row of the table per line.
// clang-format off
void TestFieldRules::exitRuleStopsAtOtherField_data()
{
    // The other field holds a lone "-", so each rule fails when it reads that field; the columns
    // hold the memo lines and beeps written before the failure.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("beeps");
    // 25 is clamped first, with its R line and beep, and only then is Skalin2 read.
    QTest::newRow("Skalin1 after clamping") << "Skalin1" << "25" << QStringList { R } << 1;
    QTest::newRow("Skalin2 after fallback") << "Skalin2" << "x" << QStringList { E } << 0;
    QTest::newRow("RelaisOn") << "RelaisOn" << "abc" << QStringList { E } << 0;
    // 300 needs no memo line before RelaisOn is read.
    QTest::newRow("RelaisOff") << "RelaisOff" << "300" << QStringList() << 0;
}
// clang-format on

void TestFieldRules::exitRuleStopsAtOtherField()
{
    QFETCH(QString, rule);
    QFETCH(QString, typedText);
    QFETCH(QStringList, lines);
    QFETCH(int, beeps);

    MeterConfiguration c = windowDefaults();
    const Rule r = ruleNamed(rule);
    c.*r.field = alignField(typedText);
    c.*r.other = QStringLiteral("    -");
    c.testout1 = QStringLiteral("  old ");
    Feedback fb;
    try {
        r.run(c, fb);
        QFAIL("no conversion error");
    } catch (const ConversionError& e) {
        // The message begins with the other field's text in quotes, so the failure lies in reading
        // the other field.
        QVERIFY(e.message().startsWith(QStringLiteral("'    -' ist kein")));
    }
    // What happened before the failing read stays; the field and the preview
    // are not written.
    QCOMPARE(fb.memoLines, lines);
    QCOMPARE(fb.beeps, beeps);
    // The field keeps the aligned typed text, not a clamped or canonical one, because it is
    // written only after the read succeeds.
    QCOMPARE(c.*r.field, alignField(typedText));
    QCOMPARE(c.*r.other, QStringLiteral("    -"));
    QCOMPARE(c.testout1, QStringLiteral("  old "));
}

// A settings file puts texts into the fields without the alignment, so they
// may be longer than five positions.
void TestFieldRules::exitRulesOnStoredTexts()
{
    MeterConfiguration c = windowDefaults();
    c.skalin1 = QStringLiteral("-1e-320");
    c.skalout1 = QStringLiteral("-20000");
    Feedback fb;
    // A denormal input point keeps only the tail of its canonical text, which
    // is no number any more: the preview cannot compute the scaling line.
    Skalin1Exit(c, fb);
    // The canonical text of -1e-320 is longer than five positions, and the field keeps its last
    // five characters, "E-321".
    QCOMPARE(c.skalin1, QStringLiteral("E-321"));
    QCOMPARE(fb.memoLines, (QStringList{noCalculationLine(), warningLine()}));
    // Below what the field can hold: the lowest count it can show.
    Skalout1Exit(c, fb);
    QCOMPARE(c.skalout1, QStringLiteral("-9999"));
    c.relaisOn = QStringLiteral("-1e300");
    RelaisOnExit(c, fb);
    // -1e300 is clamped to -1999, and under "gwnorm" OFF 2000 then lies above ON, so it is pushed
    // down to -1999 too.
    QCOMPARE(c.relaisOn, QStringLiteral("-1999"));
    QCOMPARE(c.relaisOff, QStringLiteral("-1999"));
}

void TestFieldRules::applyDeviceType()
{
    // A default-constructed configuration has no device type selected, so its range text is empty.
    MeterConfiguration c;
    QCOMPARE(c.selectRangeText(), QString());
    ApplyDeviceType(c); // nothing selected at start: the range stays 0
    QCOMPARE(c.inputMaximum, 0.0);
    QCOMPARE(c.unitText, QString());
    // Input point 2 is set to the range end, 0, aligned to five positions.
    QCOMPARE(c.skalin2, QStringLiteral("    0"));

    // Index 2 is "100 mA"; its unit text ends with a space.
    c.selectRangeIndex = 2;
    QCOMPARE(c.selectRangeText(), QStringLiteral("100 mA"));
    ApplyDeviceType(c);
    QCOMPARE(c.inputMaximum, 100.0);
    QCOMPARE(c.unitText, QStringLiteral("mA "));
    QCOMPARE(c.skalin2, QStringLiteral("  100"));

    // Without a selection the type stays; input point 2 is reset regardless.
    c.selectRangeIndex = -1;
    c.skalin2 = QStringLiteral("    7");
    ApplyDeviceType(c);
    QCOMPARE(c.inputMaximum, 100.0);
    QCOMPARE(c.skalin2, QStringLiteral("  100"));
    // Six spaces in Testout1 show that ApplyDeviceType does not run the preview.
    QCOMPARE(c.testout1, QStringLiteral("      ")); // no preview
}

void TestFieldRules::selectRangeChangeAppendsNotesAfterPreview()
{
    MeterConfiguration c = windowDefaults();
    c.skalout1 = QStringLiteral("-3000");
    Feedback fb;
    // The display point -3000 makes the preview write the warning and its beep before the note on
    // the device type, which adds no beep.
    SelectRangeChange(c, 5, fb);
    QCOMPARE(c.selectRangeText(), QStringLiteral("50 V"));
    QCOMPARE(c.inputMaximum, 50.0);
    QCOMPARE(c.unitText, QStringLiteral("V "));
    QCOMPARE(c.skalin2, QStringLiteral("   50"));
    const QStringList expected{
        warningLine(), QStringLiteral("Hinweis:"),
        QString::fromUtf8("die Geräte-Typ-Angabe hat keinen Einfluß auf die Gerätefunktion sondern ist nur eine "
                          "Hilfsgröße für die Parametereingabe!")};
    QCOMPARE(fb.memoLines, expected);
    QCOMPARE(fb.beeps, 1);
}

void TestFieldRules::decimalPointClick()
{
    MeterConfiguration c = windowDefaults();
    Feedback fb;
    // Code 3 puts three digits after the comma, so the test display 2000 is shown as "2,000".
    DPClick(c, 1, true, fb); // DP1: comma after the first digit
    QCOMPARE(c.decimalPointCode, 3);
    QCOMPARE(c.checkedDecimalButton, 3);
    QCOMPARE(c.testout1, QStringLiteral(" 2,000"));

    // A button that is not selected changes nothing but the preview still runs.
    c.testin1 = QStringLiteral("   10");
    // Test input 10 gives 1000 under the unchanged code 3, so the new output shows that the
    // preview ran.
    DPClick(c, 3, false, fb);
    QCOMPARE(c.decimalPointCode, 3);
    QCOMPARE(c.testout1, QStringLiteral(" 1,000"));

    DPClick(c, 0, true, fb); // DP0: no comma
    QCOMPARE(c.decimalPointCode, 4);
    QCOMPARE(c.testout1, QStringLiteral("  1000"));
    QVERIFY(fb.memoLines.isEmpty());
}

void TestFieldRules::limitModeCycle()
{
    // Clicking cycles "gwnorm", "gwinv", "gwno" and back to "gwnorm". The thresholds are swapped
    // on the first and third click but not on the second.
    MeterConfiguration c = windowDefaults();
    c.relaisOn = QStringLiteral(" 2000");
    c.relaisOff = QStringLiteral(" 1000");

    Feedback first;
    // The older line is absent from memoLines afterwards and memoCleared is set, so the click
    // clears the memo before writing its description.
    first.append(QStringLiteral("older line"));
    GrenzwertartClick(c, first);
    QCOMPARE(c.limitMode, LimitMode::Gwinv);
    QCOMPARE(c.relaisOn, QStringLiteral(" 1000"));
    QCOMPARE(c.relaisOff, QStringLiteral(" 2000"));
    QVERIFY(first.memoCleared);
    const QStringList inv{Header, QStringLiteral("  Kontakt ON bei Anzeige <= 1000"),
                          QStringLiteral("  Kontakt OFF bei Anzeige >= 2000")};
    QCOMPARE(first.memoLines, inv);
    QCOMPARE(c.limitPicture, LimitPicture::Gwinv);

    Feedback second;
    GrenzwertartClick(c, second);
    QCOMPARE(c.limitMode, LimitMode::Gwno);
    QCOMPARE(c.relaisOn, QStringLiteral(" 1000"));
    QCOMPARE(c.relaisOff, QStringLiteral(" 2000"));
    QCOMPARE(second.memoLines, QStringList{QStringLiteral("Grenzkontakt deaktiviert!")});
    // Under "gwno" the memo holds only the deactivation line and the contact picture is greyed.
    QCOMPARE(c.contactPicture, ContactPicture::Deactivated);

    Feedback third;
    GrenzwertartClick(c, third);
    QCOMPARE(c.limitMode, LimitMode::Gwnorm);
    QCOMPARE(c.relaisOn, QStringLiteral(" 2000"));
    QCOMPARE(c.relaisOff, QStringLiteral(" 1000"));
    const QStringList norm{Header, QStringLiteral("  Kontakt ON bei Anzeige >= 2000"),
                           QStringLiteral("  Kontakt OFF bei Anzeige <= 1000")};
    QCOMPARE(third.memoLines, norm);
    QCOMPARE(c.limitPicture, LimitPicture::Gwnorm);
    // Back under "gwnorm", test input 20 shows 2000, which reaches ON 2000, so the contact is
    // closed.
    QCOMPARE(c.contactPicture, ContactPicture::Closed);
}

void TestFieldRules::limitModeCycleFormatsWithDecimalComma()
{
    // With code 3 the thresholds appear as display texts: 1500 as "1,500" and -5 as "-0,005".
    MeterConfiguration c = windowDefaults();
    c.decimalPointCode = 3;
    c.relaisOn = QStringLiteral(" 1500");
    c.relaisOff = QStringLiteral("   -5");
    Feedback fb;
    GrenzwertartClick(c, fb);
    QCOMPARE(fb.memoLines.value(1), QStringLiteral("  Kontakt ON bei Anzeige <= -0,005"));
    QCOMPARE(fb.memoLines.value(2), QStringLiteral("  Kontakt OFF bei Anzeige >= 1,500"));
}

void TestFieldRules::limitModeCycleStopsAtBadThreshold()
{
    MeterConfiguration c = windowDefaults();
    c.relaisOn = QStringLiteral(" 2000");
    c.relaisOff = QStringLiteral("  abc");
    c.testout1 = QStringLiteral("  old ");
    Feedback fb;
    // The OFF text "abc" is read after the mode change and the swap, so the click throws
    // ConversionError with those changes already made.
    QVERIFY_THROWS_EXCEPTION(ConversionError, GrenzwertartClick(c, fb));
    // Mode change, swap and the header stay; the preview did not run.
    QCOMPARE(c.limitMode, LimitMode::Gwinv);
    QCOMPARE(c.relaisOn, QStringLiteral("  abc"));
    QCOMPARE(c.relaisOff, QStringLiteral(" 2000"));
    QVERIFY(fb.memoCleared);
    QCOMPARE(fb.memoLines, QStringList{Header});
    QCOMPARE(c.testout1, QStringLiteral("  old "));
}

void TestFieldRules::polarityToggles()
{
    MeterConfiguration c = windowDefaults();
    // Test input -10 gives -1000 with slope 100: "+" polarity shows 0, and switching back to "+ /
    // -" shows -1000.
    c.testin1 = QStringLiteral("  -10");
    Feedback fb;
    polaritaetClick(c, fb);
    QCOMPARE(c.polarity, Polarity::Positive);
    QCOMPARE(c.testout1, QStringLiteral("     0"));
    polaritaetClick(c, fb);
    QCOMPARE(c.polarity, Polarity::Bipolar);
    QCOMPARE(c.testout1, QStringLiteral(" -1000"));
}

QTEST_GUILESS_MAIN(TestFieldRules)
#include "test_field_rules.moc"
