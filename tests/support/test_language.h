#pragma once

// What the program says in the language of the test's run (test_language.cpp):
// the German text, or under English (a test's second run, qmz_test_in_english)
// its English, so that a check of a text also checks its translation.
#include "config/program_language.h"

#include <QString>

inline QString said(const char* german, const char* english)
{
    return QString::fromUtf8(installedProgramLanguage() == ProgramLanguage::English ? english : german);
}
