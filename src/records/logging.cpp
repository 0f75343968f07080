/*
 * Defines the qmz.records category, with messages from warnings upward enabled by default.
 */
#include "records/logging.h"

Q_LOGGING_CATEGORY(lcRecords, "qmz.records", QtWarningMsg)
