/*
 * Parses and formats the numbers of the configuration texts, with a decimal separator taken from a
 * process-wide override or else from the system locale. parseReal and parseInteger check the whole
 * text by hand and return nullopt on any stray character; toReal and toInteger turn that failure
 * into a ConversionError carrying the German message. parseReal rebuilds the digits as a plain
 * ASCII text with a point and hands it to std::from_chars, so the locale never reaches the
 * standard conversion. canonicalReal writes at most fifteen significant digits with the same
 * separator, and the rounding helpers round ties to even.
 */
#include "config/number_syntax.h"

#include <QCoreApplication>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

ConversionError ConversionError::notReal(const QString& text)
{
    return ConversionError(QStringLiteral("'") + text
                           + QCoreApplication::translate("NumberSyntax", "' ist kein gültiger Gleitkommawert."));
}

ConversionError ConversionError::notInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'") + text
                           + QCoreApplication::translate("NumberSyntax", "' ist kein gültiger Integerwert."));
}

namespace {

// A function-local static, so the override exists before its first use from any caller; empty
// means the locale decides.
std::optional<QChar>& separatorOverride()
{
    static std::optional<QChar> value;
    return value;
}

bool isDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Skips leading blanks and an optional sign from position i; tells whether
// the sign was a minus.
bool skipBlanksAndSign(const QString& text, qsizetype& i)
{
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        return text[i++] == QLatin1Char('-');
    return false;
}

// Magnitude of a decimal exponent beyond which the value surely overflows or
// underflows a double; keeps the exponent arithmetic far from overflow.
constexpr qint64 ExponentLimit = 100000;

} // namespace

QChar decimalSeparator()
{
    if (separatorOverride())
        return *separatorOverride();
    const QString point = QLocale::system().decimalPoint();
    // Only the first character of the locale's decimal point text is used; an empty text falls
    // back to a point.
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

void setDecimalSeparator(QChar separator)
{
    separatorOverride() = separator;
}

void resetDecimalSeparator()
{
    separatorOverride().reset();
}

std::optional<double> parseReal(const QString& text)
{
    const QChar separator = decimalSeparator();
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = skipBlanksAndSign(text, i);

    std::string intDigits;
    while (i < n && isDigit(text[i]))
        intDigits.push_back(char(text[i++].unicode()));
    std::string fracDigits;
    if (i < n && text[i] == separator) {
        ++i;
        while (i < n && isDigit(text[i]))
            fracDigits.push_back(char(text[i++].unicode()));
    }
    // A lone separator or sign has no digits and fails, while a separator with nothing after it is
    // accepted: with a comma separator, "5," parses as 5 and ",5" as 0.5.
    if (intDigits.empty() && fracDigits.empty())
        return std::nullopt;

    qint64 exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        // At least one exponent digit is required, so "1e" and "1e+" fail.
        if (i >= n || !isDigit(text[i]))
            return std::nullopt;
        while (i < n && isDigit(text[i])) {
            // Once the exponent reaches ExponentLimit, further digits are still consumed but no
            // longer added, so the exponent stays below 1000000 however long the text is.
            if (exponent < ExponentLimit)
                exponent = exponent * 10 + (text[i].unicode() - '0');
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }

    // Only trailing blanks may follow; "12 3" fails because the '3' is left after the blanks.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i != n)
        return std::nullopt;

    // The sign is applied only after the conversion; keeping a signed zero makes "-0" and "-0e5"
    // give -0.0.
    const double zero = negative ? -0.0 : 0.0;
    // Decimal exponent of the first significant digit.
    qint64 leading = 0;
    bool found = false;
    // Example: for "0.05", intDigits is "0" and fracDigits is "05"; the first non-zero digit is at
    // k = 1, so leading is -2, matching 5e-2. For "120", leading is 2.
    for (size_t k = 0; k < intDigits.size() && !found; ++k) {
        if (intDigits[k] != '0') {
            leading = qint64(intDigits.size() - k - 1);
            found = true;
        }
    }
    for (size_t k = 0; k < fracDigits.size() && !found; ++k) {
        if (fracDigits[k] != '0') {
            leading = -qint64(k + 1);
            found = true;
        }
    }
    // This return also covers "0e400" without calling from_chars.
    if (!found)
        return zero; // all digits zero, whatever the exponent

    // The rebuilt text always uses a point. For ",5e3" with a comma separator it is "0.5e3", and
    // the sign is left out.
    std::string ascii = intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty())
        ascii += '.' + fracDigits;
    ascii += 'e' + std::to_string(exponent);

    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is no number; too small underflows to zero.
        if (leading + exponent >= 0)
            return std::nullopt;
        return zero;
    }
    // The whole rebuilt text must be consumed, and an infinite result also fails.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<qint32> parseInteger(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    if (i >= n)
        return std::nullopt;
    qint64 magnitude = 0;
    // The limit is 2^31, so "-2147483648" survives the loop and the range check below then rejects
    // +2^31. Stopping as soon as the limit is passed keeps magnitude from overflowing on long
    // digit strings. Unlike parseReal, no trailing blanks are accepted.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i].unicode() - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(value);
}

double toReal(const QString& text)
{
    if (const auto value = parseReal(text))
        return *value;
    throw ConversionError::notReal(text);
}

qint32 toInteger(const QString& text)
{
    if (const auto value = parseInteger(text))
        return *value;
    throw ConversionError::notInteger(text);
}

QString canonicalReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // Near the top of the double range fifteen rounded digits would name a
    // number beyond it, which no longer parses; keep the largest one that does.
    constexpr double largestText = 1.79769313486231e308;
    if (std::fabs(value) > largestText)
        value = std::copysign(largestText, value);

    // Fifteen significant digits: d.dddddddddddddde±x
    char buffer[64];
    // Scientific notation with precision 14 gives one leading digit and fourteen after the point,
    // e.g. 1234.5 as "1.23450000000000e+03". The trailing zeros are then trimmed to "12345" with
    // exponent 3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const size_t ePos = scientific.find('e');
    std::string mantissa = scientific.substr(0, ePos);
    const int exponent = std::stoi(scientific.substr(ePos + 1));

    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char ch : mantissa)
        if (ch != '.')
            digits.push_back(ch);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QChar separator = decimalSeparator();
    QString out;
    if (negative)
        out += QLatin1Char('-');
    // Worked cases: "12345" with exponent 3 gives intCount 4, so "1234" + separator + "5". 0.00012
    // (exponent -4) gives "0" + separator + "000" + "12". 2000 gives digits "2", padded to "2000".
    // 1e15 gives "1E15", and 1.5e-6 gives "1" + separator + "5E-6". Positive exponents are written
    // without "+".
    if (exponent >= 15 || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += separator;
            out += QString::fromLatin1(digits.substr(1));
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
    } else if (exponent < 0) {
        out += QLatin1Char('0');
        out += separator;
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QString::fromLatin1(digits);
    } else {
        const size_t intCount = size_t(exponent) + 1;
        if (digits.size() <= intCount) {
            out += QString::fromLatin1(digits);
            out += QString(qsizetype(intCount - digits.size()), QLatin1Char('0'));
        } else {
            out += QString::fromLatin1(digits.substr(0, intCount));
            out += separator;
            out += QString::fromLatin1(digits.substr(intCount));
        }
    }
    return out;
}

QString canonicalInteger(qint64 value)
{
    return QString::number(value);
}

std::optional<qint64> roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double below = std::floor(value);
    // value - floor(value) is exact for any finite double, so the comparison with 0.5 detects true
    // ties.
    const double fraction = value - below; // exact
    double rounded = below;
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5, below is -3 and
    // fmod(-3, 2) is -1, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0))
        rounded = below + 1;
    // The range of qint64 is [-2^63, 2^63); both bounds are exact doubles.
    constexpr double lower = -9223372036854775808.0;
    constexpr double upper = 9223372036854775808.0;
    // rounded is a whole number, so testing against 2^63 with >= excludes exactly the values
    // qint64 cannot hold.
    if (rounded < lower || rounded >= upper)
        return std::nullopt;
    return qint64(rounded);
}

qint32 roundSaturated32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double max32 = std::numeric_limits<qint32>::max();
    constexpr double min32 = std::numeric_limits<qint32>::min();
    // Out-of-range values saturate before rounding, so the rounding below only sees values
    // strictly inside the 32-bit range, whose result stays in that range.
    if (value >= max32)
        return std::numeric_limits<qint32>::max();
    if (value <= min32)
        return std::numeric_limits<qint32>::min();
    return qint32(*roundHalfEven(value));
}
