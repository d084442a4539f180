#pragma once

#include <QLoggingCategory>
#include <QString>

// The system's one diagnostic channel: Qt's logging, one category per module ("ocellan.<module>"),
// each declared in its module's folder (platform/platformlog.h, connection/connectionlog.h, …).
// Each message carries its file name and line; with the pattern below they read "<file:line> text".
namespace platform {

// Writes a warning through the category, with the file's name (its folders dropped) and line as
// the message's context.
void writeLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text);

// "<file:line> text" for the messages of this process. Ocellan's own programs install it;
// the companion leaves the host application's pattern alone.
void installLogMessagePattern();

} // namespace platform

// PZLog(connectionLog, text): a warning in the module's category.
#define PZLog(category, text) ::platform::writeLog(category(), __FILE__, __LINE__, (text))
