#include "gui/window_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QFont courierFont(int pixelSize)
{
    substituteFonts();
    QFont f(QString::fromLatin1(MonoFamily));
    f.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(f).fixedPitch())
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(pixelSize);
    return f;
}

void substituteFonts()
{
    // The families themselves get no substitutes: where they are installed,
    // substitutes would make Qt look up fallback fonts for each of their
    // fonts; where they are missing, fontconfig already knows the
    // metric-compatible ones (Arimo, Cousine) and the system's sans and mono.
    static const bool done = [] {
        const QStringList sans = {QString::fromLatin1(SansFamily), QStringLiteral("Arimo"),
                                  QStringLiteral("DejaVu Sans")};
        const QStringList mono = {QString::fromLatin1(MonoFamily), QStringLiteral("Cousine"),
                                  QStringLiteral("DejaVu Sans Mono")};
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
        QFont::insertSubstitutions(QStringLiteral("Courier New"), mono);
        return true;
    }();
    (void)done;
}

QFont windowFont()
{
    substituteFonts();
    QFont f(QString::fromLatin1(SansFamily));
    f.setPointSize(8);
    return f;
}
