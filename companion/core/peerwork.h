#pragma once

#include "companion/core/iconlookups.h"
#include "companion/core/textwrites.h"
#include "platform/logbudget.h"
#include "platform/ratebudget.h"

#include <QElapsedTimer>

#include <chrono>

// The work the companion does for its peers on the host's GUI thread, for the whole process:
// every session of every link draws on one allowance of the thread's time, measured as each
// message (a write, a refusal, a read) and each slice of a tree read takes it and charged after
// the fact, so that no count of characters, peers or refusals gets around it. The allowance lets
// a person's work through whole (a burst of edits, a wheel scrolled through a list, the reads of
// a selection) and holds peers that never stop to a quarter of the thread. Past it a write is
// refused, a read waits; past a little more, refusals wait too. The text and icon allowances and
// the budget of the refusals' log lines are the process's as well. Made by the companion client,
// which hands it to every session it makes; used on the GUI thread.
namespace companion {

class PeerWork
{
public:
    // The GUI thread's time peers may take: this much a second, once they have taken the first
    // burst of it.
    static constexpr std::chrono::milliseconds defaultPerSecond { 250 };
    static constexpr std::chrono::milliseconds defaultAtOnce { 2000 };
    // How far past the allowance writes are still refused (each refusal is work, and counts);
    // past it every message waits.
    static constexpr std::chrono::milliseconds refusalsPastAllowance { 20 };
    // What must have come back before held messages are handled again: a turn's worth, so that
    // waiting sessions do not wake for a message each.
    static constexpr std::chrono::milliseconds resumeWith { 50 };

    enum class Room {
        // Within the allowance: any message is handled.
        Work,
        // Just past it: a write is refused, anything else waits.
        RefusalsOnly,
        // Every message waits.
        None,
    };

    explicit PeerWork(platform::RateBudget::Clock clock = {},
        std::chrono::milliseconds perSecond = defaultPerSecond,
        std::chrono::milliseconds atOnce = defaultAtOnce);

    Room room();
    // The milliseconds until messages held for want of room may be handled.
    qint64 millisecondsUntilResumed();
    // The share of the thread peers may take, in percent, as a refusal tells it.
    int sharePercent() const;
    // Takes the time of work done for a peer.
    void charge(std::chrono::nanoseconds spent);

    // Measures the work of its scope and charges it when the scope ends; one within another's
    // scope charges nothing, its time being the outer one's.
    class Spending
    {
    public:
        explicit Spending(PeerWork &work);
        ~Spending();
        Spending(const Spending &) = delete;
        Spending &operator=(const Spending &) = delete;

    private:
        PeerWork &m_work;
        bool m_outermost;
        QElapsedTimer m_clock;
    };

    TextWrites &textWrites() { return m_textWrites; }
    IconLookups &iconLookups() { return m_iconLookups; }
    // The lines of refused writes and held messages.
    platform::LogBudget &refusalLog() { return m_refusalLog; }

private:
    // In microseconds of the GUI thread.
    platform::RateBudget m_time;
    qint64 m_perSecondMicroseconds;
    int m_spending = 0;
    TextWrites m_textWrites;
    IconLookups m_iconLookups;
    platform::LogBudget m_refusalLog;
};

} // namespace companion
