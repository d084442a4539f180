#include "platform/timer.h"

#include "platform/dispatch.h"
#include "platform/runloop.h"

#include <QTimer>

namespace platform {

struct Timer::State
{
    std::function<void()> work;
    bool valid = true;
};

Timer Timer::singleShot(double seconds, std::function<void()> work, RunLoop *runLoop)
{
    Timer timer;
    timer.m_state = std::make_shared<State>();
    timer.m_state->work = std::move(work);
    QObject *context = runLoop ? runLoop : RunLoop::current();
    QTimer::singleShot(millisecondsFor(seconds), context, [state = timer.m_state] {
        if (!state->valid)
            return;
        state->valid = false;
        std::function<void()> pending = std::move(state->work);
        state->work = nullptr;
        if (pending)
            pending();
    });
    return timer;
}

void Timer::invalidate()
{
    if (!m_state)
        return;
    m_state->valid = false;
    m_state->work = nullptr;
}

bool Timer::isValid() const
{
    return m_state && m_state->valid;
}

} // namespace platform
