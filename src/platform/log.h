#pragma once

#include <QLoggingCategory>
#include <QString>

// The system's one diagnostic channel: Qt's logging, one category per module
// ("ocellan.<module>"), chosen from the folder of the source file that writes. Each message
// carries its file name and line; with the pattern below they read "<file:line> text".
namespace platform {

// The category of the module whose source file this is; "ocellan" for any other file.
const QLoggingCategory &logCategory(const char *sourceFile);

// Writes a warning through the category of the file, with the file's name (its folders
// dropped) and line as the message's context.
void writeLog(const char *sourceFile, int line, const QString &text);

// "<file:line> text" for the messages of this process. Ocellan's own programs install it;
// the companion leaves the host application's pattern alone.
void installLogMessagePattern();

} // namespace platform

#define PZLog(text) ::platform::writeLog(__FILE__, __LINE__, (text))
