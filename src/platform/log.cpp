#include "platform/log.h"

#include "platform/logbudget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMutex>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::atomic_bool toStandardError { false };

const char *fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Whether the pipe that is standard error is read by this process itself: an application that
// shows its own output in a window (Qtractor's Messages) reads it there.
bool pipeIsReadHere(const struct stat &error)
{
    DIR *descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    const int listing = dirfd(descriptors);
    bool read = false;
    while (const dirent *entry = readdir(descriptors)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || descriptor == listing
            || descriptor == STDERR_FILENO)
            continue;
        struct stat other
        {
        };
        if (fstat(int(descriptor), &other) != 0 || other.st_dev != error.st_dev
            || other.st_ino != error.st_ino)
            continue;
        const int flags = fcntl(int(descriptor), F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_WRONLY) {
            read = true;
            break;
        }
    }
    closedir(descriptors);
    return read;
}

// Whether standard error is a pipe this process reads. The descriptors are looked through again
// only when standard error is another pipe than the one last looked at, not for every line.
bool standardErrorIsReadHere()
{
    struct stat error
    {
    };
    if (fstat(STDERR_FILENO, &error) != 0 || !S_ISFIFO(error.st_mode))
        return false;
    static QBasicMutex mutex;
    static dev_t device = 0;
    static ino_t inode = 0;
    static bool read = false;
    const std::lock_guard lock(mutex);
    if (device != error.st_dev || inode != error.st_ino) {
        read = pipeIsReadHere(error);
        device = error.st_dev;
        inode = error.st_ino;
    }
    return read;
}

// One write per line, so that lines written at once from two threads never interleave; a
// failed or short write loses the line, which is all a diagnostic may cost. Standard error that
// the application reads itself is one of its windows: the line is left out.
void writeToStandardError(
    const QLoggingCategory &category, const char *sourceFile, int line, const QString &text)
{
    if (standardErrorIsReadHere())
        return;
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
