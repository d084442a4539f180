#pragma once

#include <QLoggingCategory>

// The connection module's diagnostics ("ocellan.connection"), written with PZLog(connectionLog,
// text).
Q_DECLARE_LOGGING_CATEGORY(connectionLog)
