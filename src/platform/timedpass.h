#pragma once

#include <QtGlobal>

#include <algorithm>
#include <chrono>

// One pass of work done in passes, so that no turn of the event loop is held long: the share of
// the turn the pass may take and the items it has run. Its clock starts when it is made, which
// is when the pass's work starts (platform/passes.h makes it then), never when the pass is
// queued: a pass that waited behind a long turn still has its whole share. The first item
// always runs (or the first few, where the work says so), so the work advances however short
// the share.
namespace platform {

class TimedPass
{
public:
    // Nanoseconds from any fixed start; tests give a clock of their own.
    using Clock = qint64 (*)();

    // The share of a pass bounded otherwise than by time (by its items, or by its work).
    static constexpr std::chrono::nanoseconds noTimeBound = std::chrono::nanoseconds::max();

    // A pass of the share, of at most maxItems items (0: any number).
    explicit TimedPass(
        std::chrono::nanoseconds share, qsizetype maxItems = 0, Clock clock = nullptr);
    // A pass without a bound in time, for work finished in the caller's turn.
    static TimedPass unbounded(qsizetype maxItems = 0);
    // The clock of passes not given one.
    static qint64 steadyNanoseconds();

    // Whether one more item may run in this pass, counting it: the first always may, the
    // others until the pass is over.
    bool next();
    // Reads the clock in next() only every this many items, for items cheaper than a reading of
    // the clock (1, the default: every item); the item bound is kept at every item.
    void setClockStride(qsizetype items) { m_clockStride = std::max<qsizetype>(items, 1); }
    // The first this many items run whatever the time (the first always does), for work of
    // which most comes in small batches best done at once; the item bound still holds.
    void setLeastItems(qsizetype items) { m_leastItems = std::max<qsizetype>(items, 1); }
    // The most items from now on (0: any number), counting those already run.
    void setMaxItems(qsizetype maxItems) { m_maxItems = std::max<qsizetype>(maxItems, 0); }
    // The clock starts again: work the pass does before its items that is not theirs (telling
    // views what the items are about to change) leaves them the whole share.
    void restart() { m_start = now(); }
    qsizetype clockStride() const { return m_clockStride; }
    // The share is used up, or maxItems items have run.
    bool isOver() const;
    std::chrono::nanoseconds elapsed() const;
    std::chrono::nanoseconds share() const { return m_share; }

private:
    qint64 now() const;

    std::chrono::nanoseconds m_share;
    qsizetype m_maxItems;
    Clock m_clock;
    qint64 m_start;
    qsizetype m_items = 0;
    qsizetype m_clockStride = 1;
    qsizetype m_leastItems = 1;
};

// Gives a pass another clock stride for as long as it lives, then the one it had: for a run of
// items cheaper (or dearer) than the others of the pass.
class ScopedClockStride
{
public:
    ScopedClockStride(TimedPass &pass, qsizetype items)
        : m_pass(pass)
        , m_previous(pass.clockStride())
    {
        pass.setClockStride(items);
    }
    ~ScopedClockStride() { m_pass.setClockStride(m_previous); }
    ScopedClockStride(const ScopedClockStride &) = delete;
    ScopedClockStride &operator=(const ScopedClockStride &) = delete;

private:
    TimedPass &m_pass;
    qsizetype m_previous;
};

} // namespace platform
