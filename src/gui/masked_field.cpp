/*
 * A right-aligned QLineEdit whose validator enforces the mask kind and a length limit kept in
 * allowedLength_. The limit moves with use: setFieldText resets it to the number of positions,
 * while setRawText and each user edit raise it to a longer current text. An overlong stored text
 * therefore stays editable until editing shortens it. fieldText pads the text back to the
 * positions when reading it.
 */
#include "gui/masked_field.h"

#include "config/meter_configuration.h"

#include <QValidator>

#include <algorithm>

// Typing rules of the masks. Blanks count as empty positions; when typing
// makes the text longer than the field allows, leading blanks give way first,
// so typing into "    0" fills the field from the right as the mask does.
class MaskedFieldValidator : public QValidator {
public:
    explicit MaskedFieldValidator(MaskedField* field) : QValidator(field), field_(field) {}

    State validate(QString& input, int& pos) const override
    {
        const int allowed = field_->allowedLength_;
        // Leading blanks are dropped while the text is too long, moving the cursor left with each
        // one. With five positions, typing "1" after "    0" gives "    01", which becomes "
        // 01".
        while (input.size() > allowed && input.startsWith(QLatin1Char(' '))) {
            input.remove(0, 1);
            if (pos > 0)
                --pos;
        }
        // Still too long once the leading blanks are gone, so the keystroke is refused.
        if (input.size() > allowed)
            return Invalid;
        if (field_->kind_ == MaskedField::MaskKind::AnyCharacter)
            return Acceptable;
        for (const QChar ch : std::as_const(input)) {
            // Only ASCII digits pass, so other Unicode digits are refused; signs and blanks are
            // accepted in any position.
            if (!(ch.isDigit() && ch.unicode() < 128) && ch != QLatin1Char('+') && ch != QLatin1Char('-')
                && ch != QLatin1Char(' '))
                return Invalid;
        }
        if (field_->kind_ == MaskedField::MaskKind::DigitOrSignLastDigit && !input.isEmpty()
            && (input.back() == QLatin1Char('+') || input.back() == QLatin1Char('-')))
            return Intermediate; // a sign typed first; its digit follows
        return Acceptable;
    }

private:
    MaskedField* field_;
};

MaskedField::MaskedField(QWidget* parent) : QLineEdit(parent), validator_(new MaskedFieldValidator(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(validator_);
    // textEdited fires only on user edits, not on setText, so the limit follows the typed text.
    // Shortening an 8-character raw text to 6 lowers the limit to 6.
    connect(this, &QLineEdit::textEdited, this, [this] { rememberLength(); });
}

MaskedField::~MaskedField() = default;

void MaskedField::setFieldMask(MaskKind kind, int positions)
{
    kind_ = kind;
    // At least one position, so a zero or negative count still leaves an editable field.
    positions_ = std::max(1, positions);
    // A current text longer than the new positions stays acceptable instead of being refused at
    // the next keystroke.
    allowedLength_ = std::max<int>(positions_, int(text().size()));
}

void MaskedField::setFieldText(const QString& text)
{
    allowedLength_ = positions_;
    // The limit is reset before setText, because the aligned text never exceeds the positions.
    setText(alignField(text, positions_));
}

void MaskedField::setRawText(const QString& text)
{
    // The raw text may be longer than the positions; the limit grows to its length so that the
    // validator accepts it.
    allowedLength_ = std::max<int>(positions_, int(text.size()));
    setText(text);
}

QString MaskedField::fieldText() const
{
    const QString t = text();
    if (t.size() >= positions_)
        return t;
    // A short text is padded with blanks on the left; with five positions, "12" reads "   12".
    return QString(positions_ - t.size(), QLatin1Char(' ')) + t;
}

void MaskedField::rememberLength()
{
    allowedLength_ = std::max<int>(positions_, int(text().size()));
}
