#include "connection/release.h"

#include "platform/dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// About how long one pass on the main thread takes before the event loop goes on.
constexpr qint64 passMilliseconds = 4;

std::atomic<int> backgroundPending { 0 };

platform::SerialQueue &backgroundQueue()
{
    static platform::SerialQueue queue(QStringLiteral("PZRelease"));
    return queue;
}

struct Passes
{
    std::deque<PZReleased> held;
    bool scheduled = false;
};

Passes &passes()
{
    static Passes state;
    return state;
}

void schedulePass();

void runPass()
{
    Passes &state = passes();
    state.scheduled = false;
    QElapsedTimer pass;
    pass.start();
    qsizetype count = 0;
    while (!state.held.empty()) {
        // Popped first: a release that adds to the list meets it consistent.
        PZReleased next = std::move(state.held.front());
        state.held.pop_front();
        next.reset();
        if (++count % 32 == 0 && pass.elapsed() >= passMilliseconds)
            break;
    }
    if (state.held.empty())
        PZReleaseInBackground(nullptr);
    else
        schedulePass();
}

void schedulePass()
{
    Passes &state = passes();
    if (state.scheduled || !QCoreApplication::instance())
        return;
    state.scheduled = true;
    platform::dispatchToMain([] { runPass(); });
}

// Held across a trim, so that trims asked for by several queues run one at a time.
std::mutex trimMutex;
std::mutex trimCostsMutex;
PZHeapTrims trimCosts;

} // namespace

void PZReleaseInBackground(PZReleased held)
{
    ++backgroundPending;
    backgroundQueue().async([released = std::move(held)]() mutable {
        released.reset();
        PZTrimHeap();
        --backgroundPending;
    });
}

void PZReleaseInPasses(std::vector<PZReleased> held)
{
    Passes &state = passes();
    for (PZReleased &value : held)
        state.held.push_back(std::move(value));
    held.clear();
    // Without an event loop to run passes, everything goes now.
    if (!QCoreApplication::instance()) {
        state.held.clear();
        return;
    }
    schedulePass();
}

bool PZReleasePending()
{
    return !passes().held.empty() || backgroundPending.load() > 0;
}

void PZWaitForBackgroundRelease()
{
    backgroundQueue().waitForIdle();
}

void PZTrimHeap()
{
    const std::lock_guard lock(trimMutex);
    QElapsedTimer clock;
    clock.start();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const double milliseconds = clock.nsecsElapsed() / 1e6;
    const std::lock_guard costsLock(trimCostsMutex);
    ++trimCosts.trims;
    trimCosts.trimMilliseconds += milliseconds;
    trimCosts.longestTrimMilliseconds = std::max(trimCosts.longestTrimMilliseconds, milliseconds);
}

PZHeapTrims PZHeapTrimCosts()
{
    const std::lock_guard lock(trimCostsMutex);
    return trimCosts;
}
