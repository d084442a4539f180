#pragma once

#include <QLoggingCategory>

// The editors module's diagnostics ("ocellan.editors"), written with PZLog(editorsLog, text).
Q_DECLARE_LOGGING_CATEGORY(editorsLog)
