#include "platform/log.h"

#include "platform/logbudget.h"

#include <cstring>
#include <utility>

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

LogBudget::LogBudget(int burst, int perSecond, RateBudget::Clock clock)
    : m_lines(perSecond, burst, std::move(clock))
{ }

bool LogBudget::take()
{
    if (m_lines.take(1))
        return true;
    ++m_leftOut;
    return false;
}

void writeLog(const QLoggingCategory &category, const char *sourceFile, int line,
    const QString &text, qint64 leftOut)
{
    if (leftOut > 0)
        writeLog(category, sourceFile, line,
            QStringLiteral("%1 more lines of the same source were left out").arg(leftOut));
    writeLog(category, sourceFile, line, text);
}

void installLogMessagePattern()
{
    qSetMessagePattern(QStringLiteral("%{if-category}<%{file}:%{line}> %{endif}%{message}"));
}

} // namespace platform
