#pragma once

#include <QElapsedTimer>
#include <QTimer>

// Watches the GUI thread's event loop and writes each stretch it was held past a threshold to
// the standard error, so that a test can tell how long a turn of the application's event loop
// took from outside it. A timer fires every few milliseconds: the time between two firings is
// the stretch, told in wall time and in the thread's own CPU time (on a loaded machine the
// thread also waits for a processor). Each line ends with the monotonic clock at the stretch's
// end, which every process on the machine shares. Owned by the sample's main().
class EventLoopWatch
{
public:
    EventLoopWatch();

private:
    void fired();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0;
    qint64 m_lastCpu = 0;
};
