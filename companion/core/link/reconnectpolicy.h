#pragma once

#include <QtGlobal>

#include <functional>

// How long the companion waits before it tries one Ocellan again. A connection that could not
// be made is retried after 1, 2, 4 … 32 s. A session that Ocellan ended soon after it began
// (a rejected version, Ocellan itself, an application it will not serve) is retried after
// growing delays up to five minutes, so that Ocellan is not asked every second forever; a
// session that lasted starts the count anew. The clock and the delays can be given, so that
// the growth is tested without waiting minutes.
namespace companion {

// The delays in milliseconds.
struct ReconnectDelays
{
    int firstFailure = 1'000;
    int maxFailure = 32'000;
    int firstShortSession = 2'000;
    int maxShortSession = 300'000;
    // A session at least this long is a clean one.
    int cleanSession = 10'000;
};

class ReconnectPolicy
{
public:
    // Milliseconds from any fixed start; only differences count.
    using Clock = std::function<qint64()>;

    using Delays = ReconnectDelays;

    explicit ReconnectPolicy(Clock clock = {}, Delays delays = {});

    // A connection has been made: its session begins now.
    void connected();
    // The connection ended or could not be made: the delay before the next attempt.
    int nextDelay();

    // The monotonic clock of this process.
    static qint64 steadyMilliseconds();

private:
    static int doubled(int first, int max, int times);

    Clock m_clock;
    Delays m_delays;
    int m_failures = 0;
    int m_shortSessions = 0;
    bool m_inSession = false;
    qint64 m_sessionStart = 0;
};

} // namespace companion
