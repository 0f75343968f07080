#pragma once

#include <QLoggingCategory>

// qmz.cli: each command with its port and files, the device behind the
// port, and how the command ended. Off below warnings unless switched on
// (QT_LOGGING_RULES="qmz.cli.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcCli)
