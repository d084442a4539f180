/*
 * Runs jobs on a thread pool and hands their results back in the order submitted, whichever
 * finishes first. Each job gets a number; the delivery it returns is queued to the receiver's
 * thread, where it waits until the lower numbers have had their turn. The state is shared, so a
 * job that finishes after the owner is destroyed finds no receiver and drops its delivery.
 */
#include "platform/orderedwork.h"

#include <QMutex>
#include <QObject>

#include <map>

namespace platform {

struct OrderedWork::State
{
    // Guards the receiver against its destruction while a pool thread posts to it.
    QMutex mutex;
    QObject *receiver = nullptr;
    // Touched on the receiver's thread only.
    bool alive = true;
    quint64 nextSubmission = 0;
    quint64 nextDelivery = 0;
    std::map<quint64, std::function<void()>> ready;

    void arrive(quint64 number, std::function<void()> delivery)
    {
        ready.emplace(number, std::move(delivery));
        // If 1 and 2 arrive first they wait in the map; when 0 arrives, all three run in turn. A
        // delivery may destroy the owner, so alive is checked on each pass.
        for (auto it = ready.find(nextDelivery); alive && it != ready.end();
             it = ready.find(nextDelivery)) {
            std::function<void()> next = std::move(it->second);
            ready.erase(it);
            ++nextDelivery;
            next();
        }
    }
};

OrderedWork::OrderedWork(QThreadPool *pool)
    : m_pool(pool)
    , m_state(std::make_shared<State>())
{
    m_state->receiver = new QObject;
}

OrderedWork::~OrderedWork()
{
    // A delivery may be what destroys this object, so the receiver goes later.
    QMutexLocker locker(&m_state->mutex);
    m_state->alive = false;
    m_state->receiver->deleteLater();
    m_state->receiver = nullptr;
}

// A delivery no longer counts as pending while it runs.
int OrderedWork::pendingCount() const
{
    return int(m_state->nextSubmission - m_state->nextDelivery);
}

void OrderedWork::submitJob(std::function<std::function<void()>()> job)
{
    const quint64 number = m_state->nextSubmission++;
    m_pool->start([state = m_state, number, job = std::move(job)] {
        std::function<void()> delivery = job();
        QMutexLocker locker(&state->mutex);
        if (!state->receiver)
            return;
        QMetaObject::invokeMethod(
            state->receiver,
            [state, number, delivery = std::move(delivery)]() mutable {
                if (state->alive)
                    state->arrive(number, std::move(delivery));
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform
