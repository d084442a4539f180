#pragma once

#include "companion/core/admission/iconlookups.h"
#include "companion/core/admission/textwrites.h"
#include "platform/logbudget.h"
#include "platform/ratebudget.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// The work the companion does for its peers on the host's GUI thread, for the whole process,
// measured as the thread's own CPU time (never the time it waits: a nested event loop idling, a
// person answering a dialog a write opened) and charged after the fact, so that no count of
// characters, peers or refusals gets around it. What is charged: each message (a write, a
// refusal, a read) and each slice of a tree read as it runs; the turns of the event loop that
// follow a peer's work until a turn finds next to nothing to do (the polish, layout and paint
// the work left); and the CPU the connection's threads spend for the peer (decoding, archiving,
// encoding images), which they measure and hand back. Each link has a share of its own within
// the process's total: the total is divided evenly among the shares that are spending, so that
// what one link spends never holds another's messages, and a share alone gets all of it. A share
// lets a person's work through whole (a burst of edits, a wheel scrolled through a list, the
// reads of a selection) and holds a peer that never stops to the rate. Past it a write is
// refused, a read waits; past a little more, refusals wait too. The text and icon allowances
// and the budget of the refusals' log lines are the process's. Made by the companion client,
// which opens a share for every link; used on the GUI thread.
namespace companion {

class PeerWork : public std::enable_shared_from_this<PeerWork>
{
public:
    // The GUI thread's time peers may take together: this much a second, once each has taken the
    // first burst of its share.
    static constexpr std::chrono::milliseconds defaultPerSecond { 250 };
    static constexpr std::chrono::milliseconds defaultAtOnce { 2000 };
    // How far past the allowance writes are still refused (each refusal is work, and counts);
    // past it every message waits.
    static constexpr std::chrono::milliseconds refusalsPastAllowance { 20 };
    // What must have come back before held messages are handled again: a turn's worth, so that
    // waiting sessions do not wake for a message each.
    static constexpr std::chrono::milliseconds resumeWith { 50 };
    // A turn of the event loop that takes less of the thread than this found nothing left of a
    // peer's work: the turns after it are no longer the peer's.
    static constexpr std::chrono::microseconds idleTurn { 250 };
    // The most turns after a peer's work charged to it, for a host whose own work never lets
    // the loop rest.
    static constexpr int maxFollowingTurns = 16;
    // The reads a person asks for, taken past a link's room: this many at once (a selection's),
    // then this many a second.
    static constexpr int personsReadsAtOnce = 4;
    static constexpr int personsReadsPerSecond = 2;

    enum class Room {
        // Within the allowance: any message is handled.
        Work,
        // Just past it: a write is refused, anything else waits.
        RefusalsOnly,
        // Every message waits.
        None,
    };

    // The CPU time a thread has used, in nanoseconds.
    using CpuClock = std::function<qint64()>;
    // The calling thread's, for work measured where it runs.
    static qint64 threadCpuNanoseconds();

    // The clock measures the GUI thread's CPU time (the thread's own when none is given); the
    // allowances fill by the process's monotonic clock, or the one given.
    explicit PeerWork(platform::RateBudget::Clock clock = {},
        std::chrono::milliseconds perSecond = defaultPerSecond,
        std::chrono::milliseconds atOnce = defaultAtOnce, CpuClock cpu = {});
    ~PeerWork();
    PeerWork(const PeerWork &) = delete;
    PeerWork &operator=(const PeerWork &) = delete;

    // One link's part of the peers' time; it keeps the work alive.
    class Share
    {
    public:
        ~Share();
        Share(const Share &) = delete;
        Share &operator=(const Share &) = delete;

        Room room();
        // The milliseconds until messages held for want of room may be handled.
        qint64 millisecondsUntilResumed();
        // Takes the time of work done for the link's peer (on another thread, say).
        void charge(std::chrono::nanoseconds spent);
        // What is left, in microseconds; below zero once more was charged than there was.
        qint64 leftMicroseconds();
        // Whether a read that finds no room is handled all the same, as one a person asks for
        // (an explicit refresh, the reads of a selection): a few at once and a few a second, as
        // long as the link has spent no more than a burst past its share. Reads that follow each
        // other faster than a person's pace wait.
        bool takesPersonsRead();
        // Whether the link has spent no more than a burst past its share: the slices of a read
        // taken for a person go on until it has.
        bool withinABurstPast();
        PeerWork &work() { return *m_work; }

    private:
        friend class PeerWork;
        Share(std::shared_ptr<PeerWork> work, qint64 perSecond, qint64 ceiling,
            const platform::RateBudget::Clock &clock);

        std::shared_ptr<PeerWork> m_work;
        // In microseconds of the GUI thread.
        platform::RateBudget m_time;
        // Reads taken past the room, by count.
        platform::RateBudget m_personsReads;
        // Leftovers of nanoseconds charged, so that many short pieces of work add up.
        qint64 m_nanoseconds = 0;
    };

    // A share for a new link: full, and a part of the total from now on.
    std::shared_ptr<Share> openShare();
    // The share of the thread peers may take, in percent, as a refusal tells it.
    int sharePercent() const;

    // Measures the GUI thread's work of its scope for the share and charges it when the scope
    // ends. One within another's scope (another link's message handled in an event loop that a
    // message ran) is charged to its own share, and its time is taken off the outer one's: each
    // piece of work is charged once.
    class Spending
    {
    public:
        explicit Spending(Share &share);
        ~Spending();
        Spending(const Spending &) = delete;
        Spending &operator=(const Spending &) = delete;

    private:
        Share &m_share;
    };

    TextWrites &textWrites() { return m_textWrites; }
    IconLookups &iconLookups() { return m_iconLookups; }
    // The lines of refused writes and held messages.
    platform::LogBudget &refusalLog() { return m_refusalLog; }

private:
    struct Scope
    {
        Share *share;
        qint64 startedAt;
        // The time of the scopes within it, charged to theirs.
        qint64 within = 0;
    };

    // Gives each share its part of the total: even among those that are spending.
    void rebalance();
    void begin(Share &share);
    void end(Share &share);
    // The event loop ended a turn.
    void turnEnded();
    // Charges the thread's time since the last piece of work to the shares it followed.
    void chargeFollowers(qint64 now);
    qint64 cpuNow() const;

    platform::RateBudget::Clock m_clock;
    CpuClock m_cpu;
    qint64 m_perSecondMicroseconds;
    qint64 m_atOnceMicroseconds;
    std::vector<Share *> m_shares;
    std::vector<Scope> m_scopes;
    // The shares whose work the turns since m_followedFrom follow, and how many turns so far;
    // whether a piece of work ended in the turn under way.
    std::vector<Share *> m_followers;
    qint64 m_followedFrom = 0;
    int m_followingTurns = 0;
    bool m_workInTurn = false;
    // Receives the event loop's turns.
    QObject m_turns;
    TextWrites m_textWrites;
    IconLookups m_iconLookups;
    platform::LogBudget m_refusalLog;
};

} // namespace companion
