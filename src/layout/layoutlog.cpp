/*
 * Defines the built-in layout's logging category; debug messages are off unless logging rules
 * enable them.
 */
#include "layout/layoutlog.h"

Q_LOGGING_CATEGORY(layoutLog, "ocellan.layout", QtInfoMsg)
