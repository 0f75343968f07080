#pragma once

#include <QLoggingCategory>

// Diagnostic messages of the configuration, category "qmz.config": settings
// files read and written with their full path and size, a file refused for
// reading or writing and the reason the error box does not give (a link, a
// FIFO, a failed rename, the system's error), and settings refused for
// programming with their line. At debug level, off unless switched on
// (QT_LOGGING_RULES="qmz.config.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
