#pragma once

#include "config/program_language.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// How the program writes dates and numbers for its readers: in the locale of
// the program's language. German writes as it always has ("05.03.2024
// 14:07", "12,5"); English writes in the English of the user's first UI
// language ("en-GB": "05/03/2024 14:07") or, when that is no English, in US
// English ("3/5/2024 2:07 PM", "12.5"). Numbers carry no group separators.
// Data (settings files, JSON, CSV, log lines) keeps its own fixed formats.

// The English locale for the user's UI languages in order of preference:
// that of the first one when it is English, else English (United States).
QLocale englishLocaleOf(const QStringList& uiLanguages);
// The locale of the language (German: Germany; English: englishLocaleOf the
// system's UI languages), without group separators.
QLocale programLocale(ProgramLanguage language = installedProgramLanguage());

// The pattern of a date with its time in the locale: the locale's short date
// with four-digit years and its short time, to the minute or to the second.
// German: "dd.MM.yyyy HH:mm" ("dd.MM.yyyy HH:mm:ss").
QString dateTimePattern(const QLocale& locale, bool seconds);
// A time in local time in the program's locale, to the minute or to the
// second; "–" when the time is not set.
QString localDateTimeText(const QDateTime& time, bool seconds = false);
// A real number in the program's locale with up to seven significant digits
// ("12,34" in German, "12.34" in English).
QString localNumber(double value);
