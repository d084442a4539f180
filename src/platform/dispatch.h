#pragma once

#include "platform/timer.h"

#include <QByteArray>
#include <QThreadPool>

#include <functional>
#include <memory>

class QObject;

// Deferred work. The main thread runs everything the user sees; work handed to it from any
// thread runs later on its event loop in the order it was handed over, guarded
// (platform/guardedcall.h). Work to run after a delay, or to cancel, is a Timer
// (platform/timer.h): Timer::singleShot(seconds, work, QCoreApplication::instance()) is the same
// on the main thread after a delay. A SerialQueue runs its jobs one at a time, in order, on a
// worker thread of its own.
namespace platform {

// Runs the function on the main thread's event loop, after the work already queued there.
// Callable from any thread; nothing runs when there is no application object.
void dispatchToMain(std::function<void()> work);
// The same on the context object's thread (the main thread for every context of the system);
// the work is dropped, unrun, once the context is destroyed.
void dispatchToMain(QObject *context, std::function<void()> work);

// A delay in seconds as a timer interval in milliseconds, rounded: negative, NaN and zero
// delays give 0, delays too long for a timer give the longest interval a timer takes.
int millisecondsFor(double seconds);

// Runs `beside` on a worker thread while `here` runs on the calling thread, and returns once
// both have run: for work cut in two halves that share nothing but what they read, where a
// second processor can take one. `beside` runs guarded: a failure there is reported and leaves
// its half undone, which its caller must tell from a half done. The halves of all callers take
// one worker thread in turn. With one processor, both run here, `beside` first.
void runBeside(const std::function<void()> &beside, const std::function<void()> &here);

class SerialQueue
{
public:
    explicit SerialQueue(const QString &name = QString());
    // Waits for the jobs already queued, so that none outlives what it refers to.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // Runs the job guarded (platform/guardedcall.h), under the queue's name: a job that fails
    // is reported and abandoned, and the queue goes on with the next.
    void async(std::function<void()> job);
    // Blocks until every job queued so far has run; for tests and shutdown.
    void waitForIdle();

private:
    QByteArray m_where;
    QThreadPool m_pool;
};

} // namespace platform
