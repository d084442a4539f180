/*
 * Messages below info level are off in this category by default.
 */
#include "companion/core/companionlog.h"

Q_LOGGING_CATEGORY(companionLog, "ocellan.companion", QtInfoMsg)
