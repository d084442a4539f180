#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

// How much of one kind of costly work a peer may make the host do: an allowance that fills at a
// steady rate up to a ceiling, from which each piece of work takes its cost. The ceiling lets a
// person's burst through whole (a wheel scrolled through a list, a few edits in a row); the rate
// holds a peer that never stops to a small share of the host's time. Time slides: what was
// taken comes back bit by bit, not at the turn of a second. Owned by the session of one peer.
namespace companion {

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

} // namespace companion
