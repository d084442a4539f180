/*
 * Bounds a pass by the items it has run and the time since its start; next() both decides on an
 * item and counts it.
 */
#include "platform/timedpass.h"

#include <algorithm>

namespace platform {

TimedPass::TimedPass(std::chrono::nanoseconds share, qsizetype maxItems, Clock clock)
    : m_share(share)
    , m_maxItems(std::max<qsizetype>(maxItems, 0))
    , m_clock(clock ? clock : &steadyNanoseconds)
    , m_start(m_clock())
{ }

qint64 TimedPass::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TimedPass TimedPass::unbounded(qsizetype maxItems)
{
    return TimedPass(noTimeBound, maxItems);
}

bool TimedPass::next()
{
    // With a stride of 4 and 10 least items, the clock is first read at item count 12, the first
    // multiple of 4 not below 10.
    const bool maxReached = m_maxItems > 0 && m_items >= m_maxItems;
    // A pass without a bound in time never reads the clock.
    const bool clockDue
        = m_share != noTimeBound && m_items >= m_leastItems && m_items % m_clockStride == 0;
    if (m_items > 0 && (maxReached || (clockDue && elapsed() >= m_share)))
        return false;
    ++m_items;
    return true;
}

bool TimedPass::isOver() const
{
    // Unlike next(), this reads the clock whatever the stride and least items say, and counts
    // nothing.
    return (m_maxItems > 0 && m_items >= m_maxItems) || elapsed() >= m_share;
}

std::chrono::nanoseconds TimedPass::elapsed() const
{
    return std::chrono::nanoseconds(now() - m_start);
}

qint64 TimedPass::now() const
{
    return m_clock();
}

} // namespace platform
