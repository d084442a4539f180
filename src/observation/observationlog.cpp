/*
 * Defines the logging category, enabled by default from info level upwards.
 */
#include "observation/observationlog.h"

Q_LOGGING_CATEGORY(observationLog, "ocellan.observation", QtInfoMsg)
