#pragma once

#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Letting go of what a large target leaves behind without holding the main thread. Values that
// belong to no thread (decoded trees, property lists) are let go of on a background queue;
// objects of the main thread go a few milliseconds' worth per turn of its event loop. Once
// they are gone, the freed heap is given back to the system, so that Ocellan's memory returns
// near where it was before the target came.
using PZReleased = std::shared_ptr<void>;

// Has the heap merge each small chunk with its free neighbours as it is freed. By default glibc
// keeps small freed chunks apart and merges them all at once when a large block is freed or
// asked for, holding the heap arena's lock meanwhile: after the frees of a large tree that
// takes tens to hundreds of milliseconds, and every thread that allocates or frees in that
// arena waits, the main thread among them (it frees what the decode queue allocated). Call it
// first thing in main, before other threads start.
void PZMergeFreedChunksAtOnce();

// Lets go of the value on the background queue, then gives freed heap back (soon).
void PZReleaseInBackground(PZReleased held);
// What becomes of the heap a release leaves freed: given back to the system once everything
// held is let go of, or kept for what comes next (what a refresh lets go of, whose room the
// next refresh takes up again: a trim holds the allocator's locks while it runs).
enum class PZFreedHeap { givenBack, kept };
// Appends the values of a collection to a list to let go of, moved out of it when nobody else
// holds the collection (touching no count of theirs), else copied.
template <typename Collection>
void PZAppendReleased(Collection &collection, std::vector<PZReleased> &list)
{
    list.reserve(list.size() + size_t(collection.size()));
    if (collection.isDetached()) {
        for (auto it = collection.begin(); it != collection.end(); ++it)
            list.push_back(std::move(*it));
    } else {
        for (const auto &value : std::as_const(collection))
            list.push_back(value);
    }
}

// Lets go of the values on the main thread, in passes of a few milliseconds each, in the
// order given; then gives freed heap back. Each value must not own another one of the list
// alone, so that no single release frees much at once. Main thread only.
void PZReleaseInPasses(std::vector<PZReleased> held);
// The same for values taken out of their collection (with take) in the pass that reaches
// them, rather than in the caller's turn: for a large table, which a list of its values would
// copy value by value.
void PZReleaseTakenInPasses(
    std::function<std::vector<PZReleased>()> take, PZFreedHeap freedHeap = PZFreedHeap::givenBack);
// The same for trees of values, each holding its parts: a value's parts are asked for (with
// partsOf) on the main thread just before the value is let go of, and are let go of after it,
// so that neither the walk over a large tree nor a release holds the main thread for long.
// Each part must be held by one value only.
void PZReleaseTreeInPasses(std::vector<PZReleased> roots,
    std::function<void(const PZReleased &value, std::vector<PZReleased> &parts)> partsOf,
    PZFreedHeap freedHeap = PZFreedHeap::givenBack);
// The same for roots taken out of their collection (with takeRoots) in a pass.
void PZReleaseTakenTreeInPasses(std::function<std::vector<PZReleased>()> takeRoots,
    std::function<void(const PZReleased &value, std::vector<PZReleased> &parts)> partsOf,
    PZFreedHeap freedHeap = PZFreedHeap::givenBack);
// Lets go of the value on the background queue, in one job with the others handed over until
// the event loop turns or a pass of the above ends: for the many small values that objects of
// a large tree leave as they go (their property dictionaries). Freed on the main thread, they
// would add to the pass that lets go of the objects; a job each would cost more than they do. Main
// thread only; without an event loop the value goes now.
void PZReleaseWithOthersInBackground(QVariant value);
// Something is still to be let go of, on either side.
bool PZReleasePending();
// Blocks until the background queue is idle; for tests and benchmarks.
void PZWaitForBackgroundRelease();

// Gives the freed heap back to the system, after something large was let go of: once, on the
// background queue, when nothing is left to let go of and no other trim has been asked for a
// moment, or a second after the first ask when asks or releases keep coming; asks made
// meanwhile are merged into it. A trim holds each heap arena's lock while it walks the arena,
// which over a heap of hundreds of MiB takes a while, and whoever allocates meanwhile waits: no
// release pass runs until it is done. Until the trim has run, a release counts as pending.
// Thread-safe.
void PZGiveFreedHeapBackSoon();
// Gives the freed heap back to the system now, in the calling thread; for tests and
// benchmarks. Thread-safe.
void PZTrimHeap();
// What the calls of PZTrimHeap have cost so far, in this process; for benchmarks.
struct PZHeapTrims
{
    qint64 trims = 0;
    double trimMilliseconds = 0;
    double longestTrimMilliseconds = 0;
};
PZHeapTrims PZHeapTrimCosts();
