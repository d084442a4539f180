#include "platform/assertion.h"

#include "platform/log.h"
#include "platform/platformlog.h"

#include <QMutex>

namespace platform {

InternalInconsistency::InternalInconsistency(QString reason)
    : m_reason(std::move(reason))
    , m_utf8(m_reason.toUtf8())
{ }

void raiseInternalInconsistency(const QString &reason)
{
    throw InternalInconsistency(reason);
}

static QMutex handlerMutex;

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
        QMutexLocker locker(&handlerMutex);
        current = handler();
    }
    if (current)
        current(reason);
}

} // namespace platform
