/*
 * Defines the logging category, with debug messages off by default.
 */
#include "inspector/inspectorlog.h"

Q_LOGGING_CATEGORY(inspectorLog, "ocellan.inspector", QtInfoMsg)
