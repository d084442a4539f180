#pragma once

#include <QLoggingCategory>

// The attach module's diagnostics ("ocellan.attach"), written with PZLog(attachLog, text).
Q_DECLARE_LOGGING_CATEGORY(attachLog)
