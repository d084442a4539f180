/*
 * Repeats a piece of work in time-limited passes on an event loop, with all its data in a shared
 * State. Queueing posts a closure that holds the State weakly together with a number; if that
 * number is still current when the closure fires, run() hands the work a fresh TimedPass and
 * queues another pass while work is left. The after-pass callback and then the tail follow, unless
 * the owner went away during the pass.
 */
#include "platform/passes.h"

#include "platform/dispatch.h"
#include "platform/timer.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace platform {

struct Passes::State
{
    QPointer<QObject> context;
    // Tells a context that has been destroyed, which stops the passes, from one never given, which
    // falls back to the application object.
    bool hasContext = false;
    std::chrono::nanoseconds share;
    qsizetype maxItems = 0;
    qsizetype clockStride = 1;
    TimedPass::Clock clock = nullptr;
    Queue queue = Queue::BehindPostedWork;
    Timer timer;
    Pass pass;
    std::function<void()> tail;
    std::function<void()> afterPass;
    bool tailDue = false;
    // The number of the queued pass (0: none); a cancel or a pass run meanwhile makes it stale.
    quint64 queued = 0;
    // Only ever grows, so a dropped closure's number cannot become current again: after schedule,
    // cancel, schedule, closure 1 finds 2 queued and does nothing.
    quint64 number = 0;
    // The owner has gone (within a pass): no pass follows.
    bool ended = false;
};

Passes::Passes(QObject *context, std::chrono::nanoseconds share, Pass pass, Queue queue,
    TimedPass::Clock clock)
    : m_state(std::make_shared<State>())
{
    m_state->queue = queue;
    m_state->context = context;
    m_state->hasContext = context != nullptr;
    m_state->share = share;
    m_state->clock = clock ? clock : &TimedPass::steadyNanoseconds;
    m_state->pass = std::move(pass);
}

Passes::~Passes()
{
    // Seen by a run() still on the stack, which then returns without touching the callbacks.
    m_state->ended = true;
    cancel();
}

void Passes::setShare(std::chrono::nanoseconds share)
{
    m_state->share = share;
}

void Passes::setMaxItemsPerPass(qsizetype count)
{
    m_state->maxItems = std::max<qsizetype>(count, 0);
}

void Passes::setClockStride(qsizetype items)
{
    m_state->clockStride = items;
}

void Passes::setTail(std::function<void()> tail)
{
    m_state->tail = std::move(tail);
}

void Passes::setAfterPass(std::function<void()> after)
{
    m_state->afterPass = std::move(after);
}

void Passes::setTailDue()
{
    m_state->tailDue = true;
}

void Passes::schedule()
{
    if (!isScheduled())
        queue(m_state);
}

void Passes::runPass(qsizetype leastItems)
{
    const std::shared_ptr<State> state = m_state;
    run(state, leastItems);
}

void Passes::cancel()
{
    m_state->queued = 0;
    m_state->timer.invalidate();
}

bool Passes::isScheduled() const
{
    return m_state->queued != 0;
}

void Passes::queue(const std::shared_ptr<State> &state)
{
    QObject *context = state->hasContext ? state->context.data() : QCoreApplication::instance();
    if (!context || state->ended)
        return;
    const quint64 number = ++state->number;
    state->queued = number;
    auto next = [weak = std::weak_ptr<State>(state), number] {
        const std::shared_ptr<State> current = weak.lock();
        if (current && current->queued == number)
            run(current);
    };
    if (state->queue == Queue::BehindTimers)
        state->timer = Timer::singleShot(0, std::move(next), context);
    else
        dispatchToMain(context, std::move(next));
}

// The caller holds the state for the pass: the pass may destroy the object that owns it.
void Passes::run(const std::shared_ptr<State> &state, qsizetype leastItems)
{
    // Cleared before the work runs, so that a schedule() made inside the pass takes effect; the
    // check below then avoids queueing a second one.
    state->queued = 0;
    TimedPass pass(state->share, state->maxItems, state->clock);
    pass.setClockStride(state->clockStride);
    pass.setLeastItems(leastItems);
    const bool workLeft = state->pass(pass);
    if (state->ended)
        return;
    if (workLeft && !state->queued)
        queue(state);
    if (state->afterPass) {
        state->afterPass();
        if (state->ended)
            return;
    }
    // The flag is read only when no work is left, so it outlasts unfinished passes, and it is
    // reset first so the tail may set it again.
    if (!workLeft && std::exchange(state->tailDue, false) && state->tail)
        state->tail();
}

} // namespace platform
