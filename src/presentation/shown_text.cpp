#include "presentation/shown_text.h"

#include "platform/files.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isLayoutControl(char16_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c
           || c == 0x2028 || c == 0x2029;
}

} // namespace

QString escapedText(const QString& text)
{
    // Most texts hold nothing to escape: they go as they are (a history of a
    // million records goes through here for every cell).
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar ch) {
        const char16_t c = ch.unicode();
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || ch.isSurrogate() || isLayoutControl(c);
    });
    if (plain)
        return text;
    QString named;
    named.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\n')
            named += QLatin1String("\\n");
        else if (c == u'\r')
            named += QLatin1String("\\r");
        else if (c == u'\t')
            named += QLatin1String("\\t");
        else if (isLayoutControl(c))
            named += QStringLiteral("\\u{%1}").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            named += ch;
    }
    // The other controls and the raw bytes of file names, as the system's
    // texts are shown.
    return printableText(named);
}

QString escapedLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = escapedText(line);
    return lines.join(QLatin1Char('\n'));
}

QString shownText(const QString& text, qsizetype length)
{
    // Escapes never make a text shorter: what lies beyond `length` + 1
    // characters is cut off in any case.
    return elidedText(escapedText(text.left(length + 1)), length);
}

QString elidedText(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype keep = std::max<qsizetype>(length - 1, 0);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}
