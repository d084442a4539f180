#include "companion/core/admission/peerwork.h"

#include "platform/connectentry.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <ctime>

namespace companion {

namespace {

qint64 microseconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(time).count();
}

} // namespace

qint64 PeerWork::threadCpuNanoseconds()
{
    timespec time {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time) != 0)
        return 0;
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

PeerWork::PeerWork(platform::RateBudget::Clock clock, std::chrono::milliseconds perSecond,
    std::chrono::milliseconds atOnce, CpuClock cpu)
    : m_clock(clock)
    , m_cpu(std::move(cpu))
    , m_perSecondMicroseconds(microseconds(perSecond))
    , m_atOnceMicroseconds(microseconds(atOnce))
    , m_textWrites(clock)
    , m_iconLookups(clock)
    , m_refusalLog(200, 20, clock)
{
    // The turns of the thread's event loop that follow a peer's work are the peer's until one
    // finds next to nothing to do. A loop that runs processEvents() ends a turn with each.
    if (QAbstractEventDispatcher *dispatcher
        = QAbstractEventDispatcher::instance(QThread::currentThread()))
        platform::connectEntry("companion.turnEnded", dispatcher, &QAbstractEventDispatcher::awake,
            &m_turns, [this] { turnEnded(); });
}

PeerWork::~PeerWork() = default;

qint64 PeerWork::cpuNow() const
{
    return m_cpu ? m_cpu() : threadCpuNanoseconds();
}

std::shared_ptr<PeerWork::Share> PeerWork::openShare()
{
    std::shared_ptr<Share> share(
        new Share(shared_from_this(), m_perSecondMicroseconds, m_atOnceMicroseconds, m_clock));
    m_shares.push_back(share.get());
    rebalance();
    return share;
}

PeerWork::Share::Share(std::shared_ptr<PeerWork> work, qint64 perSecond, qint64 ceiling,
    const platform::RateBudget::Clock &clock)
    : m_work(std::move(work))
    , m_time(perSecond, ceiling, clock)
    , m_personsReads(personsReadsPerSecond, personsReadsAtOnce, clock)
{ }

PeerWork::Share::~Share()
{
    std::erase(m_work->m_shares, this);
    std::erase(m_work->m_followers, this);
    m_work->rebalance();
}

// Shares at their ceiling take nothing of the total; those spending fill evenly. Each share is
// filled at its rate until now before the rate changes.
void PeerWork::rebalance()
{
    const auto spending = std::count_if(
        m_shares.begin(), m_shares.end(), [](Share *share) { return !share->m_time.isFull(); });
    for (Share *share : m_shares) {
        const qint64 among = spending + (share->m_time.isFull() ? 1 : 0);
        share->m_time.setPerSecond(m_perSecondMicroseconds / std::max<qint64>(among, 1));
    }
}

PeerWork::Room PeerWork::Share::room()
{
    m_work->rebalance();
    if (m_time.hasRoom())
        return Room::Work;
    return m_time.fits(-microseconds(refusalsPastAllowance)) ? Room::RefusalsOnly : Room::None;
}

qint64 PeerWork::Share::millisecondsUntilResumed()
{
    m_work->rebalance();
    const qint64 wait = m_time.millisecondsUntilFits(microseconds(resumeWith));
    // An allowance smaller than the step (a test's) resumes once it is full.
    return wait >= 0 ? wait : std::max<qint64>(m_time.millisecondsUntilFits(m_time.ceiling()), 0);
}

qint64 PeerWork::Share::leftMicroseconds()
{
    return m_time.left();
}

bool PeerWork::Share::withinABurstPast()
{
    return m_time.left() > -m_time.ceiling();
}

bool PeerWork::Share::takesPersonsRead()
{
    return withinABurstPast() && m_personsReads.take(1);
}

void PeerWork::Share::charge(std::chrono::nanoseconds spent)
{
    m_nanoseconds += spent.count();
    const qint64 whole = m_nanoseconds / 1000;
    m_nanoseconds -= whole * 1000;
    m_time.charge(whole);
    m_work->rebalance();
}

int PeerWork::sharePercent() const
{
    return int(m_perSecondMicroseconds / 10'000);
}

void PeerWork::begin(Share &share)
{
    const qint64 now = cpuNow();
    // What the thread did since the last piece of work was the work that followed it; what it
    // does from now on is this share's.
    if (m_scopes.empty())
        chargeFollowers(now);
    m_scopes.push_back({ &share, now });
}

void PeerWork::end(Share &share)
{
    const qint64 now = cpuNow();
    const Scope scope = m_scopes.back();
    m_scopes.pop_back();
    const qint64 spent = std::max<qint64>(now - scope.startedAt, 0);
    if (!m_scopes.empty())
        m_scopes.back().within += spent;
    share.charge(std::chrono::nanoseconds(std::max<qint64>(spent - scope.within, 0)));
    if (std::find(m_followers.begin(), m_followers.end(), &share) == m_followers.end())
        m_followers.push_back(&share);
    if (m_scopes.empty()) {
        m_followedFrom = now;
        m_followingTurns = 0;
        m_workInTurn = true;
    }
}

void PeerWork::chargeFollowers(qint64 now)
{
    const qint64 spent = std::max<qint64>(now - m_followedFrom, 0);
    m_followedFrom = now;
    if (m_followers.empty() || spent == 0)
        return;
    // Work that followed several links' is split evenly among them.
    const auto each = std::chrono::nanoseconds(spent / qint64(m_followers.size()));
    for (Share *share : m_followers)
        share->charge(each);
}

// A turn of a nested loop within a piece of work is that work's: its scope measures it.
void PeerWork::turnEnded()
{
    if (!m_scopes.empty() || m_followers.empty())
        return;
    const qint64 now = cpuNow();
    const qint64 spent = now - m_followedFrom;
    chargeFollowers(now);
    if (std::exchange(m_workInTurn, false))
        return;
    if (spent < std::chrono::nanoseconds(idleTurn).count()
        || ++m_followingTurns >= maxFollowingTurns)
        m_followers.clear();
}

PeerWork::Spending::Spending(Share &share)
    : m_share(share)
{
    m_share.m_work->begin(m_share);
}

PeerWork::Spending::~Spending()
{
    m_share.m_work->end(m_share);
}

} // namespace companion
