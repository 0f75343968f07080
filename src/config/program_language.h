#pragma once

#include <QStringList>

class QCoreApplication;

// The language of the program's texts. The texts are written in German; an
// English translation is compiled in. Every other language, and "C"/"POSIX",
// gets the German texts.
enum class ProgramLanguage { German, English };

// The language for the user's UI languages in order of preference (as
// QLocale::uiLanguages() lists them): English when the first is English.
ProgramLanguage programLanguageOf(const QStringList& uiLanguages);
// The language for the system's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
ProgramLanguage systemProgramLanguage();

// Puts the program's texts into the language from now on (texts already
// shown keep theirs); replaces an earlier choice.
void installProgramLanguage(QCoreApplication& app, ProgramLanguage language);
// The language installed last (German before any).
ProgramLanguage installedProgramLanguage();
