#pragma once

#include <QLoggingCategory>
#include <QString>

// The system's one diagnostic channel: Qt's logging, one category per module ("ocellan.<module>"),
// each declared in its module's folder (platform/platformlog.h, connection/connectionlog.h, …).
// Each message carries its file name and line; with the pattern below they read "<file:line> text".
//
// Two levels: a warning (PZLog) for what went wrong or was refused, and a debug message
// (PZDebugLog) for what is expected and only of use when looking into a problem: an absence
// that is normal (no session bus, a key a component does not have) and the steps of a flow.
// Every category is declared with QtInfoMsg as its threshold, so that debug messages stay off
// until the logging rules turn them on ("ocellan.connection.debug=true" in QT_LOGGING_RULES).
namespace platform {

// Writes a warning through the category, with the file's name (its folders dropped) and line as
// the message's context.
void writeLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text);

// Writes a debug message the same way, when the category has debug messages turned on.
void writeDebugLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text);

// Sends this process's diagnostics straight to standard error as "category: <file:line> text",
// never through Qt's message handler: the companion asks for it once loaded into another
// application, whose handler (and the windows it may show messages in) is not ours to write
// to. Where standard error is a pipe the process reads itself (an application that shows its
// own output in a window), they are left out. The logging rules still decide which are
// written. Ocellan's programs and the tests keep
// Qt's handler, through which tests expect diagnostics.
void writeLogToStandardError();

// "<file:line> text" for the messages of this process. Ocellan's own programs install it;
// the companion leaves the host application's pattern alone.
void installLogMessagePattern();

} // namespace platform

// PZLog(connectionLog, text): a warning in the module's category.
#define PZLog(category, text) ::platform::writeLog(category(), __FILE__, __LINE__, (text))

// PZDebugLog(connectionLog, text): a debug message in the module's category; the text is not
// even made while the category's debug messages are off.
#define PZDebugLog(category, text)                                                                 \
    do {                                                                                           \
        if (category().isDebugEnabled())                                                           \
            ::platform::writeDebugLog(category(), __FILE__, __LINE__, (text));                     \
    } while (false)
