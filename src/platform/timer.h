#pragma once

#include <functional>
#include <memory>

class QObject;

namespace platform {

class RunLoop;

// The one handle for "run this later": a one-shot timer on a thread's event loop. The work runs
// once after the interval, unless the timer is invalidated (cancelled) first; invalidating
// releases the work (and whatever it captured) at once. Copies share one timer. Whoever keeps a
// handle may invalidate it, from any thread; dropping every handle does not stop the timer.
// Timers are precise: a long delay does not fire late by a fraction of itself.
class Timer
{
public:
    Timer() = default;

    // Starts a timer on the run loop's thread (the calling thread's when none is given). An
    // interval of 0 or less still fires later, never inside this call.
    static Timer singleShot(double seconds, std::function<void()> work, RunLoop *runLoop = nullptr);
    // Starts a timer on the thread of the context object, from any thread; the work does not run
    // once the context is destroyed. Without a context nothing is started or run.
    static Timer singleShot(double seconds, std::function<void()> work, QObject *context);

    void invalidate() const;
    void cancel() const { invalidate(); }
    // Armed: neither fired nor invalidated.
    bool isValid() const;
    // Invalidated before it fired.
    bool isCancelled() const;

private:
    struct State;
    static void arm(const std::shared_ptr<State> &state, int milliseconds, QObject *context);
    std::shared_ptr<State> m_state;
};

// The name the delayed blocks give their handle.
using CancelToken = Timer;

} // namespace platform
