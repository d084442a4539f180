#include "platform/log.h"
#include "platform/debuglog.h"

#include <cstring>

namespace platform {

namespace {

const char *fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void writeLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text)
{
    if (!category.isWarningEnabled())
        return;
    QMessageLogger(fileName(sourceFile), line, nullptr, category.categoryName())
        .warning("%s", qUtf8Printable(text));
}

void writeDebugLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text)
{
    if (!category.isDebugEnabled())
        return;
    QMessageLogger(fileName(sourceFile), line, nullptr, category.categoryName())
        .debug("%s", qUtf8Printable(text));
}

void installLogMessagePattern()
{
    qSetMessagePattern(QStringLiteral("%{if-category}<%{file}:%{line}> %{endif}%{message}"));
}

} // namespace platform
