/*
 * Meters work against an allowance that is refilled on demand: queries and withdrawals first call
 * fill(), which credits the time passed since the previous fill. Amounts are kept in thousandths,
 * so a rate per second is also the thousandths gained per millisecond.
 */
#include "platform/ratebudget.h"

#include <algorithm>

namespace platform {

namespace {

constexpr qint64 unit = 1000;

} // namespace

RateBudget::RateBudget(qint64 perSecond, qint64 ceiling, Clock clock)
    : m_perSecond(perSecond)
    , m_ceiling(ceiling)
    , m_clock(std::move(clock))
    , m_left(ceiling * unit)
{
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
    // A clock that steps back adds nothing.
    const qint64 elapsed = std::max(time - m_filledAt, qint64(0));
    m_filledAt = time;
    if (m_perSecond <= 0 || elapsed == 0)
        return;
    // A full allowance stays full however long nothing is taken, and the sum cannot overflow.
    const qint64 missing = m_ceiling * unit - m_left;
    // At 5 per second and a ceiling of 10, an empty allowance lacks 10000: 300 ms add 1500, while
    // anything over 2000 ms sets it full.
    m_left = elapsed > missing / m_perSecond ? m_ceiling * unit : m_left + elapsed * m_perSecond;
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
    m_left -= cost * unit;
}

bool RateBudget::hasRoom()
{
    fill();
    return m_left > 0;
}

qint64 RateBudget::millisecondsUntilFits(qint64 cost)
{
    fill();
    const qint64 missing = cost * unit - m_left;
    if (missing <= 0)
        return 0;
    if (m_perSecond <= 0 || cost > m_ceiling)
        return -1;
    // Rounds up, since a wait cut short would not fit yet: 1001 missing at 5 gives 201 ms.
    return (missing + m_perSecond - 1) / m_perSecond;
}

qint64 RateBudget::left()
{
    fill();
    return m_left / unit;
}

bool RateBudget::isFull()
{
    fill();
    return m_left >= m_ceiling * unit;
}

void RateBudget::setPerSecond(qint64 perSecond)
{
    fill();
    m_perSecond = perSecond;
}

} // namespace platform
