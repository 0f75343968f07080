#include "gui/window_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

QFont courierFont(int pixelSize)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(f).fixedPitch())
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(pixelSize);
    return f;
}
