/*
 * Builds the report's fonts at a given point size, listing three families in order of preference
 * and a style hint so the font matcher can fall back by style.
 */
#include "report/report_fonts.h"

#include <QStringList>

QFont reportFont(qreal points)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    return f;
}

QFont reportMonoFont(qreal points)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(points);
    return f;
}
