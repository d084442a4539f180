#pragma once

#include "observation/cancellable.h"
#include "platform/timer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class RunLoop;
}
class PZDelayedInvocationCheckpoints;

// Posted before a window displays: every pending delayed invocation runs its block then.
inline constexpr QLatin1StringView PZDelayedInvocationCheckpointNotification(
    "PZDelayedInvocationCheckpointNotification");
// Posted first, with the window as sender; nothing in the system listens to it.
inline constexpr QLatin1StringView PZWindowDisplayCheckpointNotification(
    "PZWindowDisplayCheckpointNotification");

// A block that runs once per scheduling, a little later on the run loop, however often it was
// scheduled meanwhile: through an ordered run-loop perform (order 349999 by default, so before
// the windows display), through a one-shot timer when a delay is set, or at the next display
// checkpoint, whichever comes first. Owned by the view or observer that schedules it; an armed
// perform or timer keeps it alive until it fires. Created, scheduled and run on one thread.
// Only pending invocations (new or armed) take part in a checkpoint: one observer per thread
// keeps them in order of creation, so the idle ones, however many, cost a checkpoint nothing.
class PZDelayedInvocation : public PZCancellable,
                            public std::enable_shared_from_this<PZDelayedInvocation>
{
    struct Private
    {
        explicit Private() = default;
    };

public:
    static constexpr quint64 DefaultPriority = 349999;

    static std::shared_ptr<PZDelayedInvocation> delayedInvocationWithBlock(
        std::function<void()> block);
    static std::shared_ptr<PZDelayedInvocation> scheduleDelayedInvocationWithBlock(
        std::function<void()> block);
    // The block calls the member (a slot or invokable method without arguments) on the target,
    // and does nothing once the target is gone.
    static std::shared_ptr<PZDelayedInvocation> delayedInvocationWithTarget(
        QObject *target, const char *member);

    PZDelayedInvocation(Private, std::function<void()> block);
    ~PZDelayedInvocation() override;
    PZDelayedInvocation(const PZDelayedInvocation &) = delete;
    PZDelayedInvocation &operator=(const PZDelayedInvocation &) = delete;

    void schedule();
    void invoke();
    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    bool isPending() const { return !m_cancelled && !m_finished; }
    bool isScheduled() const { return m_scheduled; }
    void setScheduled(bool scheduled) { m_scheduled = scheduled; }
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished);

    // Where to schedule; none means the run loop of the thread that calls schedule().
    platform::RunLoop *runLoop() const;
    void setRunLoop(platform::RunLoop *runLoop);
    // Modes of the perform or timer; none means the default and the common modes.
    std::optional<QStringList> runLoopModes() const { return m_runLoopModes; }
    void setRunLoopModes(std::optional<QStringList> modes) { m_runLoopModes = std::move(modes); }
    // Seconds; when set (0 included) a one-shot timer replaces the perform.
    std::optional<double> delay() const { return m_delay; }
    void setDelay(std::optional<double> delay) { m_delay = delay; }
    // Order of the perform; none means DefaultPriority. Not used by the timer.
    std::optional<quint64> priority() const { return m_priority; }
    void setPriority(std::optional<quint64> priority) { m_priority = priority; }
    const std::function<void()> &block() const { return m_block; }
    void setBlock(std::function<void()> block) { m_block = std::move(block); }
    // The timer armed while the delay is used; invalid otherwise.
    const platform::Timer &timer() const { return m_timer; }

    // Invocations of the calling thread that the next checkpoint would run; for diagnostics,
    // tests and benchmarks.
    static int checkpointCount();

private:
    friend class PZDelayedInvocationCheckpoints;
    // Joins or leaves the calling thread's checkpoints as the invocation is pending or not.
    void updateCheckpoints();

    std::function<void()> m_block;
    QPointer<QObject> m_runLoop;
    std::optional<QStringList> m_runLoopModes;
    std::optional<double> m_delay;
    std::optional<quint64> m_priority;
    platform::Timer m_timer;
    PZDelayedInvocationCheckpoints *m_checkpoints = nullptr;
    quint64 m_creationNumber = 0;
    bool m_inCheckpoints = false;
    bool m_scheduled = false;
    bool m_finished = false;
    bool m_cancelled = false;
};

using PZDelayedInvocationPtr = std::shared_ptr<PZDelayedInvocation>;
