#pragma once

#include <QLoggingCategory>
#include <QString>

namespace platform {

// Writes a debug message through the category, as writeLog (platform/log.h) writes a warning:
// what is expected and only of use when looking into a problem. A category that carries them
// is declared with QtInfoMsg as its threshold, so that they stay off until the logging rules
// turn them on ("ocellan.connection.debug=true" in QT_LOGGING_RULES).
void writeDebugLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text);

} // namespace platform

// PZDebugLog(connectionLog, text): a debug message in the module's category.
#define PZDebugLog(category, text) ::platform::writeDebugLog(category(), __FILE__, __LINE__, (text))
