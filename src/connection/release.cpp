#include "connection/release.h"

#include "platform/dispatch.h"
#include "platform/passes.h"
#include "platform/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using namespace std::chrono_literals;

// About how long one pass on the main thread lets go of values before the event loop goes on.
constexpr auto passShare = 3ms;

std::atomic<int> backgroundPending { 0 };

// Set once the queue below has been destroyed at exit: what is released after it (by a
// static object destroyed later, a channel it owned) is let go of at once instead.
std::atomic<bool> backgroundQueueGone { false };

// The queue waits at exit for the releases handed to it.
struct BackgroundQueue
{
    platform::SerialQueue queue { QStringLiteral("PZRelease") };
    ~BackgroundQueue()
    {
        queue.waitForIdle();
        backgroundQueueGone = true;
    }
};

platform::SerialQueue &backgroundQueue()
{
    static BackgroundQueue background;
    return background.queue;
}

// Runs the job on the background queue, or at once once the queue is gone.
void inBackground(std::function<void()> job)
{
    if (backgroundQueueGone)
        job();
    else
        backgroundQueue().async(std::move(job));
}

using PartsOf = std::function<void(const PZReleased &, std::vector<PZReleased> &)>;
using Take = std::function<std::vector<PZReleased>()>;

// Values handed over together, let go of in their order. A list is handed over whole, so that
// handing over the table of a large tree costs the main thread no more than moving a list.
struct Held
{
    std::vector<PZReleased> values;
    std::size_t next = 0;
    // Null for values without parts.
    std::shared_ptr<const PartsOf> partsOf;
    // For values handed over in their collection: takes them out of it, in the pass that
    // reaches them.
    Take take;
};

bool releasePass(platform::TimedPass &pass);

struct Releases
{
    std::deque<Held> held;
    // Asking to give the heap back is their tail, due once something released wants it: what
    // was freed after a trim that ran while they went on is given back too.
    platform::Passes passes { nullptr, passShare, &releasePass };
    // The trims handed to the background queue and not yet done: no pass runs meanwhile.
    int trimsRunning = 0;
    Releases() { passes.setTail(&PZGiveFreedHeapBackSoon); }
};

// Never destroyed, as the batch below: what is released while statics are destroyed at exit
// (an object that holds components) still finds them.
Releases &releases()
{
    static auto *state = new Releases;
    return *state;
}

// The values handed over for the background since it last took some. A deque grows by small
// blocks: a vector would move all of them each time it grows.
struct Batch
{
    std::deque<QVariant> values;
    bool scheduled = false;
};

Batch &batch()
{
    static auto *state = new Batch;
    return *state;
}

// No heap is given back after a batch: the passes do that once at their end, after the
// batch of their last pass.
void releaseBatch()
{
    Batch &state = batch();
    if (state.values.empty())
        return;
    ++backgroundPending;
    inBackground([released = std::exchange(state.values, {})]() mutable {
        released.clear();
        --backgroundPending;
    });
}

// The clock is read after every value: one release may take a millisecond (a value holding
// many others).
bool releasePass(platform::TimedPass &pass)
{
    Releases &state = releases();
    while (!state.held.empty() && pass.next()) {
        // Taken first: a release that adds to the list meets it consistent.
        Held &front = state.held.front();
        if (front.take) {
            front.values = std::exchange(front.take, nullptr)();
            if (front.values.empty())
                state.held.pop_front();
            continue;
        }
        PZReleased value = std::move(front.values[front.next++]);
        const std::shared_ptr<const PartsOf> partsOf = front.partsOf;
        if (front.next == front.values.size())
            state.held.pop_front();
        if (partsOf) {
            std::vector<PZReleased> parts;
            (*partsOf)(value, parts);
            if (!parts.empty())
                state.held.push_back({ std::move(parts), 0, partsOf, nullptr });
        }
        value.reset();
    }
    releaseBatch();
    return !state.held.empty();
}

// Without an event loop to run passes, everything goes now.
void handOver(Held held, PZFreedHeap freedHeap)
{
    Releases &state = releases();
    if (held.values.empty() && !held.take)
        return;
    state.held.push_back(std::move(held));
    if (!QCoreApplication::instance()) {
        state.held.clear();
        return;
    }
    if (freedHeap == PZFreedHeap::givenBack) {
        state.passes.setTailDue();
        // Asked now as well, so that releases that never stop do not keep the trim from ever
        // being asked for.
        PZGiveFreedHeapBackSoon();
    }
    if (state.trimsRunning == 0)
        state.passes.schedule();
}

// A trim asked for and not yet handed to the background queue.
std::atomic<bool> trimAsked { false };

// The trims asked for are merged into one, run once nothing has been left to let go of for a
// moment (each ask meanwhile postpones it), or once the first ask has waited the longest wait,
// even while releases go on. A trim holds each heap arena's lock while it gives the arena's
// free pages back, a hundred milliseconds and more for a heap of hundreds of MiB; run while the
// main thread frees, it would make the main thread wait for all of it. So no release pass runs
// while a trim does; what is let go of on the background queue waits there behind the trim.
constexpr double quietSeconds = 0.2;
constexpr double longestWaitSeconds = 1.0;

struct TrimSchedule
{
    platform::Timer timer;
    QElapsedTimer sinceFirstAsk;
};

TrimSchedule &trimSchedule()
{
    static auto *state = new TrimSchedule;
    return *state;
}

bool releaseUnderWay()
{
    return !releases().held.empty() || !batch().values.empty() || backgroundPending.load() > 0;
}

bool waitedLongest()
{
    return trimSchedule().sinceFirstAsk.elapsed() >= qint64(longestWaitSeconds * 1000);
}

// Main thread.
void resumePasses()
{
    Releases &state = releases();
    if (--state.trimsRunning == 0 && !state.held.empty())
        state.passes.schedule();
}

// The passes stop until the trim is done, where there is an event loop to run them.
void trimInBackground()
{
    const bool holdsPasses = QCoreApplication::instance() != nullptr;
    if (holdsPasses) {
        Releases &state = releases();
        ++state.trimsRunning;
        state.passes.cancel();
    }
    ++backgroundPending;
    trimAsked = false;
    inBackground([holdsPasses] {
        PZTrimHeap();
        if (holdsPasses)
            platform::dispatchToMain([] { resumePasses(); });
        --backgroundPending;
    });
}

void trimWhenQuiet()
{
    TrimSchedule &schedule = trimSchedule();
    schedule.timer = platform::Timer::singleShot(
        quietSeconds,
        [] {
            if (!trimAsked)
                return;
            if (releaseUnderWay() && !waitedLongest())
                trimWhenQuiet();
            else
                trimInBackground();
        },
        QCoreApplication::instance());
}

// Main thread.
void scheduleTrim()
{
    TrimSchedule &schedule = trimSchedule();
    if (!trimAsked)
        return;
    if (!schedule.timer.isValid())
        schedule.sinceFirstAsk.start();
    else if (waitedLongest())
        return;
    schedule.timer.invalidate();
    trimWhenQuiet();
}

// Held across a trim, so that trims asked for by several queues run one at a time.
std::mutex trimMutex;
std::mutex trimCostsMutex;
PZHeapTrims trimCosts;

} // namespace

void PZReleaseInBackground(PZReleased held)
{
    ++backgroundPending;
    inBackground([released = std::move(held)]() mutable {
        released.reset();
        PZGiveFreedHeapBackSoon();
        --backgroundPending;
    });
}

void PZReleaseInPasses(std::vector<PZReleased> held)
{
    handOver({ std::move(held), 0, nullptr, nullptr }, PZFreedHeap::givenBack);
}

void PZReleaseTakenInPasses(std::function<std::vector<PZReleased>()> take, PZFreedHeap freedHeap)
{
    handOver({ {}, 0, nullptr, std::move(take) }, freedHeap);
}

void PZReleaseTreeInPasses(std::vector<PZReleased> roots,
    std::function<void(const PZReleased &value, std::vector<PZReleased> &parts)> partsOf,
    PZFreedHeap freedHeap)
{
    handOver({ std::move(roots), 0, std::make_shared<const PartsOf>(std::move(partsOf)), nullptr },
        freedHeap);
}

void PZReleaseTakenTreeInPasses(std::function<std::vector<PZReleased>()> takeRoots,
    std::function<void(const PZReleased &value, std::vector<PZReleased> &parts)> partsOf,
    PZFreedHeap freedHeap)
{
    handOver({ {}, 0, std::make_shared<const PartsOf>(std::move(partsOf)), std::move(takeRoots) },
        freedHeap);
}

void PZReleaseWithOthersInBackground(QVariant value)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    Batch &state = batch();
    state.values.push_back(std::move(value));
    if (std::exchange(state.scheduled, true))
        return;
    platform::dispatchToMain([] {
        batch().scheduled = false;
        releaseBatch();
    });
}

bool PZReleasePending()
{
    return releaseUnderWay() || trimAsked;
}

void PZWaitForBackgroundRelease()
{
    if (!backgroundQueueGone)
        backgroundQueue().waitForIdle();
}

void PZMergeFreedChunksAtOnce()
{
#if defined(__GLIBC__)
    // A largest "fast" size below the smallest chunk: no chunk is kept apart.
    mallopt(M_MXFAST, 0);
#endif
}

void PZGiveFreedHeapBackSoon()
{
    trimAsked = true;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        trimInBackground();
        return;
    }
    if (QThread::currentThread() == application->thread())
        scheduleTrim();
    else
        platform::dispatchToMain([] { scheduleTrim(); });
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
