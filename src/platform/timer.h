#pragma once

#include <functional>
#include <memory>

class QObject;

namespace platform {

class RunLoop;

// The one way to run work later: a one-shot timer on a thread's event loop. The work runs once
// after the interval, unless the timer is invalidated (cancelled) first; invalidating releases
// the work (and whatever it captured) at once. Copies share one timer. Whoever keeps a handle may
// invalidate it, from any thread; dropping every handle does not stop the timer. Timers are
// precise: a long delay does not fire late by a fraction of itself. The work runs guarded
// (platform/guardedcall.h): what it throws is reported, never unwound through the event loop.
//
//     m_timer.invalidate();
//     m_timer = platform::Timer::singleShot(2.0, [this] { refresh(); }, this);
class Timer
{
public:
    Timer() = default;

    // Starts a timer on the run loop's thread (the calling thread's when none is given). An
    // interval of 0 or less still fires later, never inside this call. The block must be given.
    static Timer singleShot(
        double seconds, std::function<void()> block, RunLoop *runLoop = nullptr);
    // Starts a timer on the thread of the context object, from any thread; the work does not run
    // once the context is destroyed. Without a context nothing is started or run.
    static Timer singleShot(double seconds, std::function<void()> block, QObject *context);

    void invalidate() const;
    // Armed: neither fired nor invalidated.
    bool isValid() const;
    // Invalidated before it fired.
    bool isCancelled() const;

private:
    struct State;
    static void arm(const std::shared_ptr<State> &state, int milliseconds, QObject *context);
    std::shared_ptr<State> m_state;
};

} // namespace platform
