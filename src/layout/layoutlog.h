#pragma once

#include <QLoggingCategory>

// The built-in layout's diagnostics ("ocellan.layout"), written with PZLog(layoutLog, text) and
// PZDebugLog(layoutLog, text).
Q_DECLARE_LOGGING_CATEGORY(layoutLog)
