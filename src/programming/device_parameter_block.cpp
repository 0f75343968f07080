#include "programming/device_parameter_block.h"

#include "config/number_syntax.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Cuts toward zero into the 64-bit range; saturates beyond it, NaN gives 0.
qint64 saturatingTrunc(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

quint16 low16(qint64 value)
{
    return static_cast<quint16>(static_cast<quint64>(value) & 0xFFFFu);
}

qint16 asSigned(quint16 word)
{
    return static_cast<qint16>(word);
}

// Runs the display scaling backwards: the threshold t in display units
// becomes the value in which the meter compares its readings.
quint16 thresholdWord(qint32 t, const DeviceParameterBlock& b)
{
    double x = double(t) + double(asSigned(b[DisplayOffsetWord]));
    const qint16 k = asSigned(b[ScaleWord]);
    if (k != 0)
        x = x * 2048.0 / double(k);
    if (b.LastGain > 0)
        x = x * 8196.0 / double(b.LastGain);
    x = double(asSigned(b.LastOffsetReading)) + x + 2048.0;
    return roundToWord(x);
}

} // namespace

quint16 roundToWord(double value)
{
    return low16(saturatingTrunc(value + 0.5));
}

quint16 truncToWord(double value)
{
    return low16(saturatingTrunc(value));
}

qint32 GainFromReading(qint64 reading)
{
    if (reading == 0)
        return 1;
    // |2000 / reading * 8192| <= 16384000, so the result always fits.
    const double gain = 2000.0 / double(reading) * 8192.0 + 0.5;
    return static_cast<qint32>(saturatingTrunc(gain));
}

ReadingRange fittingReadings(CalibrationStep step)
{
    switch (step) {
    case CalibrationStep::Offset:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case CalibrationStep::Gain:
        // The least reading whose gain value, 16384000 / reading + 0.5 cut,
        // stays below 65536.
        return {251, std::nullopt};
    }
    return {};
}

void DeviceParameterBlock::InitializeParameterBlock()
{
    words = ParameterWords{0, 0, 8192, 2048, 128, 0, 8192, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void DeviceParameterBlock::EncodeParameterBlock(const MeterConfiguration& c)
{
    auto& w = *this;

    // 1. display offset
    w[DisplayOffsetWord] = low16(-qint64(c.displayAtZero));

    // 2. span factor; the 0.5 enters here and again in the rounding
    double x = double(qint64(c.displayAtMaximum) - qint64(c.displayAtZero)) + 0.5;
    x = x / 2000.0 * 2048.0;
    if (x > 32767.0)
        x = 32767.0;
    if (x < -32767.0)
        x = -32767.0;
    w[ScaleWord] = roundToWord(x);

    // 3. mode flags
    quint16 flags = 0;
    if (c.polarity == Polarity::Bipolar)
        flags += BipolarFlag;
    if (c.limitMode == LimitMode::Gwinv)
        flags += InvertedContactFlag;
    w[ModeFlagsWord] = flags;

    // 4. decimal point
    w[DecimalPointWord] = low16(c.decimalPointCode);

    // 5., 6. thresholds in the meter's units (throw when not integers)
    const qint32 on = toInteger(c.relaisOn);
    w[LimitOnWord] = thresholdWord(on, *this);
    const qint32 off = toInteger(c.relaisOff);
    w[LimitOffWord] = thresholdWord(off, *this);

    // 7., 8. the user's scaling points; a text that is no number ends them
    [&] {
        const std::optional<double> in1 = parseReal(c.skalin1);
        if (!in1)
            return;
        w[StoredInput1Word] = roundToWord(*in1 * 100.0 + 10000.0);
        const std::optional<double> in2 = parseReal(c.skalin2);
        if (!in2)
            return;
        w[StoredInput2Word] = roundToWord(*in2 * 100.0 + 10000.0);
        const std::optional<double> out1 = parseReal(c.skalout1);
        if (!out1)
            return;
        w[StoredDisplay1Word] = truncToWord(*out1 + 10000.0);
        const std::optional<double> out2 = parseReal(c.skalout2);
        if (!out2)
            return;
        w[StoredDisplay2Word] = truncToWord(*out2 + 10000.0);
    }();

    // 9. the thresholds as typed
    w[StoredLimitOnWord] = low16(qint64(on) + 10000);
    w[StoredLimitOffWord] = low16(qint64(off) + 10000);

    // 10. deactivated contact
    if (c.limitMode == LimitMode::Gwno) {
        w[LimitOnWord] = LimitOnWordDeactivated;
        w[LimitOffWord] = LimitOffWordDeactivated;
    }

    // 11.
    w[ConfiguredWord] = 1;
}

void DeviceParameterBlock::ApplyOffsetReading(qint64 reading)
{
    LastOffsetReading = low16(reading);
    words[OffsetWord] = LastOffsetReading;
}

void DeviceParameterBlock::ApplyGainReading(qint64 reading, const MeterConfiguration& c)
{
    LastGain = GainFromReading(reading);
    words[OffsetWord] = LastOffsetReading;
    words[GainWord] = low16(LastGain);
    EncodeParameterBlock(c);
}

void DecodeParameterBlock(const ParameterWords& r, MeterConfiguration& c, Feedback& fb)
{
    // 1. decimal point code and its radio button
    const int code = r[DecimalPointWord] & 0xFF;
    c.decimalPointCode = code;
    c.checkedDecimalButton = decimalButtonOfCode(code) >= 0 ? code : -1;

    // 2. polarity
    c.polarity = (r[ModeFlagsWord] & BipolarFlag) ? Polarity::Bipolar : Polarity::Positive;

    // 3. limit mode (the preview sets the same picture)
    c.limitMode = (r[ModeFlagsWord] & InvertedContactFlag) ? LimitMode::Gwinv : LimitMode::Gwnorm;
    if (r[LimitOnWord] == LimitOnWordDeactivated)
        c.limitMode = LimitMode::Gwno;
    c.limitPicture = limitPictureOf(c.limitMode);

    // 4. input points
    c.skalin1 = alignField(canonicalReal((double(r[StoredInput1Word]) - 10000.0) / 100.0));
    c.skalin2 = alignField(canonicalReal((double(r[StoredInput2Word]) - 10000.0) / 100.0));

    // 5. display points
    c.skalout1 = alignField(canonicalReal(double(r[StoredDisplay1Word]) - 10000.0));
    c.skalout2 = alignField(canonicalReal(double(r[StoredDisplay2Word]) - 10000.0));

    // 6. thresholds
    c.relaisOn = alignField(canonicalInteger(qint64(r[StoredLimitOnWord]) - 10000));
    c.relaisOff = alignField(canonicalInteger(qint64(r[StoredLimitOffWord]) - 10000));

    // 7.
    RecomputePreview(c, fb);
}
