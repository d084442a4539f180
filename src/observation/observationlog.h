#pragma once

#include <QLoggingCategory>

// The observation kit's module's diagnostics ("ocellan.observation"), written with
// PZLog(observationLog, text).
Q_DECLARE_LOGGING_CATEGORY(observationLog)
