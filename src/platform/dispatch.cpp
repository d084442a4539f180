/*
 * Hands work to other threads, either as a queued call on a context object's event loop or as a
 * job for a pool of one thread. Work handed over runs under guardedCall or isolatedCall, so a
 * failure ends that piece and not the thread running it. runBeside builds on this: it queues one
 * half on a shared SerialQueue, runs the other on the caller, and a semaphore tells when the
 * queued half is done.
 */
#include "platform/dispatch.h"

#include "platform/guardedcall.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <limits>

namespace platform {

void dispatchToMain(std::function<void()> work)
{
    dispatchToMain(QCoreApplication::instance(), std::move(work));
}

void dispatchToMain(QObject *context, std::function<void()> work)
{
    if (!context || !work)
        return;
    QMetaObject::invokeMethod(
        context, [work = std::move(work)] { guardedCall("dispatchToMain", work); },
        Qt::QueuedConnection);
}

int millisecondsFor(double seconds)
{
    // Adding 0.5 before the truncating cast rounds to the nearest: 0.0016 s gives 2.1 and so 2,
    // while 0.0004 s gives 0.9 and so 0.
    const double milliseconds = seconds * 1000.0 + 0.5;
    // Written as a negation so that NaN, which fails every comparison, gives 0 as well.
    if (!(milliseconds >= 1.0))
        return 0;
    // Converting a double beyond int's range is undefined, so large values and infinity stop here.
    if (milliseconds >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(milliseconds);
}

void runBeside(const std::function<void()> &beside, const std::function<void()> &here)
{
    static const bool alone = QThread::idealThreadCount() < 2;
    if (alone) {
        isolatedCall("Work beside", beside);
        here();
        return;
    }
    // One thread serves all callers, so `beside` must not call runBeside itself: the inner half
    // would queue behind the outer one, which waits for it.
    static SerialQueue besideQueue(QStringLiteral("Work beside"));
    QSemaphore done;
    besideQueue.async([&beside, &done] {
        const auto finished = qScopeGuard([&done] { done.release(); });
        // A failure is reported here, within the queue's guard, before the caller goes on.
        isolatedCall("Work beside", beside);
    });
    // What `beside` reads lives until it is done, whatever `here` does.
    const auto waited = qScopeGuard([&done] { done.acquire(); });
    here();
}

SerialQueue::SerialQueue(const QString &name)
    : m_where(name.isEmpty() ? QByteArrayLiteral("SerialQueue") : name.toUtf8())
{
    // One thread is what keeps the order: a job starts only after the one before it has ended.
    m_pool.setMaxThreadCount(1);
    // A negative timeout keeps the idle thread, so later jobs need no new one.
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
    // The queue's name outlives every job: the destructor waits for them.
    m_pool.start([where = m_where.constData(), job = std::move(job)] { guardedCall(where, job); });
}

void SerialQueue::waitForIdle()
{
    m_pool.waitForDone();
}

} // namespace platform
