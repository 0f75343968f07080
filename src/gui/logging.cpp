/*
 * Defines the lcGui category, enabled from warnings by default, and logs window openings.
 */
#include "gui/logging.h"

#include <QWidget>

Q_LOGGING_CATEGORY(lcGui, "qmz.gui", QtWarningMsg)

void logWindowOpened(const QWidget& window)
{
    qCDebug(lcGui).nospace() << "window opened: " << window.metaObject()->className() << ' ' << window.windowTitle();
}
