#pragma once

#include <QLoggingCategory>

// qmz.records: the history database opened (which one, its schema version,
// migrations), records opened and completed, statements that fail. Off below
// warnings unless switched on (QT_LOGGING_RULES="qmz.records.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcRecords)
