#include "connection/connectionlog.h"

// Its debug messages (expected absences) are off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(connectionLog, "ocellan.connection", QtInfoMsg)
