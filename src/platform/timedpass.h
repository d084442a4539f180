#pragma once

#include <QtGlobal>

#include <chrono>

// One pass of work done in passes, so that no turn of the event loop is held long: the share of
// the turn the pass may take and the items it has run. Its clock starts with its first item,
// when the work starts, never before, so a pass that waited behind a long turn still has its
// whole share; the first item always runs, so the work advances however short the share.
namespace platform {

class TimedPass
{
public:
    // Nanoseconds from any fixed start; tests give a clock of their own.
    using Clock = qint64 (*)();

    // A pass of the share, of at most maxItems items (0: any number).
    explicit TimedPass(
        std::chrono::nanoseconds share, qsizetype maxItems = 0, Clock clock = nullptr);
    // A pass without bound, for work finished in the caller's turn.
    static TimedPass unbounded();
    // The clock of passes not given one.
    static qint64 steadyNanoseconds();

    // Whether one more item may run in this pass, counting it: the first always may, the
    // others while the share lasts and fewer than maxItems have run.
    bool next();
    // The share is used up; never before the first item.
    bool hasExpired() const;
    std::chrono::nanoseconds elapsed() const;
    std::chrono::nanoseconds share() const { return m_share; }

private:
    qint64 now() const;

    std::chrono::nanoseconds m_share;
    qsizetype m_maxItems;
    Clock m_clock;
    qint64 m_start = 0;
    qsizetype m_items = 0;
};

} // namespace platform
