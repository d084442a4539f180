/*
 * Carries a failed assertion either as a thrown exception with its text and place, or as plain
 * text to one process-wide handler that is swapped and read under a mutex.
 */
#include "platform/assertion.h"

#include "platform/log.h"
#include "platform/platformlog.h"

#include <QMutex>

namespace platform {

InternalInconsistency::InternalInconsistency(QString reason, std::source_location location)
    : m_reason(std::move(reason))
    , m_utf8(m_reason.toUtf8())
    , m_location(location)
{ }

// The path from the checkout's top (the compiler is given whole paths), or the file's name.
QString InternalInconsistency::location() const
{
    QString file = QString::fromUtf8(m_location.file_name());
    // The last match counts, so "/home/src/app/src/platform/a.cpp" gives "src/platform/a.cpp";
    // without a match the path stays whole.
    for (const char *top : { "/src/", "/companion/", "/tests/", "/tools/" }) {
        if (const qsizetype at = file.lastIndexOf(top); at >= 0) {
            file = file.mid(at + 1);
            break;
        }
    }
    return QStringLiteral("%1:%2").arg(file).arg(m_location.line());
}

void raiseInternalInconsistency(const QString &reason, std::source_location location)
{
    throw InternalInconsistency(reason, location);
}

static QMutex handlerMutex;

// Callers hold handlerMutex, since the reference is to the shared handler itself.
static CaughtFailureHandler &handler()
{
    static CaughtFailureHandler current = [](const QString &reason) {
        PZLog(platformLog, QStringLiteral("Internal inconsistency: %1").arg(reason));
    };
    return current;
}

CaughtFailureHandler setCaughtFailureHandler(CaughtFailureHandler newHandler)
{
    QMutexLocker locker(&handlerMutex);
    CaughtFailureHandler previous = handler();
    handler() = std::move(newHandler);
    return previous;
}

void reportCaughtFailure(const QString &reason)
{
    CaughtFailureHandler current;
    {
        // Only the copy is made under the lock: QMutex is not recursive, so a handler that
        // installs another or reports again would deadlock.
        QMutexLocker locker(&handlerMutex);
        current = handler();
    }
    if (current)
        current(reason);
}

} // namespace platform
