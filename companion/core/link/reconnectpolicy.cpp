/*
 * Turns ended sessions and failed attempts into growing delays. connected() marks a session as
 * begun and nextDelay() uses that mark up, so a second call without connected() between counts as
 * a failed attempt.
 */
#include "companion/core/link/reconnectpolicy.h"

#include <QElapsedTimer>

#include <algorithm>

namespace companion {

ReconnectPolicy::ReconnectPolicy(Clock clock, Delays delays)
    : m_clock(clock ? std::move(clock) : Clock(&ReconnectPolicy::steadyMilliseconds))
    , m_delays(delays)
{ }

qint64 ReconnectPolicy::steadyMilliseconds()
{
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return start.elapsed();
}

int ReconnectPolicy::doubled(int first, int max, int times)
{
    // 2^20 times any first delay is past every bound; the shift stays in range.
    const qint64 delay = qint64(first) << std::clamp(times, 0, 20);
    return int(std::min<qint64>(delay, max));
}

void ReconnectPolicy::connected()
{
    m_inSession = true;
    m_sessionStart = m_clock();
    m_failures = 0;
}

int ReconnectPolicy::nextDelay()
{
    if (!m_inSession)
        return doubled(m_delays.firstFailure, m_delays.maxFailure, m_failures++);
    m_inSession = false;
    if (m_clock() - m_sessionStart >= m_delays.cleanSession) {
        m_shortSessions = 0;
        // This 1 s retry counts as the first failure: should it fail too, the next wait is 2 s.
        m_failures = 1;
        return m_delays.firstFailure;
    }
    // connected() leaves m_shortSessions alone, so short sessions wait 2, 4, 8 s even with failed
    // attempts between them.
    return doubled(m_delays.firstShortSession, m_delays.maxShortSession, m_shortSessions++);
}

} // namespace companion
