#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Behaviour of the limit contact: closed above the limit ("gwnorm"), closed
// below it ("gwinv"), or deactivated ("gwno").
enum class LimitMode { Gwnorm, Gwinv, Gwno };
// Whether the display shows negative values ("+ / -") or shows them as 0 ("+").
enum class Polarity { Bipolar, Positive };

// The texts of a limit mode and a polarity, as settings files store them and
// as the polarity button shows its caption.
QString limitModeText(LimitMode mode);
QString polarityText(Polarity polarity);
// The limit mode a stored text names; any text but the three names "gwnorm".
LimitMode limitModeOfText(const QString& text);
// "+" is Positive, any other text Bipolar.
Polarity polarityOfText(const QString& text);

// What the meter's four-digit display can show.
constexpr qint32 DisplayMaximum = 9999;
constexpr qint32 DisplayMinimum = -1999;

// Pictures the preview puts on the limit-mode button and on the contact view.
enum class LimitPicture { Gwnorm, Gwinv, Gwno };
enum class ContactPicture { Open, Closed, Deactivated };

// Positions of the masked fields.
constexpr int FieldPositions = 5;       // Skalin1, Skalin2, Testin1, Skalout1, Skalout2, RelaisOn, RelaisOff
constexpr int OutputFieldPositions = 6; // Testout1

// Device types of SelectRange, in list order.
struct DeviceType {
    const char* itemText; // "10 mA", ...
    double inputMaximum;
    const char* unitText; // "mA " or "V "
};
extern const std::array<DeviceType, 6> DeviceTypes;

// The meter configuration as the main window holds it: the field texts exactly
// as the fields show them, the program-wide variables, and the values the
// preview last computed. The window shows these values; it keeps no second copy.
struct MeterConfiguration {
    // Field texts (masked fields, right-aligned with blanks).
    QString skalin1 = QStringLiteral("    0");
    QString skalout1 = QStringLiteral("    0");
    QString skalin2 = QStringLiteral("   20");
    QString skalout2 = QStringLiteral(" 2000");
    QString testin1 = QStringLiteral("   20");
    QString relaisOn = QStringLiteral(" 2000");
    QString relaisOff = QStringLiteral(" 2000");
    QString testout1 = QStringLiteral("      ");

    // Selected entry of SelectRange, -1 when none is selected.
    int selectRangeIndex = -1;
    double inputMaximum = 0;
    QString unitText;
    int decimalPointCode = 0;
    // Code (0..4) of the decimal point radio button that is checked, -1 when
    // none is. Usually the button of decimalPointCode; at start and after a
    // code outside 0..4 none is checked.
    int checkedDecimalButton = -1;
    LimitMode limitMode = LimitMode::Gwnorm;
    Polarity polarity = Polarity::Bipolar; // caption of polaritaet

    // Preview results (kept between runs of RecomputePreview).
    double slope = 0;
    qint32 displayAtZero = 0;
    qint32 displayAtMaximum = 0;
    qint32 testDisplayValue = 0;
    LimitPicture limitPicture = LimitPicture::Gwno;
    ContactPicture contactPicture = ContactPicture::Open;

    // Text of SelectRange as shown ("" when nothing is selected).
    QString selectRangeText() const;
};

// What the display preview found, as values. Its memo lines say the same in
// German words for the main window; everything else (setting rows, the
// settings check, the curve, the report) reads these, never the lines.
struct PreviewFacts {
    // Step 1 found the scaling line through the two points; false is the
    // memo's "keine Berechnung möglich" (equal inputs, a text that is no
    // number, a line beyond 32 bits).
    bool scalingLine = true;
    // A count below DisplayMinimum (test display or a scaling output), which
    // the meter shows without its minus sign: the memo's warning.
    bool beyondDisplayMinimum = false;

    friend bool operator==(const PreviewFacts&, const PreviewFacts&) = default;
};

// What a rule asks its caller to show: clear Mem first (when memoCleared), then
// append memoLines to Mem, and sound the beep beeps times. A rule fills it as it
// goes, so after a ConversionError it holds what happened before the failure.
// `preview` holds the facts of the last preview a rule ran (none when no rule
// ran one); the memo lines are only for the user to read.
struct Feedback {
    bool memoCleared = false;
    QStringList memoLines;
    int beeps = 0;
    std::optional<PreviewFacts> preview;

    void append(const QString& line) { memoLines.append(line); }
    void beep() { ++beeps; }
    void clearMemo()
    {
        memoCleared = true;
        memoLines.clear();
    }
    void merge(const Feedback& later)
    {
        if (later.memoCleared)
            clearMemo();
        memoLines += later.memoLines;
        beeps += later.beeps;
        if (later.preview)
            preview = later.preview;
    }
};

// Decimal point code of each radio button and back.
//   DP1 -> 3, DP2 -> 2, DP3 -> 1, DP4 -> 0, DP0 -> 4
int decimalCodeOfButton(int buttonNumber); // buttonNumber 0..4 for DP0..DP4
int decimalButtonOfCode(int code);         // -1 for codes outside 0..4

// Picture of a limit mode.
LimitPicture limitPictureOf(LimitMode limitMode);

// Field alignment of the masked fields: shorter texts are padded with blanks on
// the left, of longer texts only the last `positions` characters are kept.
QString alignField(const QString& text, int positions = FieldPositions);

// The rules of the configuration. Each may throw ConversionError (see
// number_syntax.h) where a text that has no fallback does not parse; what the
// rule did before stays done in config and feedback.
void ApplyDeviceType(MeterConfiguration& c);
void SelectRangeChange(MeterConfiguration& c, int index, Feedback& fb);
// A decimal point radio button (buttonNumber 0..4 = DP0..DP4) was clicked;
// selected tells whether it is now checked.
void DPClick(MeterConfiguration& c, int buttonNumber, bool selected, Feedback& fb);
void Skalin1Exit(MeterConfiguration& c, Feedback& fb);
void Skalin2Exit(MeterConfiguration& c, Feedback& fb);
void Testin1Exit(MeterConfiguration& c, Feedback& fb);
void Skalout1Exit(MeterConfiguration& c, Feedback& fb);
void Skalout2Exit(MeterConfiguration& c, Feedback& fb);
void RelaisOnExit(MeterConfiguration& c, Feedback& fb);
void RelaisOffExit(MeterConfiguration& c, Feedback& fb);
void GrenzwertartClick(MeterConfiguration& c, Feedback& fb);
void polaritaetClick(MeterConfiguration& c, Feedback& fb);
QString FormatDisplayText(qint64 count, int code);

// The display preview. Returns what it found (also left in fb.preview); where
// it throws ConversionError (a threshold that is no number, after the test
// display was settled), fb.preview holds the facts found until then.
PreviewFacts RecomputePreview(MeterConfiguration& c, Feedback& fb);
