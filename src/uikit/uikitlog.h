#pragma once

#include <QLoggingCategory>

// The UI kit's module's diagnostics ("ocellan.uikit"), written with PZLog(uikitLog, text).
Q_DECLARE_LOGGING_CATEGORY(uikitLog)
