/*
 * Defines the module's logging category, with debug messages off by default.
 */
#include "companion/core/base/companionlog.h"

Q_LOGGING_CATEGORY(companionLog, "ocellan.companion", QtInfoMsg)
