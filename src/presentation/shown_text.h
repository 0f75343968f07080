#pragma once

#include <QString>

// Texts that come from records, ports and users (unit, operator, order,
// station and port names, messages) as a terminal or a table shows them:
// every control character visible as an escape, so that none moves the
// cursor, changes colours, ends a line or hides text. Line end, carriage
// return and tab become \n, \r and \t; the other C0 controls, DEL and C1
// controls \xNN; a byte of a file name that is no UTF-8 \xNN
// (platform/files.h); the controls of writing direction and the line and
// paragraph separators \u{NNNN}. Everything else stays as it is.
QString escapedText(const QString& text);

// The same for a text of several lines made by the program: each line
// escaped, the line ends kept.
QString escapedLines(const QString& text);

// A text escaped and cut to at most `length` characters, ending in "…" when
// cut; its work is bounded by `length`, however long the text (a table cell
// of a record whose unit is megabytes long).
QString shownText(const QString& text, qsizetype length);

// A text cut to at most `length` characters (a surrogate pair is never cut
// in two), ending in "…" when it was cut.
QString elidedText(const QString& text, qsizetype length);
