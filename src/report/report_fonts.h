#pragma once

#include <QFont>

// The report's and the curve's font: the same installed families as the
// windows' (Liberation Sans, else DejaVu Sans), at a size in points. A PDF
// embeds the font it uses.
QFont reportFont(qreal points);
QFont reportMonoFont(qreal points);
