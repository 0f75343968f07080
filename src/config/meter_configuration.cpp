/*
 * Holds the rules of the meter configuration form. Each field or button handler normalises its
 * field text in a MeterConfiguration, sends beeps and messages to a Feedback, and calls
 * RecomputePreview. RecomputePreview derives the scaling line from the two calibration points,
 * then the test display count and its text, the limit and contact pictures, and the threshold
 * order. The field texts themselves, right-aligned by alignField, are the state carried between
 * calls.
 */
#include "config/meter_configuration.h"

#include "config/number_syntax.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// selectRangeIndex indexes this array, and ApplyDeviceType matches a type by its item text. Index
// 1, for example, is "20 mA", with input maximum 20 and unit "mA ".
const std::array<DeviceType, 6> DeviceTypes = {{
    {"10 mA", 10, "mA "},
    {"20 mA", 20, "mA "},
    {"100 mA", 100, "mA "},
    {"1 V", 1, "V "},
    {"10 V", 10, "V "},
    {"50 V", 50, "V "},
}};

namespace {

QString inputError()
{
    return QCoreApplication::translate("MeterConfiguration", "Eingabefehler");
}

QString outOfRange()
{
    return QCoreApplication::translate("MeterConfiguration", "Wert war außerhalb des gültigen Bereichs!");
}

QString pointsMustDiffer()
{
    return QCoreApplication::translate("MeterConfiguration", "die Eingangswerte müssen unterschiedlich sein!");
}

// Lowest display count the display-point fields can hold (four digits and a sign).
constexpr qint32 DisplayFieldMinimum = -9999;

// Steps 1 to 3 of the analog input rules: parse with fallback, clamp to the
// device range.
double analogInput(const QString& text, double inputMaximum, Feedback& fb)
{
    // With inputMaximum 20, "25" gives 20 with a beep and a range message, and "-25" gives -20.
    // "abc" gives 0 with an input error but no beep.
    double v = 0;
    if (const auto parsed = parseReal(text)) {
        v = *parsed;
    } else {
        fb.append(inputError());
    }
    if (v > inputMaximum) {
        fb.beep();
        v = inputMaximum;
        fb.append(outOfRange());
    }
    if (v < -inputMaximum) {
        fb.beep();
        v = -inputMaximum;
        fb.append(outOfRange());
    }
    return v;
}

// Step 1 of the display-count rules: the text as a rounded real, 0 with a
// message when it is no number. Values whose rounding leaves the 32-bit
// range saturate there; the callers clamp them further.
qint32 displayCount(const QString& text, Feedback& fb)
{
    if (const auto parsed = parseReal(text))
        return roundSaturated32(*parsed);
    fb.append(inputError());
    return 0;
}

void skalinExit(MeterConfiguration& c, QString MeterConfiguration::*field, QString MeterConfiguration::*other,
                Feedback& fb)
{
    // The value is compared against the other point in the canonical form the field will store.
    // Equal points are not allowed, since they give a zero span. On a clash this point moves to 0,
    // or to the input maximum if it already was 0. For example, with both points at 4 this one
    // becomes 0.
    double v = analogInput(c.*field, c.inputMaximum, fb);
    const double canonical = toReal(canonicalReal(v));
    if (canonical == toReal(c.*other)) {
        fb.beep();
        fb.append(pointsMustDiffer());
        v = (v == 0) ? c.inputMaximum : 0.0;
    }
    c.*field = alignField(canonicalReal(v));
    RecomputePreview(c, fb);
}

void skaloutExit(MeterConfiguration& c, QString MeterConfiguration::*field, Feedback& fb)
{
    // Only the upper bound is DisplayMaximum. Counts down to -9999 are kept whatever
    // DisplayMinimum is, and RecomputePreview warns about the ones below it.
    qint32 n = displayCount(c.*field, fb);
    if (n > DisplayMaximum)
        n = DisplayMaximum;
    // The field holds four digits and a sign: a lower count would lose its
    // sign to the alignment.
    if (n < DisplayFieldMinimum)
        n = DisplayFieldMinimum;
    c.*field = alignField(canonicalInteger(n));
    RecomputePreview(c, fb);
}

void relaisExit(MeterConfiguration& c, QString MeterConfiguration::*field, QString MeterConfiguration::*other,
                bool isOn, Feedback& fb)
{
    // A threshold that breaks the order its mode needs is not refused; instead the other threshold
    // is moved to the same value. For example, in gwnorm with OFF at 700, entering ON 600 sets
    // both to 600.
    qint32 n = displayCount(c.*field, fb);
    n = std::clamp(n, DisplayMinimum, DisplayMaximum);
    const bool norm = c.limitMode == LimitMode::Gwnorm;
    if (c.limitMode != LimitMode::Gwno) {
        const qint32 m = roundSaturated32(toReal(c.*other));
        // ON above OFF in "gwnorm", ON below OFF in "gwinv".
        const bool onMustBeHigher = norm;
        const bool broken = (isOn == onMustBeHigher) ? n < m : n > m;
        if (broken)
            c.*other = alignField(canonicalInteger(n));
    }
    c.*field = alignField(canonicalInteger(n));
    RecomputePreview(c, fb);
}

// Gives the threshold as the display shows it, with the current decimal comma, for the messages
// below.
QString thresholdText(const QString& text, int code)
{
    return FormatDisplayText(roundSaturated32(toReal(text)), code);
}

QString plainDigits(qint64 n)
{
    return QString::number(n < 0 ? -n : n);
}

// Step 1 of the preview: the scaling line through the two points. Returns
// false where it fails; what it assigned before stays assigned.
bool computeScalingLine(MeterConfiguration& c)
{
    // Computes the line through (in1, out1) and (in2, out2). Points (4, 0) and (20, 1000) give a
    // slope of 1000/16 = 62.5 and an offset of (0*20 - 1000*4)/16 = -250. With inputMaximum 20,
    // that gives 20*62.5 - 250 = 1000 at the maximum.
    const auto d2 = parseInteger(c.skalout2);
    const auto d1 = parseInteger(c.skalout1);
    if (!d2 || !d1)
        return false;
    c.slope = double(*d2) - double(*d1);

    const auto in2 = parseReal(c.skalin2);
    const auto in1 = parseReal(c.skalin1);
    if (!in2 || !in1)
        return false;
    const double span = *in2 - *in1;
    if (span == 0)
        return false;
    c.slope = c.slope / span;

    // Rounded to the nearest integer; no value when that leaves 32 bits.
    auto round32 = [](double value) -> std::optional<qint32> {
        const auto rounded = roundHalfEven(value);
        if (!rounded || *rounded < std::numeric_limits<qint32>::min() || *rounded > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return qint32(*rounded);
    };

    const double offset = (double(*d1) * *in2 - double(*d2) * *in1) / span;
    const auto atZero = round32(offset);
    if (!atZero)
        return false;
    c.displayAtZero = *atZero;

    // Uses the already rounded displayAtZero, not the exact offset.
    const auto atMaximum = round32(c.inputMaximum * c.slope + c.displayAtZero);
    if (!atMaximum)
        return false;
    c.displayAtMaximum = *atMaximum;
    return true;
}

} // namespace

QString MeterConfiguration::selectRangeText() const
{
    // An index outside DeviceTypes gives an empty text, which matches no type in ApplyDeviceType.
    if (selectRangeIndex < 0 || selectRangeIndex >= int(DeviceTypes.size()))
        return QString();
    return QString::fromLatin1(DeviceTypes[size_t(selectRangeIndex)].itemText);
}

int decimalCodeOfButton(int buttonNumber)
{
    if (buttonNumber < 0 || buttonNumber > 4)
        return -1;
    // Button 0 is code 4, and buttons 1..4 are codes 3..0; button 1, for example, is code 3.
    // decimalButtonOfCode inverts this mapping, and both return -1 for input outside 0..4.
    return buttonNumber == 0 ? 4 : 4 - buttonNumber;
}

int decimalButtonOfCode(int code)
{
    if (code < 0 || code > 4)
        return -1;
    return code == 4 ? 0 : 4 - code;
}

QString limitModeText(LimitMode mode)
{
    switch (mode) {
    case LimitMode::Gwinv:
        return QStringLiteral("gwinv");
    case LimitMode::Gwno:
        return QStringLiteral("gwno");
    case LimitMode::Gwnorm:
        break;
    }
    return QStringLiteral("gwnorm");
}

QString polarityText(Polarity polarity)
{
    return polarity == Polarity::Positive ? QStringLiteral("+") : QStringLiteral("+ / -");
}

LimitMode limitModeOfText(const QString& text)
{
    // Any text other than "gwinv" or "gwno" gives Gwnorm, including an empty or damaged one.
    for (LimitMode mode : {LimitMode::Gwinv, LimitMode::Gwno})
        if (text == limitModeText(mode))
            return mode;
    return LimitMode::Gwnorm;
}

Polarity polarityOfText(const QString& text)
{
    return text == polarityText(Polarity::Positive) ? Polarity::Positive : Polarity::Bipolar;
}

LimitPicture limitPictureOf(LimitMode limitMode)
{
    switch (limitMode) {
    case LimitMode::Gwinv:
        return LimitPicture::Gwinv;
    case LimitMode::Gwno:
        return LimitPicture::Gwno;
    case LimitMode::Gwnorm:
        break;
    }
    return LimitPicture::Gwnorm;
}

// Right-aligns text in a field of the given number of positions. Shorter text is padded with
// spaces on the left. Longer text keeps only its last characters, so "12345" in 4 positions gives
// "2345".
QString alignField(const QString& text, int positions)
{
    if (positions < 0)
        positions = 0;
    if (text.size() > positions)
        return text.right(positions);
    return QString(positions - text.size(), QLatin1Char(' ')) + text;
}

// Code 4 gives plain digits. Codes 1..3 pad to code + 1 digits and put the comma before the last
// code digits, and code 0 appends a comma. For example, -5 with code 2 gives "005", then "0,05",
// then "-0,05". 1234 with code 0 gives "1234,".
QString FormatDisplayText(qint64 count, int code)
{
    // Magnitude without overflow, also for the lowest 64-bit value.
    const quint64 magnitude = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    QString s = QString::number(magnitude);
    if (code != 4) {
        // Codes beyond 4 only pad with zeros; the padding is bounded so that a
        // code from a damaged file cannot blow up the text.
        constexpr int MaxPaddedLength = 24;
        const qsizetype wanted = qsizetype(std::min(code, MaxPaddedLength - 1)) + 1;
        if (s.size() < wanted)
            s.prepend(QString(wanted - s.size(), QLatin1Char('0')));
    }
    switch (code) {
    case 0:
        s.append(QLatin1Char(','));
        break;
    case 1:
    case 2:
    case 3:
        s.insert(s.size() - code, QLatin1Char(','));
        break;
    default:
        break;
    }
    if (count < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

void ApplyDeviceType(MeterConfiguration& c)
{
    const QString text = c.selectRangeText();
    for (const DeviceType& type : DeviceTypes) {
        if (text == QLatin1String(type.itemText)) {
            c.inputMaximum = type.inputMaximum;
            c.unitText = QString::fromLatin1(type.unitText);
            break;
        }
    }
    // skalin2 is always set to inputMaximum. When no type matched, inputMaximum keeps its previous
    // value.
    c.skalin2 = alignField(canonicalReal(c.inputMaximum));
}

void SelectRangeChange(MeterConfiguration& c, int index, Feedback& fb)
{
    c.selectRangeIndex = index;
    ApplyDeviceType(c);
    RecomputePreview(c, fb);
    fb.append(QCoreApplication::translate("MeterConfiguration", "Hinweis:"));
    fb.append(QCoreApplication::translate(
        "MeterConfiguration", "die Geräte-Typ-Angabe hat keinen Einfluß auf die Gerätefunktion sondern ist nur eine "
                              "Hilfsgröße für die Parametereingabe!"));
}

void DPClick(MeterConfiguration& c, int buttonNumber, bool selected, Feedback& fb)
{
    const int code = decimalCodeOfButton(buttonNumber);
    // A deselected button or a number outside 0..4 leaves the code as it was, but the preview is
    // still recomputed.
    if (selected && code >= 0) {
        c.decimalPointCode = code;
        c.checkedDecimalButton = code;
    }
    RecomputePreview(c, fb);
}

void Skalin1Exit(MeterConfiguration& c, Feedback& fb)
{
    skalinExit(c, &MeterConfiguration::skalin1, &MeterConfiguration::skalin2, fb);
}

void Skalin2Exit(MeterConfiguration& c, Feedback& fb)
{
    skalinExit(c, &MeterConfiguration::skalin2, &MeterConfiguration::skalin1, fb);
}

void Testin1Exit(MeterConfiguration& c, Feedback& fb)
{
    const double v = analogInput(c.testin1, c.inputMaximum, fb);
    c.testin1 = alignField(canonicalReal(v));
    RecomputePreview(c, fb);
}

void Skalout1Exit(MeterConfiguration& c, Feedback& fb)
{
    skaloutExit(c, &MeterConfiguration::skalout1, fb);
}

void Skalout2Exit(MeterConfiguration& c, Feedback& fb)
{
    skaloutExit(c, &MeterConfiguration::skalout2, fb);
}

void RelaisOnExit(MeterConfiguration& c, Feedback& fb)
{
    relaisExit(c, &MeterConfiguration::relaisOn, &MeterConfiguration::relaisOff, true, fb);
}

void RelaisOffExit(MeterConfiguration& c, Feedback& fb)
{
    relaisExit(c, &MeterConfiguration::relaisOff, &MeterConfiguration::relaisOn, false, fb);
}

void GrenzwertartClick(MeterConfiguration& c, Feedback& fb)
{
    // Cycles from gwnorm to gwinv to gwno and back to gwnorm. For example, ON 800 and OFF 700 in
    // gwnorm become ON 700 and OFF 800 in gwinv. Leaving gwno swaps that pair back.
    fb.clearMemo();
    // Entering "gwinv" or "gwnorm" swaps the thresholds, which carries their
    // order over, and reports the new behaviour.
    const auto swapAndReport = [&c, &fb](const char* onRelation, const char* offRelation) {
        std::swap(c.relaisOn, c.relaisOff);
        fb.append(QCoreApplication::translate("MeterConfiguration", "gewähltes Verhalten des Grenzkontaktes:"));
        fb.append(QCoreApplication::translate("MeterConfiguration", "  Kontakt ON bei Anzeige ")
                  + QLatin1String(onRelation) + QLatin1Char(' ') + thresholdText(c.relaisOn, c.decimalPointCode));
        fb.append(QCoreApplication::translate("MeterConfiguration", "  Kontakt OFF bei Anzeige ")
                  + QLatin1String(offRelation) + QLatin1Char(' ') + thresholdText(c.relaisOff, c.decimalPointCode));
    };
    switch (c.limitMode) {
    case LimitMode::Gwnorm:
        c.limitMode = LimitMode::Gwinv;
        swapAndReport("<=", ">=");
        break;
    case LimitMode::Gwinv:
        c.limitMode = LimitMode::Gwno;
        fb.append(QCoreApplication::translate("MeterConfiguration", "Grenzkontakt deaktiviert!"));
        break;
    case LimitMode::Gwno:
        c.limitMode = LimitMode::Gwnorm;
        swapAndReport(">=", "<=");
        break;
    }
    RecomputePreview(c, fb);
}

void polaritaetClick(MeterConfiguration& c, Feedback& fb)
{
    c.polarity = c.polarity == Polarity::Bipolar ? Polarity::Positive : Polarity::Bipolar;
    RecomputePreview(c, fb);
}

PreviewFacts RecomputePreview(MeterConfiguration& c, Feedback& fb)
{
    // A failed scaling line leaves slope, displayAtZero and displayAtMaximum as far as they got,
    // and steps 2 to 9 still run with those values.
    PreviewFacts facts;
    // 1. Scaling line, guarded: a failure skips the rest of this step only.
    facts.scalingLine = computeScalingLine(c);
    // Storing the flag now means fb.preview carries the scaling result even when no warning
    // follows; step 4 stores it again with the warning flag.
    fb.preview = facts;
    if (!facts.scalingLine)
        fb.append(QCoreApplication::translate("MeterConfiguration", "keine Berechnung möglich"));

    // 2. Test display; beyond the 32-bit range it saturates, a NaN gives 0.
    const double x = toReal(c.testin1) * c.slope + c.displayAtZero;
    // With slope 62.5 and displayAtZero -250, test input 12 gives 500. Test input 2 gives -125,
    // which step 5 turns into 0 in positive polarity.
    c.testDisplayValue = roundSaturated32(x);

    // 3. Upper clamp.
    if (c.testDisplayValue > DisplayMaximum)
        c.testDisplayValue = DisplayMaximum;

    // 4. Warning about counts the display shows without minus sign.
    if (c.testDisplayValue < DisplayMinimum || toInteger(c.skalout1) < DisplayMinimum
        || toInteger(c.skalout2) < DisplayMinimum) {
        // The check comes before step 5, so a negative test count still warns even when it is
        // shown as 0. The scaling outputs are checked as well, since they can hold counts down to
        // -9999.
        facts.beyondDisplayMinimum = true;
        fb.preview = facts;
        fb.beep();
        fb.append(QCoreApplication::translate(
            "MeterConfiguration",
            "!!!WARNUNG!!! Werte negativer als -1999 werden am Gerät baurtbedingt ohne MINUS angezeigt !!!"));
    }

    // 5. Polarity.
    if (c.polarity == Polarity::Positive && c.testDisplayValue < 0)
        c.testDisplayValue = 0;

    // 6. Plain digits first.
    c.testout1 = alignField(plainDigits(c.testDisplayValue), OutputFieldPositions);

    // 7. Pictures, against the ON threshold as it stands.
    c.limitPicture = limitPictureOf(c.limitMode);
    // In gwnorm with ON at 800, a count of 800 closes the contact and 799 leaves it open. In
    // gwinv, 800 closes it and 801 opens it.
    switch (c.limitMode) {
    case LimitMode::Gwnorm:
        c.contactPicture = c.testDisplayValue >= toReal(c.relaisOn) ? ContactPicture::Closed : ContactPicture::Open;
        break;
    case LimitMode::Gwinv:
        c.contactPicture = c.testDisplayValue <= toReal(c.relaisOn) ? ContactPicture::Closed : ContactPicture::Open;
        break;
    case LimitMode::Gwno:
        c.contactPicture = ContactPicture::Deactivated;
        break;
    }

    // 8. Threshold order repair.
    if (c.limitMode != LimitMode::Gwno) {
        const double on = toReal(c.relaisOn);
        const double off = toReal(c.relaisOff);
        // For example, gwnorm with ON at 700 and OFF at 800 becomes ON 800 and OFF 700. Equal
        // thresholds stay as they are.
        if (c.limitMode == LimitMode::Gwnorm ? on < off : on > off)
            std::swap(c.relaisOn, c.relaisOff);
    }

    // 9. The display with its decimal comma.
    c.testout1 = alignField(FormatDisplayText(c.testDisplayValue, c.decimalPointCode), OutputFieldPositions);
    return facts;
}
