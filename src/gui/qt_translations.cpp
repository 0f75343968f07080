/*
 * Installs the first of Qt's qtbase or qt catalogues that loads for a locale.
 */
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QString installQtTranslation(QCoreApplication& app, const QLocale& locale, const QString& directory)
{
    // The translator is parented to app so that it lives as long as app; it is deleted again when
    // no catalogue loads.
    auto* translator = new QTranslator(&app);
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        if (translator->load(locale, catalogue, QStringLiteral("_"), directory)) {
            QCoreApplication::installTranslator(translator);
            return translator->filePath();
        }
    }
    delete translator;
    return {};
}
