/*
 * Defines the logging category, with debug messages off by default.
 */
#include "platform/platformlog.h"

Q_LOGGING_CATEGORY(platformLog, "ocellan.platform", QtInfoMsg)
