#include "eventloopwatch.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int interval = 5;
// Stretches shorter than this are left out: an idle loop writes nothing.
constexpr qint64 reportedNanoseconds = 30'000'000;

qint64 threadCpuNanoseconds()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

EventLoopWatch::EventLoopWatch()
{
    m_clock.start();
    m_lastWall = m_clock.nsecsElapsed();
    m_lastCpu = threadCpuNanoseconds();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(interval);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
    m_timer.start();
}

void EventLoopWatch::fired()
{
    const qint64 wall = m_clock.nsecsElapsed();
    const qint64 cpu = threadCpuNanoseconds();
    const qint64 heldWall = wall - m_lastWall - qint64(interval) * 1'000'000;
    const qint64 heldCpu = cpu - m_lastCpu;
    m_lastWall = wall;
    m_lastCpu = cpu;
    if (heldWall < reportedNanoseconds && heldCpu < reportedNanoseconds)
        return;
    // Straight to the standard error, past the host's message handler and its categories.
    std::fprintf(stderr, "ocellan-sample: event loop held %lld ms, %lld ms of CPU, until %lld\n",
        heldWall / 1'000'000, heldCpu / 1'000'000,
        (m_clock.msecsSinceReference() + wall / 1'000'000));
    std::fflush(stderr);
}
