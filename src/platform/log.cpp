#include "platform/log.h"

#include "platform/logbudget.h"

#include <algorithm>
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

LogBudget::LogBudget(int burst, int perSecond)
    : m_tokens(burst)
    , m_burst(burst)
    , m_perSecond(perSecond)
{
    m_clock.start();
}

bool LogBudget::take()
{
    const qint64 now = m_clock.elapsed();
    m_tokens = std::min<double>(m_burst, m_tokens + double(now - m_last) * m_perSecond / 1000.0);
    m_last = now;
    if (m_tokens < 1) {
        ++m_leftOut;
        return false;
    }
    m_tokens -= 1;
    return true;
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
