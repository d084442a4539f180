/*
 * Defines the uikitLog category, with debug messages off by default.
 */
#include "uikit/uikitlog.h"

Q_LOGGING_CATEGORY(uikitLog, "ocellan.uikit", QtInfoMsg)
