// Every test program speaks the language its environment names, as the
// program does: CTest runs the tests in German (LANGUAGE=de) and runs the
// tests of logic a second time in English (qmz_test_in_english), so that no
// result can depend on the language.
#include "config/program_language.h"

#include <QCoreApplication>

namespace {

void installTestLanguage()
{
    installProgramLanguage(*QCoreApplication::instance(), systemProgramLanguage());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installTestLanguage)
