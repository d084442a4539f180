#include "platform/timedpass.h"

#include <algorithm>

namespace platform {

TimedPass::TimedPass(std::chrono::nanoseconds share, qsizetype maxItems, Clock clock)
    : m_share(share)
    , m_maxItems(std::max<qsizetype>(maxItems, 0))
    , m_clock(clock ? clock : &steadyNanoseconds)
{ }

qint64 TimedPass::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TimedPass TimedPass::unbounded()
{
    return TimedPass(std::chrono::nanoseconds::max());
}

bool TimedPass::next()
{
    if (m_items++ == 0) {
        m_start = now();
        return true;
    }
    if (m_maxItems > 0 && m_items > m_maxItems)
        return false;
    return !hasExpired();
}

bool TimedPass::hasExpired() const
{
    return m_items > 0 && elapsed() >= m_share;
}

std::chrono::nanoseconds TimedPass::elapsed() const
{
    return m_items > 0 ? std::chrono::nanoseconds(now() - m_start) : std::chrono::nanoseconds(0);
}

qint64 TimedPass::now() const
{
    return m_clock();
}

} // namespace platform
