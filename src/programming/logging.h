#pragma once

#include <QLoggingCategory>

// qmz.programming: runs started and ended with their task and outcome, phase
// changes, verdicts, readings taken. Off below warnings unless switched on
// (QT_LOGGING_RULES="qmz.programming.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcProgramming)
