/*
 * Meters the time spent for peers in microseconds: room() is asked before work, and a Spending
 * scope times the work and charges it afterwards. Scopes share a depth counter, and the one that
 * raised it from zero charges, so nested work is not counted twice.
 */
#include "companion/core/peerwork.h"

#include <algorithm>

namespace companion {

namespace {

qint64 microseconds(std::chrono::nanoseconds time)
{
    // The cast drops fractions: 1,999 ns counts as 1.
    return std::chrono::duration_cast<std::chrono::microseconds>(time).count();
}

} // namespace

PeerWork::PeerWork(platform::RateBudget::Clock clock, std::chrono::milliseconds perSecond,
    std::chrono::milliseconds atOnce)
    : m_time(microseconds(perSecond), microseconds(atOnce), clock)
    , m_perSecondMicroseconds(microseconds(perSecond))
    , m_textWrites(clock)
    , m_iconLookups(clock)
    , m_refusalLog(200, 20, clock)
{ }

PeerWork::Room PeerWork::room()
{
    if (m_time.hasRoom())
        return Room::Work;
    // The negative amount, -20'000 microseconds, moves the limit by the margin in which refusals
    // still go out.
    return m_time.fits(-microseconds(refusalsPastAllowance)) ? Room::RefusalsOnly : Room::None;
}

qint64 PeerWork::millisecondsUntilResumed()
{
    const qint64 wait = m_time.millisecondsUntilFits(microseconds(resumeWith));
    // An allowance smaller than the quantum (a test's) resumes once it is full.
    return wait >= 0 ? wait : std::max<qint64>(m_time.millisecondsUntilFits(1), 0);
}

int PeerWork::sharePercent() const
{
    // 250 ms a second is 250'000 microseconds, which gives 25.
    return int(m_perSecondMicroseconds / 10'000);
}

void PeerWork::charge(std::chrono::nanoseconds spent)
{
    m_time.charge(microseconds(spent));
}

PeerWork::Spending::Spending(PeerWork &work)
    : m_work(work)
    , m_outermost(work.m_spending++ == 0)
{
    if (m_outermost)
        m_clock.start();
}

PeerWork::Spending::~Spending()
{
    --m_work.m_spending;
    if (m_outermost)
        m_work.charge(std::chrono::nanoseconds(m_clock.nsecsElapsed()));
}

} // namespace companion
