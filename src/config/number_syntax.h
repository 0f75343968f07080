#pragma once

#include "config/message_error.h"

#include <QString>

#include <optional>

// A text that an operation needs as a number and that is none. Carries the
// German message shown in the error box.
class ConversionError : public MessageError {
public:
    using MessageError::MessageError;

    static ConversionError notReal(const QString& text);    // "'x' ist kein gültiger Gleitkommawert."
    static ConversionError notInteger(const QString& text); // "'x' ist kein gültiger Integerwert."
};

// Decimal separator of the number syntax: the user's locale by default;
// tests set it to cover both a comma and a point.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
void resetDecimalSeparator();

// Parse a real: blanks, sign, digits with optional separator and fraction,
// optional exponent, blanks. Fails (nullopt) for anything else, and for values
// beyond the range of a double.
std::optional<double> parseReal(const QString& text);
// Parse an integer: blanks, sign, digits, nothing after; 32-bit range.
std::optional<qint32> parseInteger(const QString& text);

// Same, throwing ConversionError on failure.
double toReal(const QString& text);
qint32 toInteger(const QString& text);

// Canonical texts.
QString canonicalReal(double value);
QString canonicalInteger(qint64 value);

// Round to the nearest integer, ties to even. nullopt when the value is not
// finite or the result leaves the 64-bit range.
std::optional<qint64> roundHalfEven(double value);

// Round to the nearest integer, ties to even, saturating at the 32-bit range;
// a NaN gives 0.
qint32 roundSaturated32(double value);
