/*
 * Keeps a balance that refills with elapsed time; fits(), take() and charge() first bring it up to
 * the present, then compare or subtract the scaled cost.
 */
#include "companion/core/ratebudget.h"

#include <algorithm>

namespace companion {

namespace {

constexpr qint64 unit = 1000;

} // namespace

RateBudget::RateBudget(qint64 perSecond, qint64 ceiling, Clock clock)
    : m_perSecond(perSecond)
    , m_ceiling(ceiling)
    , m_clock(std::move(clock))
    , m_left(ceiling * unit)
{
    // The timer must be started before now() may read it.
    m_timer.start();
    m_filledAt = now();
}

qint64 RateBudget::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

void RateBudget::fill()
{
    const qint64 time = now();
    // A full allowance stays full however long nothing is taken, and the sum cannot overflow.
    const qint64 elapsed = std::clamp(time - m_filledAt, qint64(0), m_ceiling * unit);
    m_filledAt = time;
    m_left = std::min(m_left + elapsed * m_perSecond, m_ceiling * unit);
}

bool RateBudget::fits(qint64 cost)
{
    fill();
    return cost * unit <= m_left;
}

bool RateBudget::take(qint64 cost)
{
    if (!fits(cost))
        return false;
    m_left -= cost * unit;
    return true;
}

void RateBudget::charge(qint64 cost)
{
    fill();
    // The balance may drop below zero: at 100 per second, a debt of 50 is cleared after 500 ms.
    m_left -= cost * unit;
}

} // namespace companion
