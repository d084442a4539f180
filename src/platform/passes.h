#pragma once

#include "platform/timedpass.h"

#include <chrono>
#include <functional>
#include <memory>

class QObject;

// Work done in passes bounded by time, one pass per turn of the event loop of the context's
// thread: each pass is given a TimedPass of the share, runs items while it allows and answers
// whether work is left, and the next pass is queued through dispatchToMain, behind what the turn
// queued meanwhile, so the event loop runs between passes. A tail (asking for freed memory to
// be given back, say), once due, runs after the pass that leaves no work. The passes stop with
// their context, or with this object; the owner of the work owns the passes.
namespace platform {

class Passes
{
public:
    // Runs items while pass.next() allows; answers whether work is left.
    using Pass = std::function<bool(TimedPass &pass)>;

    // How the next pass is queued: behind the work posted meanwhile (dispatchToMain), or also
    // behind the timers that are due (a zero-delay Timer, which the event loop runs at idle
    // priority): in a host application's event loop, whose timers must not starve.
    enum class Queue { BehindPostedWork, BehindTimers };

    // Without a context, the passes run on the main thread.
    Passes(QObject *context, std::chrono::nanoseconds share, Pass pass,
        Queue queue = Queue::BehindPostedWork, TimedPass::Clock clock = nullptr);
    ~Passes();
    Passes(const Passes &) = delete;
    Passes &operator=(const Passes &) = delete;

    void setShare(std::chrono::nanoseconds share);
    // The most items of a pass (0: any number); for tests that make passes small.
    void setMaxItemsPerPass(qsizetype count);
    // Each pass's TimedPass::setClockStride.
    void setClockStride(qsizetype items);
    void setTail(std::function<void()> tail);
    // Runs after each pass, once the next pass is queued where work is left: what it tells
    // observers then queues their work behind that pass.
    void setAfterPass(std::function<void()> after);
    // The tail is to run once the work is done.
    void setTailDue();

    // Queues a pass unless one is queued.
    void schedule();
    // Runs a pass in the caller's turn, queueing the next while work is left; its first
    // leastItems items run whatever the time (TimedPass::setLeastItems).
    void runPass(qsizetype leastItems = 1);
    // Drops the queued pass; the work stays where it was.
    void cancel();
    bool isScheduled() const;

private:
    struct State;
    static void run(const std::shared_ptr<State> &state, qsizetype leastItems = 1);
    static void queue(const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
};

} // namespace platform
