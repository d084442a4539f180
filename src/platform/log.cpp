#include "platform/log.h"

#include "platform/logbudget.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace platform {

namespace {

std::atomic_bool toStandardError { false };

const char *fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// One write per line, so that lines written at once from two threads never interleave; a
// failed or short write loses the line, which is all a diagnostic may cost.
void writeToStandardError(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text)
{
    const QByteArray bytes = QByteArray(category.categoryName()) + ": <" + fileName(sourceFile)
        + ':' + QByteArray::number(line) + "> " + text.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written
        = ::write(STDERR_FILENO, bytes.constData(), bytes.size());
}

} // namespace

void writeLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text)
{
    if (!category.isWarningEnabled())
        return;
    if (toStandardError.load(std::memory_order_relaxed))
        writeToStandardError(category, sourceFile, line, text);
    else
        QMessageLogger(fileName(sourceFile), line, nullptr, category.categoryName())
            .warning("%s", qUtf8Printable(text));
}

void writeDebugLog(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text)
{
    if (!category.isDebugEnabled())
        return;
    if (toStandardError.load(std::memory_order_relaxed))
        writeToStandardError(category, sourceFile, line, text);
    else
        QMessageLogger(fileName(sourceFile), line, nullptr, category.categoryName())
            .debug("%s", qUtf8Printable(text));
}

void writeLogToStandardError()
{
    toStandardError.store(true, std::memory_order_relaxed);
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
