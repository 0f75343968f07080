// The portable part of platform/files.h: names as bytes, printable texts and
// the names of temporary files. What opens, writes and removes files is in
// files_<system>.cpp.
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// A raw byte b (0x80 to 0xFF) stands as the character RawByteBase + b, so raw characters span
// U+DC80..U+DCFF and byte 0xE4 becomes U+DCE4; bytes below 0x80 are never raw.
constexpr char16_t RawByteBase = 0xDC00;

// Whether the character at `i` stands for a raw byte: a low surrogate of
// the range that no high surrogate comes before (the second half of a valid
// pair, U+10000 and above, may fall into the same range).
bool isRawByte(const QString& text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return c >= RawByteBase + 0x80 && c <= RawByteBase + 0xFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

} // namespace

// The whole decoding is kept only when it flags no error, is valid UTF-16, holds no character
// nativeFileName would read as a raw byte, and encodes back to exactly these bytes; any other name
// goes byte by byte.
QString fileNameFromNative(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (!decoder.hasError() && decoded.isValidUtf16() && !hasRawBytes(decoded) && QFile::encodeName(decoded) == bytes)
        return decoded;
    // Byte by byte: the longest valid sequence at each place, else the byte
    // itself as a lone surrogate.
    QString name;
    qsizetype i = 0;
    while (i < bytes.size()) {
        bool taken = false;
        // Lengths run from 4 down to 1, so a multi-byte character wins over its single bytes, and
        // each piece gets a fresh stateless decoder. In a UTF-8 locale every piece starting at the
        // 0xE4 of Messger\xE4t fails, so that byte becomes U+DCE4.
        for (qsizetype len = std::min<qsizetype>(4, bytes.size() - i); len >= 1 && !taken; --len) {
            const QByteArray piece = bytes.mid(i, len);
            QStringDecoder one(QStringDecoder::System, QStringDecoder::Flag::Stateless);
            const QString text = one.decode(piece);
            if (!one.hasError() && !text.isEmpty() && text.isValidUtf16() && QFile::encodeName(text) == piece
                && !text.contains(QChar::ReplacementCharacter)) {
                name += text;
                i += len;
                taken = true;
            }
        }
        if (!taken) {
            const auto byte = quint8(bytes.at(i));
            // An ASCII byte that no piece took stays itself; only bytes from 0x80 up become raw
            // characters.
            name += byte >= 0x80 ? QChar(char16_t(RawByteBase + byte)) : QChar(char16_t(byte));
            ++i;
        }
    }
    return name;
}

bool hasRawBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isRawByte(name, i))
            return true;
    return false;
}

// Ordinary characters are gathered into runs and encoded together, with each raw character's byte
// put between them: "Messger", U+DCE4, "t.dig" gives encodeName("Messger"), 0xE4,
// encodeName("t.dig").
QByteArray nativeFileName(const QString& name)
{
    if (!hasRawBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    QString run;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isRawByte(name, i)) {
            bytes += QFile::encodeName(run);
            run.clear();
            bytes += char(name.at(i).unicode() - RawByteBase);
        } else {
            run += name.at(i);
        }
    }
    return bytes + QFile::encodeName(run);
}

QString displayFileName(const QString& name)
{
    if (!hasRawBytes(name))
        return name;
    QString shown;
    // Each raw character becomes \x and two lowercase hex digits (U+DCE4 as \xe4); every other
    // character is kept.
    for (qsizetype i = 0; i < name.size(); ++i)
        shown += isRawByte(name, i)
                     ? QStringLiteral("\\x%1").arg(name.at(i).unicode() - RawByteBase, 2, 16, QLatin1Char('0'))
                     : QString(name.at(i));
    return shown;
}

QString printableText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        const bool paired = (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                            || (ch.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate());
        // Control characters are checked first, then raw bytes, then surrogates without a partner,
        // which become U+FFFD so that the result is valid UTF-16.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f))
            shown += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else if (isRawByte(text, i))
            shown += QStringLiteral("\\x%1").arg(int(c - RawByteBase), 2, 16, QLatin1Char('0'));
        else if (ch.isSurrogate() && !paired)
            shown += QChar(QChar::ReplacementCharacter);
        else
            shown += ch;
    }
    return shown;
}

QString printableSystemText(const QByteArray& bytes, bool simplify)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = quint8(bytes.at(i));
        // The sequence length follows from the lead byte; a continuation byte or a byte of 0xF8
        // and above gets 0 and is taken as raw below.
        int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
        if (length > 1 && i + length <= bytes.size()) {
            const QByteArray piece = bytes.mid(i, length);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(piece);
            if (!utf8.hasError() && decoded.toUtf8() == piece) {
                text += decoded;
                i += length;
                continue;
            }
        }
        // Length is 1 only for ASCII, so every other byte here is at least 0x80 and lands in the
        // raw range; a truncated final sequence such as a lone 0xC3 is printed as \xc3.
        if (length == 1)
            text += QChar(char16_t(lead));
        else
            text += QChar(char16_t(RawByteBase + lead)); // shown as \xNN below
        ++i;
    }
    // Simplifying before printableText turns tabs and line ends into spaces instead of \x09 and
    // \x0a.
    if (simplify)
        text = text.simplified();
    return printableText(text);
}

bool isOwnTemporaryFile(const QString& fileName, const QString& target)
{
    const QString prefix = QLatin1Char('.') + target + QLatin1Char('.');
    if (!fileName.startsWith(prefix))
        return false;
    const QString tail = fileName.mid(prefix.size());
    // A 32-bit number in base 36.
    if (tail.isEmpty() || tail.size() > 7)
        return false;
    // At most seven characters because 2^32 − 1 needs seven base-36 digits (36^6 is below 2^32);
    // only digits and lowercase letters match.
    return std::all_of(tail.cbegin(), tail.cend(),
                       [](QChar ch) { return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z'); });
}

QString programStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored like an unset one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/QMZ4824");
}
