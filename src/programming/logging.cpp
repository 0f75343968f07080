/*
 * Defines the category; by default, messages from warnings up are enabled.
 */
#include "programming/logging.h"

Q_LOGGING_CATEGORY(lcProgramming, "qmz.programming", QtWarningMsg)
