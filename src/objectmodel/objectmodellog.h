#pragma once

#include <QLoggingCategory>

// The object model's module's diagnostics ("ocellan.objectmodel"), written with
// PZLog(objectmodelLog, text).
Q_DECLARE_LOGGING_CATEGORY(objectmodelLog)
