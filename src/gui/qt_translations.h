#pragma once

#include <QString>

class QCoreApplication;
class QLocale;

// Loads Qt's own translation for a locale ("qtbase_de.qm", else the catalogue
// "qt_de.qm") from directory, usually QLibraryInfo::TranslationsPath, and
// installs it on the application, so that the standard dialogs (file dialogs,
// message box buttons) speak the user's language. Returns the file name
// loaded, or an empty text when there is no translation for the locale (the
// dialogs then keep Qt's English texts). The translator lives as long as app.
QString installQtTranslation(QCoreApplication& app, const QLocale& locale, const QString& directory);
