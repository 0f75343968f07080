#pragma once

#include "config/meter_configuration.h"
#include "link/transfer_frame.h"

#include <QtGlobal>

#include <optional>

// Numbers of the sixteen parameter words of the meter.
enum ParameterWord : int {
    OffsetWord = 0,          // zero offset reading of the calibration (signed)
    DisplayOffsetWord = 1,   // -DisplayAtZero (signed)
    GainWord = 2,            // gain factor, 8192 = 1.0
    ScaleWord = 3,           // display span factor, 2048 = 2000 display units (signed)
    ModeFlagsWord = 4,       // bit 7 bipolar, bit 6 inverted contact
    DecimalPointWord = 5,    // DecimalPointCode
    LimitOnWord = 6,         // ON threshold in the meter's units (5000 = contact off)
    LimitOffWord = 7,        // OFF threshold in the meter's units
    ReservedWord = 8,        // kept as the meter has it
    StoredInput1Word = 9,    // Skalin1 * 100 + 10000
    StoredInput2Word = 10,   // Skalin2 * 100 + 10000
    StoredDisplay1Word = 11, // Skalout1 + 10000
    StoredDisplay2Word = 12, // Skalout2 + 10000
    StoredLimitOnWord = 13,  // RelaisOn + 10000
    StoredLimitOffWord = 14, // RelaisOff + 10000
    ConfiguredWord = 15,     // 1 after every encoding
};

constexpr quint16 BipolarFlag = 128;
constexpr quint16 InvertedContactFlag = 64;
constexpr quint16 LimitOnWordDeactivated = 5000;
constexpr quint16 LimitOffWordDeactivated = 4500;

// Rounding of every value that goes into a parameter word: add 0.5, then cut
// the fraction toward zero, keeping the low 16 bits of the result. Values
// beyond the 64-bit range saturate to its bounds before the low 16 bits are
// taken (+huge gives 0xFFFF, -huge 0x0000); NaN gives 0.
quint16 roundToWord(double value);
// Cuts the fraction toward zero (no 0.5 added), otherwise like roundToWord.
quint16 truncToWord(double value);

// Gain value of a gain reading: 1 for a reading of 0, otherwise
// 2000 / reading * 8192 rounded as roundToWord does (but kept in full).
qint32 GainFromReading(qint64 reading);

// The two readings of a calibration.
enum class CalibrationStep {
    Offset, // the display at zero input: OffsetWord
    Gain,   // the display with the calibration signal: GainWord
};

// The readings whose word fits its 16 bits, both ends included; no maximum:
// every reading from the minimum up.
struct ReadingRange {
    qint64 minimum = 0;
    std::optional<qint64> maximum;

    bool contains(qint64 reading) const { return reading >= minimum && (!maximum || reading <= *maximum); }
    friend bool operator==(const ReadingRange&, const ReadingRange&) = default;
};

// Offset: -32768..32767, the signed OffsetWord (a reading beyond it would
// come back with another sign). Gain: 251 and up; 250 and below give a gain
// value beyond 65535 (2000 / 250 * 8192 = 65536), 0 divides by zero, and a
// negative reading gives a negative gain. Every reading in the range keeps
// the arithmetic of ApplyOffsetReading and ApplyGainReading.
ReadingRange fittingReadings(CalibrationStep step);

// The meter's sixteen parameter words together with the calibration values of
// the current program run. One block exists; the programming wizard holds it.
class DeviceParameterBlock {
public:
    ParameterWords words{};
    quint16 LastOffsetReading = 0; // two's complement of the last offset reading
    qint32 LastGain = 0;           // full gain value of the last gain step

    quint16& operator[](int i) { return words[std::size_t(i)]; }
    quint16 operator[](int i) const { return words[std::size_t(i)]; }

    // The values written before a calibration.
    void InitializeParameterBlock();
    // Computes words 1, 3-7 and 9-15 from the configuration (its field texts,
    // polarity, limit mode, decimal point code and the preview's
    // displayAtZero/displayAtMaximum), LastOffsetReading and LastGain. Words 0,
    // 2 and 8 stay. Throws ConversionError when RelaisOn or RelaisOff is not an
    // integer; the words written before that keep their new values. A scaling
    // text that is not a number silently ends the stored scaling words there.
    void EncodeParameterBlock(const MeterConfiguration& c);
    // Offset step: the reading goes into LastOffsetReading and OffsetWord.
    void ApplyOffsetReading(qint64 reading);
    // Gain step: LastGain from the reading, OffsetWord from LastOffsetReading,
    // GainWord the low 16 bits of LastGain, then EncodeParameterBlock (which
    // may throw ConversionError).
    void ApplyGainReading(qint64 reading, const MeterConfiguration& c);
};

// Writes the configuration held in the words read from a meter into c
// (decimal point code and its radio button, polarity, limit mode, the scaling
// fields and thresholds), then runs RecomputePreview with fb, which the caller
// shows. Words 0-3, 7, 8 and 15 are not read back. Only the preview can throw
// (ConversionError for a test input text that is no number).
void DecodeParameterBlock(const ParameterWords& replyWords, MeterConfiguration& c, Feedback& fb);
