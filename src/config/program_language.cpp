/*
 * Chooses between the German and the English program texts and loads the English Qt translation
 * from the resources. Only the first UI language decides. The chosen language is kept in a
 * file-level variable, and the installed translator in a static guarded pointer, so each call
 * removes and deletes the previous translator before installing a new one.
 */
#include "config/program_language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

ProgramLanguage programLanguageOf(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return ProgramLanguage::German;
    const QString first = uiLanguages.first();
    // "en", "en-US" and "en_GB" count as English; "de-DE" or a non-English first entry gives
    // German.
    const bool english = first == QLatin1String("en") || first.startsWith(QLatin1String("en-"))
                         || first.startsWith(QLatin1String("en_"));
    return english ? ProgramLanguage::English : ProgramLanguage::German;
}

ProgramLanguage systemProgramLanguage()
{
    return programLanguageOf(QLocale::system().uiLanguages());
}

namespace {

ProgramLanguage installedLanguage = ProgramLanguage::German;

} // namespace

ProgramLanguage installedProgramLanguage()
{
    return installedLanguage;
}

void installProgramLanguage(QCoreApplication& app, ProgramLanguage language)
{
    installedLanguage = language;
    // The QPointer becomes null if the translator is destroyed elsewhere (its parent is the
    // application), so the removal below is then skipped.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == ProgramLanguage::German)
        return;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/qmz4824_en.qm"))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}
