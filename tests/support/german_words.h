#pragma once

// German left in an English text, found with the program's own words: the
// words of its German texts that none of its English texts uses ("Gerät",
// "Eingang", "Kennlinie", "unterbrochen", ...), read from the translation
// catalogue, and every word with an umlaut or ß.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

// The words of three letters and more of a text.
inline QStringList wordsOf(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    QStringList words;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext())
        words << it.next().captured();
    return words;
}

// The German words of the catalogue (translations/qmz4824_en.ts) that no
// English text of it uses; empty when it cannot be read.
inline QSet<QString> germanOnlyWords(const QString& catalogue)
{
    QFile f(catalogue);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> german;
    QSet<QString> english;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            for (const QString& w : wordsOf(xml.readElementText()))
                german.insert(w);
        else if (xml.name() == QLatin1String("translation"))
            for (const QString& w : wordsOf(xml.readElementText()))
                english.insert(w);
    }
    return german - english;
}

// The words of `text` that are German: one of `germanOnly`, or with an
// umlaut or ß; each once, in the order they come.
inline QStringList germanWordsIn(const QString& text, const QSet<QString>& germanOnly)
{
    static const QRegularExpression umlaut(QString::fromUtf8("[äöüÄÖÜß]"));
    QStringList found;
    for (const QString& w : wordsOf(text))
        if ((germanOnly.contains(w) || w.contains(umlaut)) && !found.contains(w))
            found << w;
    return found;
}
