#pragma once

#include <QLoggingCategory>

// The application's diagnostics ("ocellan.app"), written with PZLog(appLog, text).
Q_DECLARE_LOGGING_CATEGORY(appLog)
