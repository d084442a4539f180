#pragma once

#include <QLoggingCategory>

// The inspector module's diagnostics ("ocellan.inspector"), written with PZLog(inspectorLog, text).
Q_DECLARE_LOGGING_CATEGORY(inspectorLog)
