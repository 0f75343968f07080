// The field texts through every rule of the configuration and the preview,
// with a comma and with a point as the decimal separator.
//
// Input, line by line:
//   0  the rules to run, one character each (the byte modulo 16):
//        p polaritaetClick   a Skalin1Exit   b Skalin2Exit   c Skalout1Exit
//        d Skalout2Exit      e RelaisOnExit  f RelaisOffExit g GrenzwertartClick
//        h Testin1Exit       i RecomputePreview              j SelectRangeChange
//        k l m n o  DPClick on DP0 .. DP4
//   1  settings, one character each: decimal separator ('.' a point, else a
//      comma), device type ('0'..'5', other characters give odd indices),
//      decimal point code (the character minus '0'), limit mode (n gwnorm,
//      i gwinv, o gwno, N "GWNORM", other ""), polarity ('+' or "+ / -")
//   2..8  the texts of Skalin1, Skalout1, Skalin2, Skalout2, Testin1,
//      RelaisOn, RelaisOff (UTF-8), as a settings file or a device read
//      may leave them
//
// Properties, besides no crash and no undefined behaviour:
// - a rule either finishes or stops with a ConversionError that has a message;
// - a field an exit rule leaves holds exactly its five positions; display
//   points leave as integers in -9999..9999, thresholds in -1999..9999, and
//   leaving such a field a second time changes nothing;
// - every rule that finishes has run the preview to its end: Testout1 holds
//   six positions with the formatted display, the display is at most 9999 (and
//   not negative with polarity "+"), the thresholds are in the mode's order
//   and the pictures match the mode;
// - the scaling line fails ("keine Berechnung möglich") exactly when an
//   independent computation says it must, among others when a display value
//   leaves the 32-bit range; otherwise DisplayAtZero and DisplayAtMaximum are
//   the rounded values, never wrapped or saturated;
// - number syntax: an integer text reads as the same real; the canonical text
//   of a real reads back and is stable; |round(v) - v| <= 0.5.
#include "fuzz_input.h"

#include "config/meter_configuration.h"
#include "config/number_syntax.h"

#include <cmath>
#include <limits>

namespace {

const QString NoCalculation = QString::fromUtf8("keine Berechnung möglich");

QString describe(const MeterConfiguration& c)
{
    return QStringLiteral("[%1|%2|%3|%4|%5|%6|%7] max %8 code %9 mode '%10' pol '%11' test %12 out '%13'")
        .arg(c.skalin1, c.skalout1, c.skalin2, c.skalout2, c.testin1, c.relaisOn, c.relaisOff)
        .arg(c.inputMaximum)
        .arg(c.decimalPointCode)
        .arg(limitModeText(c.limitMode), polarityText(c.polarity))
        .arg(c.testDisplayValue)
        .arg(c.testout1);
}

void checkNumberSyntax(const QString& text)
{
    const std::optional<qint32> n = parseInteger(text);
    const std::optional<double> v = parseReal(text);
    if (n) {
        FUZZ_CHECK(v && *v == double(*n), text);
        FUZZ_CHECK(parseInteger(canonicalInteger(*n)) == n, text);
    }
    if (!v)
        return;
    FUZZ_CHECK(std::isfinite(*v), text);
    if (const auto r = roundHalfEven(*v))
        FUZZ_CHECK(std::fabs(double(*r) - *v) <= 0.5, text);
    // Fifteen significant digits can round the largest doubles beyond the
    // range; the number syntax leaves those to the implementer.
    if (std::fabs(*v) >= 1e308)
        return;
    const QString canonical = canonicalReal(*v);
    const std::optional<double> back = parseReal(canonical);
    FUZZ_CHECK(back.has_value(), text + QStringLiteral(" -> ") + canonical);
    FUZZ_CHECK(canonicalReal(*back) == canonical, text + QStringLiteral(" -> ") + canonical);
}

// Step 1 of the preview, computed independently in 64 bits: whether it must
// succeed and, when it does, the two display values.
struct ScalingLine {
    bool ok = false;
    qint64 atZero = 0;
    qint64 atMaximum = 0;
};

ScalingLine expectedScalingLine(const MeterConfiguration& c)
{
    ScalingLine s;
    const auto d2 = parseInteger(c.skalout2);
    const auto d1 = parseInteger(c.skalout1);
    const auto in2 = parseReal(c.skalin2);
    const auto in1 = parseReal(c.skalin1);
    if (!d2 || !d1 || !in2 || !in1 || *in2 - *in1 == 0)
        return s;
    const double span = *in2 - *in1;
    const double slope = (double(*d2) - double(*d1)) / span;
    const auto atZero = roundHalfEven((double(*d1) * *in2 - double(*d2) * *in1) / span);
    auto fits32 = [](const std::optional<qint64>& v) {
        return v && *v >= std::numeric_limits<qint32>::min() && *v <= std::numeric_limits<qint32>::max();
    };
    if (!fits32(atZero))
        return s;
    const auto atMaximum = roundHalfEven(c.inputMaximum * slope + double(*atZero));
    if (!fits32(atMaximum))
        return s;
    s.ok = true;
    s.atZero = *atZero;
    s.atMaximum = *atMaximum;
    return s;
}

// What every rule leaves once its preview has run to the end.
void checkPreviewRan(const MeterConfiguration& c, const Feedback& fb, const ScalingLine& expected)
{
    FUZZ_CHECK(c.testout1.size() == OutputFieldPositions, describe(c));
    FUZZ_CHECK(c.testout1
                   == alignField(FormatDisplayText(c.testDisplayValue, c.decimalPointCode), OutputFieldPositions),
               describe(c));
    FUZZ_CHECK(c.testDisplayValue <= 9999, describe(c));
    if (c.polarity == Polarity::Positive)
        FUZZ_CHECK(c.testDisplayValue >= 0, describe(c));

    const bool failed = fb.memoLines.contains(NoCalculation);
    FUZZ_CHECK(failed == !expected.ok, describe(c));
    if (expected.ok) {
        FUZZ_CHECK(c.displayAtZero == expected.atZero, describe(c));
        FUZZ_CHECK(c.displayAtMaximum == expected.atMaximum, describe(c));
    }

    if (c.limitMode == LimitMode::Gwnorm || c.limitMode == LimitMode::Gwinv) {
        const bool norm = c.limitMode == LimitMode::Gwnorm;
        FUZZ_CHECK(c.limitPicture == (norm ? LimitPicture::Gwnorm : LimitPicture::Gwinv), describe(c));
        FUZZ_CHECK(c.contactPicture != ContactPicture::Deactivated, describe(c));
        const double on = toReal(c.relaisOn); // parsed by the repair step already
        const double off = toReal(c.relaisOff);
        FUZZ_CHECK(norm ? on >= off : on <= off, describe(c));
    } else if (c.limitMode == LimitMode::Gwno) {
        FUZZ_CHECK(c.limitPicture == LimitPicture::Gwno, describe(c));
        FUZZ_CHECK(c.contactPicture == ContactPicture::Deactivated, describe(c));
    }
}

using Rule = void (*)(MeterConfiguration&, Feedback&);

void checkIntegerField(const QString& text, qint32 low, const MeterConfiguration& c)
{
    FUZZ_CHECK(text.size() == FieldPositions, describe(c));
    const std::optional<qint32> n = parseInteger(text);
    FUZZ_CHECK(n && *n >= low && *n <= 9999, describe(c));
}

// Leaving a display point or threshold field again changes nothing.
void checkStable(const MeterConfiguration& after, Rule rule, QString MeterConfiguration::*field)
{
    MeterConfiguration again = after;
    Feedback fb;
    try {
        rule(again, fb);
    } catch (const ConversionError& e) {
        FUZZ_CHECK(false, QStringLiteral("second exit threw: ") + e.message() + QLatin1Char(' ') + describe(after));
    }
    FUZZ_CHECK(again.*field == after.*field, describe(after) + QStringLiteral(" / ") + describe(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Lines in(data, size);
    fuzz::selectSeparator(in.byteAt(1, 0, ','));

    MeterConfiguration c;
    const int range = in.byteAt(1, 1, '1') - '0';
    c.selectRangeIndex = range;
    ApplyDeviceType(c); // sets InputMaximum for a known type, 0 otherwise
    c.decimalPointCode = in.byteAt(1, 2, '4') - '0';
    c.limitMode = fuzz::limitModeOf(in.byteAt(1, 3, 'n'));
    c.polarity = fuzz::polarityOf(in.byteAt(1, 4, '-'));

    QString MeterConfiguration::*const fields[] = {&MeterConfiguration::skalin1,  &MeterConfiguration::skalout1,
                                                   &MeterConfiguration::skalin2,  &MeterConfiguration::skalout2,
                                                   &MeterConfiguration::testin1,  &MeterConfiguration::relaisOn,
                                                   &MeterConfiguration::relaisOff};
    for (int i = 0; i < 7; ++i) {
        c.*fields[i] = in.text(2 + i, c.*fields[i]);
        checkNumberSyntax(c.*fields[i]);
    }

    const QByteArray ops = in.raw(0).left(32);
    for (const char op : ops) {
        const int code = uint8_t(op) % 16;
        Feedback fb;
        try {
            switch (code) {
            case 0:
                polaritaetClick(c, fb);
                break;
            case 1:
                Skalin1Exit(c, fb);
                break;
            case 2:
                Skalin2Exit(c, fb);
                break;
            case 3:
                Skalout1Exit(c, fb);
                break;
            case 4:
                Skalout2Exit(c, fb);
                break;
            case 5:
                RelaisOnExit(c, fb);
                break;
            case 6:
                RelaisOffExit(c, fb);
                break;
            case 7:
                GrenzwertartClick(c, fb);
                break;
            case 8:
                Testin1Exit(c, fb);
                break;
            case 9:
                RecomputePreview(c, fb);
                break;
            case 10:
                SelectRangeChange(c, range, fb);
                break;
            default:
                DPClick(c, code - 11, true, fb);
                break;
            }
        } catch (const ConversionError& e) {
            // The window shows the message and goes on with what the rule left.
            FUZZ_CHECK(!e.message().isEmpty(), describe(c));
            continue;
        }
        FUZZ_CHECK(fb.beeps >= 0 && fb.memoLines.size() <= 8, describe(c));

        switch (code) {
        case 1:
            FUZZ_CHECK(c.skalin1.size() == FieldPositions, describe(c));
            break;
        case 2:
            FUZZ_CHECK(c.skalin2.size() == FieldPositions, describe(c));
            break;
        case 8:
            FUZZ_CHECK(c.testin1.size() == FieldPositions, describe(c));
            break;
        case 3:
            checkIntegerField(c.skalout1, -9999, c);
            checkStable(c, Skalout1Exit, &MeterConfiguration::skalout1);
            break;
        case 4:
            checkIntegerField(c.skalout2, -9999, c);
            checkStable(c, Skalout2Exit, &MeterConfiguration::skalout2);
            break;
        case 5:
        case 6:
            // The preview may have exchanged the two; both are the rule's
            // canonical texts unless the mode keeps the other one untouched.
            if (c.limitMode == LimitMode::Gwnorm || c.limitMode == LimitMode::Gwinv) {
                const QString& left = code == 5 ? c.relaisOn : c.relaisOff;
                const QString& other = code == 5 ? c.relaisOff : c.relaisOn;
                if (left.size() == FieldPositions && parseInteger(left))
                    checkIntegerField(left, -1999, c);
                else
                    checkIntegerField(other, -1999, c);
            } else {
                checkIntegerField(code == 5 ? c.relaisOn : c.relaisOff, -1999, c);
                checkStable(c, code == 5 ? RelaisOnExit : RelaisOffExit,
                            code == 5 ? &MeterConfiguration::relaisOn : &MeterConfiguration::relaisOff);
            }
            break;
        default:
            break;
        }
        checkPreviewRan(c, fb, expectedScalingLine(c));
    }
    resetDecimalSeparator();
    return 0;
}
