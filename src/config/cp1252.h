#pragma once

#include <QByteArray>
#include <QString>

// Windows code page 1252 ("ANSI"), the encoding of the settings files.
// Bytes 0x80..0x9F map through the code page's table; the five codes it
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) and all other bytes map to
// the code point of the same value, so decoding never fails.
QString decodeCp1252(const QByteArray& bytes);

// Encodes text in code page 1252. A character the code page cannot hold
// (including one outside the Basic Multilingual Plane, which counts once)
// becomes '?'.
QByteArray encodeCp1252(const QString& text);
