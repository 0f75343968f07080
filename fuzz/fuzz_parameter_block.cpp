// The parameter block through encoding, both calibration readings and
// decoding.
//
// Input, line by line:
//   0  settings, one character each: decimal separator ('.' a point, else a
//      comma), decimal point code (the character minus '0'), limit mode (n
//      gwnorm, i gwinv, o gwno, N "GWNORM", other ""), polarity ('+' or
//      "+ / -")
//   1, 2  DisplayAtZero and DisplayAtMaximum as the preview left them
//      (decimal; the low 32 bits count)
//   3, 4  the offset and the gain reading typed in (decimal, 64 bits); a line
//      that is no number skips that calibration step
//   5..10  the texts of Skalin1, Skalin2, Skalout1, Skalout2, RelaisOn,
//      RelaisOff (UTF-8)
//   11  the sixteen words the block held before (a meter's read), hexadecimal,
//      separated by blanks
//
// Properties, besides no crash and no undefined behaviour:
// - the offset step puts the reading's low 16 bits into OffsetWord; the gain
//   step keeps the full gain value (1 for a reading of 0, within +-16384001)
//   and its low 16 bits in GainWord;
// - encoding either finishes or stops with a ConversionError only when a
//   threshold text is not an integer; it never touches words 0, 2 and 8 (the
//   gain step alone sets 0 and 2); the flags, the decimal point word, the
//   stored thresholds, ConfiguredWord and the words of "gwno" are as defined;
//   ScaleWord lies in -32766..32767;
// - decoding any sixteen words never fails on the texts it writes itself;
// - decode(encode(x)) gives back the decimal point code, the polarity, the
//   limit mode (gwno whenever LimitOnWord is 5000) and every threshold whose
//   stored form and text fit;
// - encode(decode(w)) gives back the words decoding reads: the low byte of
//   word 5, bits 7 and 6 of word 4 (bit 6 unless word 6 is 5000) and words
//   9..14 whenever their text fits the field's five positions (13 and 14
//   as a pair: the preview that decoding runs may exchange the thresholds).
#include "fuzz_input.h"

#include "config/meter_configuration.h"
#include "config/number_syntax.h"
#include "programming/device_parameter_block.h"

#include <cmath>

namespace {

QString words(const ParameterWords& w)
{
    QString out;
    for (quint16 v : w)
        out += QString::number(v, 16) + QLatin1Char(' ');
    return out;
}

quint16 low16(qint64 v)
{
    return quint16(quint64(v) & 0xFFFFu);
}

ParameterWords wordsOf(const QByteArray& line)
{
    ParameterWords w{};
    const QList<QByteArray> parts = line.simplified().split(' ');
    for (int i = 0; i < 16 && i < parts.size(); ++i)
        w[size_t(i)] = quint16(parts.at(i).toUInt(nullptr, 16));
    return w;
}

// Decodes words into a window whose preview can run (device type "20 mA",
// test input 20); the texts decoding writes always parse.
MeterConfiguration decoded(const ParameterWords& w)
{
    MeterConfiguration c;
    c.selectRangeIndex = 1;
    ApplyDeviceType(c);
    Feedback fb;
    try {
        DecodeParameterBlock(w, c, fb);
    } catch (const ConversionError& e) {
        FUZZ_CHECK(false, QStringLiteral("decoding threw: ") + e.message() + QStringLiteral(" for ") + words(w));
    }
    return c;
}

// The text decoding writes for a stored input point.
QString inputText(quint16 word)
{
    return canonicalReal((double(word) - 10000.0) / 100.0);
}

QString integerText(quint16 word)
{
    return canonicalInteger(qint64(word) - 10000);
}

// Encodes what decoding wrote and compares the words decoding reads.
void checkWordsComeBack(const ParameterWords& w, const MeterConfiguration& c, const DeviceParameterBlock& calibration)
{
    DeviceParameterBlock again = calibration;
    try {
        again.EncodeParameterBlock(c);
    } catch (const ConversionError& e) {
        FUZZ_CHECK(false,
                   QStringLiteral("encoding a decoded block threw: ") + e.message() + QLatin1Char(' ') + words(w));
    }
    const ParameterWords& e = again.words;
    auto detail = [&] { return words(w) + QStringLiteral("-> ") + words(e); };
    FUZZ_CHECK(e[DecimalPointWord] == (w[DecimalPointWord] & 0xFF), detail());
    FUZZ_CHECK((e[ModeFlagsWord] & BipolarFlag) == (w[ModeFlagsWord] & BipolarFlag), detail());
    if (w[LimitOnWord] != LimitOnWordDeactivated)
        FUZZ_CHECK((e[ModeFlagsWord] & InvertedContactFlag) == (w[ModeFlagsWord] & InvertedContactFlag), detail());
    else
        FUZZ_CHECK(e[LimitOnWord] == LimitOnWordDeactivated && e[LimitOffWord] == LimitOffWordDeactivated, detail());
    for (int i : {int(StoredInput1Word), int(StoredInput2Word)})
        if (inputText(w[size_t(i)]).size() <= FieldPositions)
            FUZZ_CHECK(e[size_t(i)] == w[size_t(i)], detail() + QStringLiteral(" word ") + QString::number(i));
    for (int i : {int(StoredDisplay1Word), int(StoredDisplay2Word)})
        if (integerText(w[size_t(i)]).size() <= FieldPositions)
            FUZZ_CHECK(e[size_t(i)] == w[size_t(i)], detail() + QStringLiteral(" word ") + QString::number(i));
    // The preview that decoding runs may exchange the two thresholds.
    for (int i : {int(StoredLimitOnWord), int(StoredLimitOffWord)})
        if (integerText(w[size_t(i)]).size() <= FieldPositions)
            FUZZ_CHECK(e[StoredLimitOnWord] == w[size_t(i)] || e[StoredLimitOffWord] == w[size_t(i)],
                       detail() + QStringLiteral(" word ") + QString::number(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Lines in(data, size);
    fuzz::selectSeparator(in.byteAt(0, 0, ','));

    MeterConfiguration c;
    c.decimalPointCode = in.byteAt(0, 1, '4') - '0';
    c.limitMode = fuzz::limitModeOf(in.byteAt(0, 2, 'n'));
    c.polarity = fuzz::polarityOf(in.byteAt(0, 3, '-'));
    c.displayAtZero = qint32(quint32(quint64(in.integer(1).value_or(0))));
    c.displayAtMaximum = qint32(quint32(quint64(in.integer(2).value_or(2000))));
    c.skalin1 = in.text(5, c.skalin1);
    c.skalin2 = in.text(6, c.skalin2);
    c.skalout1 = in.text(7, c.skalout1);
    c.skalout2 = in.text(8, c.skalout2);
    c.relaisOn = in.text(9, c.relaisOn);
    c.relaisOff = in.text(10, c.relaisOff);
    const ParameterWords before = wordsOf(in.raw(11));

    DeviceParameterBlock block;
    block.words = before;
    const std::optional<qint64> offset = in.integer(3);
    const std::optional<qint64> gain = in.integer(4);
    auto describe = [&] {
        return words(before) + QStringLiteral(" on '") + c.relaisOn + QStringLiteral("' off '") + c.relaisOff
               + QStringLiteral("' -> ") + words(block.words);
    };

    if (offset) {
        block.ApplyOffsetReading(*offset);
        FUZZ_CHECK(block.LastOffsetReading == low16(*offset) && block[OffsetWord] == low16(*offset), describe());
    }
    const ParameterWords calibrated = block.words;
    try {
        if (gain)
            block.ApplyGainReading(*gain, c);
        else
            block.EncodeParameterBlock(c);
    } catch (const ConversionError& e) {
        FUZZ_CHECK(!e.message().isEmpty(), describe());
        FUZZ_CHECK(!parseInteger(c.relaisOn) || !parseInteger(c.relaisOff), describe());
        FUZZ_CHECK(block[ReservedWord] == before[ReservedWord], describe());
        return 0;
    }
    const ParameterWords& w = block.words;

    // Calibration.
    if (gain) {
        FUZZ_CHECK(block.LastGain == GainFromReading(*gain), describe());
        FUZZ_CHECK(*gain != 0 || block.LastGain == 1, describe());
        FUZZ_CHECK(block.LastGain >= -16384001 && block.LastGain <= 16384001, describe());
        FUZZ_CHECK(w[GainWord] == low16(block.LastGain), describe());
        FUZZ_CHECK(w[OffsetWord] == block.LastOffsetReading, describe());
    } else {
        FUZZ_CHECK(w[OffsetWord] == calibrated[OffsetWord] && w[GainWord] == calibrated[GainWord], describe());
    }
    FUZZ_CHECK(w[ReservedWord] == before[ReservedWord], describe());

    // Words computed from the configuration.
    const qint32 on = *parseInteger(c.relaisOn);
    const qint32 off = *parseInteger(c.relaisOff);
    FUZZ_CHECK(w[DisplayOffsetWord] == low16(-qint64(c.displayAtZero)), describe());
    FUZZ_CHECK(qint16(w[ScaleWord]) >= -32766 && qint16(w[ScaleWord]) <= 32767, describe());
    quint16 flags = 0;
    if (c.polarity != Polarity::Positive)
        flags |= BipolarFlag;
    if (c.limitMode == LimitMode::Gwinv)
        flags |= InvertedContactFlag;
    FUZZ_CHECK(w[ModeFlagsWord] == flags, describe());
    FUZZ_CHECK(w[DecimalPointWord] == low16(c.decimalPointCode), describe());
    FUZZ_CHECK(w[StoredLimitOnWord] == low16(qint64(on) + 10000), describe());
    FUZZ_CHECK(w[StoredLimitOffWord] == low16(qint64(off) + 10000), describe());
    if (c.limitMode == LimitMode::Gwno)
        FUZZ_CHECK(w[LimitOnWord] == LimitOnWordDeactivated && w[LimitOffWord] == LimitOffWordDeactivated, describe());
    FUZZ_CHECK(w[ConfiguredWord] == 1, describe());

    // decode(encode(x)): what the words carry back into the window.
    const MeterConfiguration back = decoded(w);
    FUZZ_CHECK(back.decimalPointCode == (w[DecimalPointWord] & 0xFF), describe());
    if (c.decimalPointCode >= 0 && c.decimalPointCode <= 255)
        FUZZ_CHECK(back.decimalPointCode == c.decimalPointCode, describe());
    FUZZ_CHECK(back.polarity == c.polarity, describe());
    const LimitMode mode = w[LimitOnWord] == LimitOnWordDeactivated ? LimitMode::Gwno
                           : c.limitMode == LimitMode::Gwinv        ? LimitMode::Gwinv
                                                                    : LimitMode::Gwnorm;
    FUZZ_CHECK(back.limitMode == mode, describe() + QStringLiteral(" mode ") + limitModeText(back.limitMode));
    // The preview that decoding runs may exchange the two thresholds.
    const QStringList thresholds{back.relaisOn, back.relaisOff};
    for (const qint32 value : {on, off}) {
        const QString typed = canonicalInteger(value);
        if (value >= -9999 && value <= 55535 && typed.size() <= FieldPositions)
            FUZZ_CHECK(thresholds.contains(alignField(typed)),
                       describe() + QStringLiteral(" thresholds ") + thresholds.join('|'));
    }

    // encode(decode(w)), for the encoded words and for the words read before.
    checkWordsComeBack(w, back, block);
    checkWordsComeBack(before, decoded(before), block);

    resetDecimalSeparator();
    return 0;
}
