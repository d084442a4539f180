#pragma once

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

// A one-shot timer on a thread's event loop. The work runs once after the interval, unless the
// timer is invalidated first; invalidating releases the work (and whatever it captured) at
// once. Copies share one timer. Whoever keeps a handle may invalidate it; dropping every
// handle does not stop the timer.
class Timer
{
public:
    Timer() = default;

    // Starts a timer on the run loop's thread (the calling thread's when none is given). An
    // interval of 0 or less still fires later, never inside this call.
    static Timer singleShot(double seconds, std::function<void()> work, RunLoop *runLoop = nullptr);

    void invalidate();
    // Armed: neither fired nor invalidated.
    bool isValid() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
