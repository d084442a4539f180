#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

// How much of one kind of work a source may make the process do: an allowance that fills at a
// steady rate up to a ceiling, from which each piece of work takes its cost. The ceiling lets a
// burst through whole (a person's few edits in a row, a wheel scrolled through a list, a flood
// of log lines' first screenful); the rate holds a source that never stops to a steady share.
// Time slides: what was taken comes back bit by bit, not at the turn of a second. The cost is
// in any unit the owner counts: lines of a log, characters of text, icon look-ups, microseconds
// of a thread's time. Used on one thread.
namespace platform {

class RateBudget
{
public:
    // A monotonic time in milliseconds; the process's own clock when none is given.
    using Clock = std::function<qint64()>;

    RateBudget(qint64 perSecond, qint64 ceiling, Clock clock = {});

    // Whether work of this cost fits in what is left now.
    bool fits(qint64 cost);
    // Takes the cost when it fits, and answers whether it did.
    bool take(qint64 cost);
    // Takes the cost of work already done, even past what is left: the allowance then fills
    // again before more fits.
    void charge(qint64 cost);
    // Whether anything is left: false once work charged after the fact has used it all.
    bool hasRoom();
    // The milliseconds until work of this cost fits (0: it fits now; -1: it never will, the
    // allowance not filling or the cost being past its ceiling).
    qint64 millisecondsUntilFits(qint64 cost);
    // What is left now, below zero once work charged after the fact has passed it.
    qint64 left();
    // Whether the allowance is at its ceiling: nothing taken is still coming back.
    bool isFull();
    // Fills at another rate from now on; what came back until now came at the rate before.
    void setPerSecond(qint64 perSecond);
    qint64 perSecond() const { return m_perSecond; }
    qint64 ceiling() const { return m_ceiling; }

private:
    void fill();
    qint64 now() const;

    qint64 m_perSecond;
    qint64 m_ceiling;
    Clock m_clock;
    QElapsedTimer m_timer;
    // In thousandths of a cost unit, so that each millisecond adds a whole number of them.
    qint64 m_left;
    qint64 m_filledAt;
};

} // namespace platform
