#pragma once

#include <QLoggingCategory>

class QWidget;

// Diagnostic messages of the windows, category "qmz.gui": windows opened and
// the error boxes shown with their text, the settings session's start-up
// (initdig.txt restored or the port selection) and shutdown save, Load and
// Save, the port chosen in the port selection or the port menu, and the
// adapter assignment stored. At debug level, off unless switched on
// (QT_LOGGING_RULES="qmz.gui.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcGui)

// "window opened: TQMZ1about \"Info\"" (its class and title).
void logWindowOpened(const QWidget& window);
