#pragma once

#include <QLoggingCategory>

// The companion module's diagnostics ("ocellan.companion"), written with PZLog(companionLog, text).
Q_DECLARE_LOGGING_CATEGORY(companionLog)
