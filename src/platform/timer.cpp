#include "platform/timer.h"

#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/runloop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace platform {

// Shared by the handles and the armed timer; handles may live on any thread.
struct Timer::State
{
    mutable std::mutex mutex;
    std::function<void()> work;
    bool valid = true;
    bool cancelled = false;
    // The armed timer, touched only on its own thread.
    QPointer<QTimer> timer;
    QThread *timerThread = nullptr;

    // The work, once: empty when the timer was invalidated or has fired.
    std::function<void()> takeWork()
    {
        std::lock_guard lock(mutex);
        if (!valid)
            return {};
        valid = false;
        return std::exchange(work, nullptr);
    }
};

Timer Timer::singleShot(double seconds, std::function<void()> block, RunLoop *runLoop)
{
    return singleShot(
        seconds, std::move(block), static_cast<QObject *>(runLoop ? runLoop : RunLoop::current()));
}

Timer Timer::singleShot(double seconds, std::function<void()> block, QObject *context)
{
    PZParameterAssertText(block, "block != nil");
    Timer timer;
    timer.m_state = std::make_shared<State>();
    if (!context) {
        timer.m_state->valid = false;
        return timer;
    }
    timer.m_state->work = std::move(block);
    const int milliseconds = millisecondsFor(seconds);
    if (QThread::currentThread() == context->thread())
        arm(timer.m_state, milliseconds, context);
    else
        dispatchToMain(context,
            [state = timer.m_state, milliseconds, context] { arm(state, milliseconds, context); });
    return timer;
}

// On the context's thread. The timer belongs to the context, so it goes with it.
void Timer::arm(const std::shared_ptr<State> &state, int milliseconds, QObject *context)
{
    auto *timer = new QTimer(context);
    {
        std::lock_guard lock(state->mutex);
        if (!state->valid) {
            delete timer;
            return;
        }
        state->timer = timer;
        state->timerThread = QThread::currentThread();
    }
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer] {
        timer->deleteLater();
        if (std::function<void()> work = state->takeWork())
            guardedCall("Timer", work);
    });
    timer->start(milliseconds);
}

void Timer::invalidate() const
{
    if (!m_state)
        return;
    std::function<void()> released;
    bool ownThread = false;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->valid)
            return;
        m_state->valid = false;
        m_state->cancelled = true;
        released = std::exchange(m_state->work, nullptr);
        ownThread = m_state->timerThread == QThread::currentThread();
    }
    // An armed timer on this thread goes now; one on another thread fires into nothing.
    if (ownThread)
        delete m_state->timer.data();
}

bool Timer::isValid() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->valid;
}

bool Timer::isCancelled() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

} // namespace platform
