#include "eventloopprobe.h"

#include <algorithm>
#include <ctime>

namespace bench {

double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

EventLoopProbe::EventLoopProbe()
{
    m_clock.start();
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
}

void EventLoopProbe::start()
{
    m_timer.start();
    reset();
}

// The stretch since the last turn counts too: work done in one call before the loop ran again
// (a key event sent straight to a view) is a block of its own.
void EventLoopProbe::stop()
{
    turn();
    m_timer.stop();
}

void EventLoopProbe::reset()
{
    m_longestGap = 0;
    m_longestCpu = 0;
    m_lastTurn = m_clock.nsecsElapsed();
    m_lastCpu = threadCpuMilliseconds();
}

void EventLoopProbe::turn()
{
    ++m_turns;
    const qint64 now = m_clock.nsecsElapsed();
    const double cpu = threadCpuMilliseconds();
    m_longestGap = std::max(m_longestGap, now - m_lastTurn);
    m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
    m_lastTurn = now;
    m_lastCpu = cpu;
}

} // namespace bench
