/*
 * Converts between code page 1252 bytes and QString, one UTF-16 unit per byte. Decoding sends
 * bytes 0x80..0x9F through HighTable and keeps every other byte as its own value. Encoding
 * reverses this, looking units up in the same table.
 */
#include "config/cp1252.h"

#include <array>

namespace {

// Code points of bytes 0x80..0x9F; undefined bytes keep their own value.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

char encodeUnit(char16_t u)
{
    // Below 0x80 and in 0xA0..0xFF, byte and code point have the same value, so no lookup is
    // needed.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // This is a linear search over the 32 entries. A unit found at index i is written as byte 0x80
    // + i, and a unit not found becomes '?'.
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        if (HighTable[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString decodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F)
            text.append(QChar(HighTable[u - 0x80]));
        else
            text.append(QChar(static_cast<char16_t>(u)));
    }
    return text;
}

QByteArray encodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            bytes.append('?'); // one character outside the BMP
            ++i;
            continue;
        }
        // A lone surrogate half also gives one '?'. This covers a high surrogate with no low one
        // after it, or a low surrogate on its own.
        if (c.isSurrogate()) {
            bytes.append('?');
            continue;
        }
        bytes.append(encodeUnit(c.unicode()));
    }
    return bytes;
}
