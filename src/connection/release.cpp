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

using PartsOf = std::function<void(const PZReleased &, std::vector<PZReleased> &)>;

struct Held
{
    PZReleased value;
    // Null for a value without parts.
    std::shared_ptr<const PartsOf> partsOf;
};

struct Passes
{
    std::deque<Held> held;
    std::vector<PZReleased> parts;
    bool scheduled = false;
    // Something released since the last trim asked for the heap to be given back.
    bool trimDue = false;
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
    while (!state.held.empty()) {
        // Popped first: a release that adds to the list meets it consistent.
        Held next = std::move(state.held.front());
        state.held.pop_front();
        if (next.partsOf) {
            (*next.partsOf)(next.value, state.parts);
            for (PZReleased &part : state.parts)
                state.held.push_back({ std::move(part), next.partsOf });
            state.parts.clear();
        }
        next.value.reset();
        // The clock is read after every value: one release may take a millisecond (the heap
        // merging its small free chunks when a large one goes).
        if (pass.elapsed() >= passMilliseconds)
            break;
    }
    if (!state.held.empty())
        schedulePass();
    else if (std::exchange(state.trimDue, false))
        PZReleaseInBackground(nullptr);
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
        state.held.push_back({ std::move(value), nullptr });
    held.clear();
    state.trimDue = true;
    // Without an event loop to run passes, everything goes now.
    if (!QCoreApplication::instance()) {
        state.held.clear();
        return;
    }
    schedulePass();
}

void PZReleaseTreeInPasses(std::vector<PZReleased> roots,
    std::function<void(const PZReleased &value, std::vector<PZReleased> &parts)> partsOf,
    PZFreedHeap freedHeap)
{
    Passes &state = passes();
    const auto shared = std::make_shared<const PartsOf>(std::move(partsOf));
    for (PZReleased &value : roots)
        state.held.push_back({ std::move(value), shared });
    roots.clear();
    state.trimDue = state.trimDue || freedHeap == PZFreedHeap::givenBack;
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
