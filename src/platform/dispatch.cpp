#include "platform/dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <limits>

namespace platform {

void dispatchToMain(std::function<void()> work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void CancelToken::cancel() const
{
    if (m_cancelled)
        *m_cancelled = true;
}

bool CancelToken::isCancelled() const
{
    return m_cancelled && *m_cancelled;
}

CancelToken dispatchAfter(double seconds, std::function<void()> work)
{
    CancelToken token;
    token.m_cancelled = std::make_shared<bool>(false);
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return token;
    auto run = [cancelled = token.m_cancelled, work = std::move(work)] {
        if (!*cancelled)
            work();
    };
    const int milliseconds = millisecondsFor(seconds);
    if (QThread::currentThread() == application->thread()) {
        QTimer::singleShot(milliseconds, application, std::move(run));
        return token;
    }
    QMetaObject::invokeMethod(
        application,
        [milliseconds, run = std::move(run)] {
            QTimer::singleShot(milliseconds, QCoreApplication::instance(), run);
        },
        Qt::QueuedConnection);
    return token;
}

int millisecondsFor(double seconds)
{
    const double milliseconds = seconds * 1000.0 + 0.5;
    if (!(milliseconds >= 1.0))
        return 0;
    if (milliseconds >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(milliseconds);
}

SerialQueue::SerialQueue(const QString &name)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    if (!name.isEmpty())
        m_pool.setObjectName(name);
}

SerialQueue::~SerialQueue()
{
    m_pool.waitForDone();
}

void SerialQueue::async(std::function<void()> job)
{
    m_pool.start(std::move(job));
}

void SerialQueue::waitForIdle()
{
    m_pool.waitForDone();
}

} // namespace platform
