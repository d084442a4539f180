#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace bench {

// Runs the event loop until the condition holds.
template <typename Condition> bool waitFor(Condition condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Milliseconds of CPU time the calling thread has used.
double threadCpuMilliseconds();

// The longest stretch the calling thread's event loop could not run: a precise 1 ms timer runs
// whenever the loop gets a turn after it is due, and the longest gap between two runs is the
// longest block, to within a millisecond. (A zero-delay timer would be more exact, but it keeps
// the thread busy: on two cores it took a core from the work being measured.) On a loaded
// machine a gap also holds the time the thread waited for a core, so the CPU time the thread
// used within each gap is kept as well.
class EventLoopProbe
{
public:
    EventLoopProbe();

    // Runs the timer and measures from now.
    void start();
    void stop();
    // Forgets the gaps so far and measures from now.
    void reset();

    double longestGapMilliseconds() const { return m_longestGap / 1e6; }
    double longestCpuMilliseconds() const { return m_longestCpu; }
    // How many times the loop has turned since the probe was made: what ran between two counts
    // was one block.
    qint64 turns() const { return m_turns; }
    bool isRunning() const { return m_timer.isActive(); }

private:
    void turn();

    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_lastTurn = 0;
    qint64 m_longestGap = 0;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
    qint64 m_turns = 0;
};

} // namespace bench
