/*
 * Runs a block later, by way of a run-loop perform, a timer or a checkpoint notification. Every
 * route ends in invoke(), which does nothing unless the invocation is pending, so a route that
 * arrives late finds the work done. Being pending follows from the cancelled and finished flags,
 * and the methods that change those call updateCheckpoints() to keep the per-thread registry in
 * step. That registry holds raw pointers, so an invocation must leave it before it is destroyed.
 */
#include "observation/delayedinvocation.h"

#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/runloop.h"

#include "platform/notificationcenter.h"

#include <QMetaObject>
#include <QThread>

#include <map>
#include <vector>

std::shared_ptr<PZDelayedInvocation> PZDelayedInvocation::delayedInvocationWithBlock(
    std::function<void()> block)
{
    return std::make_shared<PZDelayedInvocation>(Private(), std::move(block));
}

std::shared_ptr<PZDelayedInvocation> PZDelayedInvocation::scheduleDelayedInvocationWithBlock(
    std::function<void()> block)
{
    auto invocation = delayedInvocationWithBlock(std::move(block));
    invocation->schedule();
    return invocation;
}

std::shared_ptr<PZDelayedInvocation> PZDelayedInvocation::delayedInvocationWithTarget(
    QObject *target, const char *member)
{
    PZParameterAssert(member);
    // The target is held weakly and the member name is copied, so neither has to outlive the
    // invocation. The direct connection runs the member inside the block, on the thread that runs
    // the block.
    return delayedInvocationWithBlock(
        [target = QPointer<QObject>(target), member = QByteArray(member)] {
            if (target)
                QMetaObject::invokeMethod(target, member.constData(), Qt::DirectConnection);
        });
}

// The pending invocations of one thread, in order of creation, and the one observer that runs
// them at a checkpoint posted on that thread.
class PZDelayedInvocationCheckpoints
{
public:
    // Each thread gets its own instance on first use, destroyed when the thread ends, which is why
    // the map has no lock.
    static PZDelayedInvocationCheckpoints *current()
    {
        thread_local PZDelayedInvocationCheckpoints checkpoints;
        return &checkpoints;
    }

    PZDelayedInvocationCheckpoints(const PZDelayedInvocationCheckpoints &) = delete;
    PZDelayedInvocationCheckpoints &operator=(const PZDelayedInvocationCheckpoints &) = delete;

    ~PZDelayedInvocationCheckpoints()
    {
        platform::NotificationCenter::defaultCenter()->removeObserver(m_observer);
    }

    quint64 nextCreationNumber() { return m_nextCreationNumber++; }
    void add(PZDelayedInvocation *invocation)
    {
        // The map is sorted by creation number, so an invocation that leaves and joins again
        // returns to its old place: of 0, 1 and 2, a rescheduled 0 still runs before 1.
        m_pending.emplace(invocation->m_creationNumber, invocation);
    }
    void remove(PZDelayedInvocation *invocation) { m_pending.erase(invocation->m_creationNumber); }
    int count() const { return int(m_pending.size()); }

private:
    PZDelayedInvocationCheckpoints()
    {
        // Checkpoints posted on another thread are not ours to answer: the blocks belong to this
        // one.
        m_observer = platform::NotificationCenter::defaultCenter()->addObserver(
            PZDelayedInvocationCheckpointNotification, nullptr,
            [this, thread = QThread::currentThread()](const platform::Notification &) {
                if (QThread::currentThread() == thread)
                    checkpoint();
            });
    }

    // Runs those pending when the checkpoint began; one that leaves meanwhile (run, cancelled or
    // destroyed by another's block) is skipped, one that joins waits for the next checkpoint.
    void checkpoint()
    {
        // The numbers are copied because a block may change the map during the walk. If 0, 1 and 2
        // are pending and the block of 0 destroys 2, the lookup of 2 finds nothing and only 1
        // still runs.
        std::vector<quint64> numbers;
        numbers.reserve(m_pending.size());
        for (const auto &entry : m_pending)
            numbers.push_back(entry.first);
        for (const quint64 number : numbers) {
            const auto it = m_pending.find(number);
            if (it != m_pending.end() && it->second->isPending())
                it->second->invoke();
        }
    }

    std::map<quint64, PZDelayedInvocation *> m_pending;
    quint64 m_nextCreationNumber = 0;
    platform::NotificationCenter::ObserverId m_observer = 0;
};

PZDelayedInvocation::PZDelayedInvocation(Private, std::function<void()> block)
{
    PZParameterAssert(block);
    m_block = std::move(block);
    m_checkpoints = PZDelayedInvocationCheckpoints::current();
    m_creationNumber = m_checkpoints->nextCreationNumber();
    // Both flags start false, so a new invocation counts as pending and joins here, before any
    // schedule().
    updateCheckpoints();
}

PZDelayedInvocation::~PZDelayedInvocation()
{
    cancel();
    // cancel() returns early when already cancelled, so membership is tested on its own; a pointer
    // left in the map would dangle.
    if (m_inCheckpoints)
        m_checkpoints->remove(this);
}

int PZDelayedInvocation::checkpointCount()
{
    return PZDelayedInvocationCheckpoints::current()->count();
}

void PZDelayedInvocation::updateCheckpoints()
{
    // Acts only when the state has changed, so repeated calls neither add nor remove twice.
    if (isPending() == m_inCheckpoints)
        return;
    m_inCheckpoints = isPending();
    if (m_inCheckpoints)
        m_checkpoints->add(this);
    else
        m_checkpoints->remove(this);
}

void PZDelayedInvocation::setFinished(bool finished)
{
    m_finished = finished;
    updateCheckpoints();
}

platform::RunLoop *PZDelayedInvocation::runLoop() const
{
    return static_cast<platform::RunLoop *>(m_runLoop.data());
}

void PZDelayedInvocation::setRunLoop(platform::RunLoop *runLoop)
{
    m_runLoop = runLoop;
}

void PZDelayedInvocation::schedule()
{
    // The loop, delay, order and modes are read below, once per scheduling, so changing them while
    // armed takes effect only at the next one.
    if (m_scheduled)
        return;
    // m_runLoop is a weak pointer: a loop that has been destroyed counts as none, and the current
    // one is used.
    platform::RunLoop *loop = m_runLoop ? runLoop() : platform::RunLoop::current();
    const quint64 order = m_priority.value_or(DefaultPriority);
    const QStringList modes = m_runLoopModes.value_or(
        QStringList { platform::DefaultRunLoopMode, platform::RunLoopCommonModes });
    PZAssert(!modes.isEmpty(), QStringLiteral("No run loop mode specified"));

    // shared_from_this() needs a shared owner, which the factory functions provide.
    auto fire = [self = shared_from_this()] { self->invoke(); };
    if (m_delay)
        m_timer = platform::Timer::singleShot(*m_delay, std::move(fire), loop);
    else
        loop->perform(order, modes, std::move(fire));

    m_scheduled = true;
    // Clearing both flags makes a finished or cancelled invocation pending again, so the same
    // object can be reused.
    m_cancelled = false;
    m_finished = false;
    updateCheckpoints();
}

void PZDelayedInvocation::invoke()
{
    if (!isPending())
        return;
    // The block may drop the owner's last reference to this invocation. It runs guarded, so that
    // a failing block neither stops a checkpoint's other invocations nor stays scheduled.
    const auto keepAlive = weak_from_this().lock();
    platform::isolatedCall("PZDelayedInvocation", m_block);
    m_scheduled = false;
    m_finished = true;
    updateCheckpoints();
}

void PZDelayedInvocation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_scheduled = false;
    // Only the timer is stopped here. A perform already handed to the run loop still fires, and
    // invoke() then returns unless the invocation has become pending again.
    m_timer.invalidate();
    m_timer = platform::Timer();
    updateCheckpoints();
}
