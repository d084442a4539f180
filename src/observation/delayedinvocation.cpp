#include "observation/delayedinvocation.h"

#include "platform/assertion.h"
#include "platform/runloop.h"

#include <QMetaObject>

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
    return delayedInvocationWithBlock(
        [target = QPointer<QObject>(target), member = QByteArray(member)] {
            if (target)
                QMetaObject::invokeMethod(target, member.constData(), Qt::DirectConnection);
        });
}

PZDelayedInvocation::PZDelayedInvocation(Private, std::function<void()> block)
{
    PZParameterAssert(block);
    m_block = std::move(block);
    // Checkpoints posted on another thread are not ours to answer: the block belongs to this one.
    m_checkpointObserver = platform::NotificationCenter::defaultCenter()->addObserver(
        PZDelayedInvocationCheckpointNotification, nullptr, [this](const platform::Notification &) {
            if (QThread::currentThread() == m_thread)
                checkpoint();
        });
}

PZDelayedInvocation::~PZDelayedInvocation()
{
    cancel();
    platform::NotificationCenter::defaultCenter()->removeObserver(m_checkpointObserver);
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
    if (m_scheduled)
        return;
    platform::RunLoop *loop = m_runLoop ? runLoop() : platform::RunLoop::current();
    const quint64 order = m_priority.value_or(DefaultPriority);
    const QStringList modes = m_runLoopModes.value_or(
        QStringList { platform::DefaultRunLoopMode, platform::RunLoopCommonModes });
    PZAssert(!modes.isEmpty(), QStringLiteral("No run loop mode specified"));

    auto fire = [self = shared_from_this()] { self->invoke(); };
    if (m_delay)
        m_timer = platform::Timer::singleShot(*m_delay, std::move(fire), loop);
    else
        loop->perform(order, modes, std::move(fire));

    m_scheduled = true;
    m_cancelled = false;
    m_finished = false;
}

void PZDelayedInvocation::invoke()
{
    if (!isPending())
        return;
    // The block may drop the owner's last reference to this invocation.
    const auto keepAlive = weak_from_this().lock();
    m_block();
    m_scheduled = false;
    m_finished = true;
}

void PZDelayedInvocation::checkpoint()
{
    if (isPending())
        invoke();
}

void PZDelayedInvocation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_scheduled = false;
    m_timer.invalidate();
    m_timer = platform::Timer();
}
