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

static DestructorFailureHandler &handler()
{
    static DestructorFailureHandler current = [](const QString &reason) {
        PZLog(platformLog, QStringLiteral("Internal inconsistency: %1").arg(reason));
    };
    return current;
}

DestructorFailureHandler setDestructorFailureHandler(DestructorFailureHandler newHandler)
{
    QMutexLocker locker(&handlerMutex);
    DestructorFailureHandler previous = handler();
    handler() = std::move(newHandler);
    return previous;
}

void reportDestructorFailure(const QString &reason)
{
    DestructorFailureHandler current;
    {
        QMutexLocker locker(&handlerMutex);
        current = handler();
    }
    if (current)
        current(reason);
}

} // namespace platform
