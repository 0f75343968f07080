// Shared helpers of the fuzz targets: the inputs are short texts of lines, so
// that seeds stay readable and dictionaries can splice whole words in, and a
// broken property aborts with its description (libFuzzer keeps the input).
#pragma once

#include "config/meter_configuration.h"

#include "config/number_syntax.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "property broken at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #condition,               \
                         qPrintable(QString(detail)));                                                                 \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace fuzz {

// The input split at '\n'; a line beyond the end reads as `fallback`.
class Lines {
public:
    Lines(const uint8_t* data, size_t size)
        : lines_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n'))
    {
    }

    QByteArray raw(int index) const { return index < lines_.size() ? lines_.at(index) : QByteArray(); }
    bool has(int index) const { return index < lines_.size(); }

    QString text(int index, const QString& fallback = QString()) const
    {
        return has(index) ? QString::fromUtf8(lines_.at(index)) : fallback;
    }

    // Character `pos` of the line as an unsigned byte, `fallback` beyond it.
    int byteAt(int index, int pos, int fallback = 0) const
    {
        const QByteArray line = raw(index);
        return pos < line.size() ? int(uint8_t(line.at(pos))) : fallback;
    }

    // The line as a decimal 64-bit integer (blanks around it allowed).
    std::optional<qint64> integer(int index) const
    {
        bool ok = false;
        const qint64 value = raw(index).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }

private:
    QList<QByteArray> lines_;
};

// The decimal separator a settings character selects: '.' a point, anything
// else a comma.
inline void selectSeparator(int ch)
{
    setDecimalSeparator(ch == '.' ? QLatin1Char('.') : QLatin1Char(','));
}

// A limit mode from one character: the three modes and two texts no rule knows.
// (Texts no rule knows read as "gwnorm", as a settings file's do.)
inline LimitMode limitModeOf(int ch)
{
    switch (ch) {
    case 'n':
        return limitModeOfText(QStringLiteral("gwnorm"));
    case 'i':
        return limitModeOfText(QStringLiteral("gwinv"));
    case 'o':
        return limitModeOfText(QStringLiteral("gwno"));
    case 'N':
        return limitModeOfText(QStringLiteral("GWNORM"));
    default:
        return limitModeOfText(QString());
    }
}

inline Polarity polarityOf(int ch)
{
    return polarityOfText(ch == '+' ? QStringLiteral("+") : QStringLiteral("+ / -"));
}

} // namespace fuzz
