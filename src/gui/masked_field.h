#pragma once

#include <QLineEdit>
#include <QString>

class MaskedFieldValidator;

// A single-line field with a fixed number of positions whose text stands
// right-aligned: empty positions are blanks on the left. Typing is limited by
// the field's mask; texts set by the program go through the field's alignment
// (padded on the left, or cut to the last positions), except for the raw
// setter, which the settings loader uses to put a stored text in as it stands.
class MaskedField : public QLineEdit {
    Q_OBJECT
public:
    enum class MaskKind {
        AnyCharacter,         // "!ccccc": any character in every position
        DigitOrSignLastDigit, // "!####9": digit or sign, the last position a digit
        DigitOrSign,          // "!######": digit or sign in every position
    };

    // Five positions, any character, until setFieldMask says otherwise.
    explicit MaskedField(QWidget* parent = nullptr);
    ~MaskedField() override;

    void setFieldMask(MaskKind kind, int positions);
    MaskKind maskKind() const { return kind_; }
    int positions() const { return positions_; }

    // Sets the text through the alignment of the field.
    void setFieldText(const QString& text);
    // Sets the text exactly as given (no alignment, no mask check).
    void setRawText(const QString& text);
    // The field's text with its blanks: a text shorter than the positions
    // reads padded with blanks on the left (the empty positions).
    QString fieldText() const;

private:
    friend class MaskedFieldValidator;
    void rememberLength();

    MaskKind kind_ = MaskKind::AnyCharacter;
    int positions_ = 5;
    // Longest text typing may leave: the positions, or the length of a longer
    // raw text until editing brings it down to the positions.
    int allowedLength_ = 5;
    MaskedFieldValidator* validator_ = nullptr;
};
