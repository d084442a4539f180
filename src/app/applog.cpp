/*
 * Defines the appLog category; its default threshold leaves debug messages off.
 */
#include "app/applog.h"

Q_LOGGING_CATEGORY(appLog, "ocellan.app", QtInfoMsg)
