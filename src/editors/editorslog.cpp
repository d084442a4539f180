/*
 * Defines the editors' logging category, with debug messages off by default.
 */
#include "editors/editorslog.h"

Q_LOGGING_CATEGORY(editorsLog, "ocellan.editors", QtInfoMsg)
