#pragma once

#include <QLoggingCategory>

// The platform module's diagnostics ("ocellan.platform"), written with PZLog(platformLog, text).
Q_DECLARE_LOGGING_CATEGORY(platformLog)
