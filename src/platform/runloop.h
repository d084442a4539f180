#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

// Ordered deferred work on one thread's event loop (in practice the main thread's). A perform
// runs at the start of a later event-loop pass, lower orders first and equal orders in the
// order they were submitted. Windows display at WindowDisplayOrder: performs ordered below it
// run before the top-level widgets' pending paints of that pass, performs at or above it after
// them. Qt posts a widget's update request at Qt::LowEventPriority; the two halves of the queue
// are drained by posted events of a higher and of a lower priority than that.
//
// Modes are names only. Qt has one event loop and no modes, so a perform listed for any mode
// runs; a perform listed for no mode at all never runs and is not queued.
//
// Each thread has its own run loop, created on first use and destroyed with the thread; a
// run loop is used only from its own thread.
namespace platform {

inline constexpr QLatin1StringView DefaultRunLoopMode("NSDefaultRunLoopMode");
inline constexpr QLatin1StringView RunLoopCommonModes("NSRunLoopCommonModes");

class RunLoop : public QObject
{
public:
    static constexpr quint64 WindowDisplayOrder = 600000;

    // The run loop of the calling thread.
    static RunLoop *current();

    void perform(quint64 order, const QStringList &modes, std::function<void()> work);

    // Performs waiting to run; for diagnostics and tests.
    int pendingCount() const;

protected:
    bool event(QEvent *event) override;

private:
    enum Phase { BeforeDisplay, AfterDisplay, PhaseCount };
    // Keyed by (order, submission number) so that equal orders keep their submission order.
    using Queue = std::map<std::pair<quint64, quint64>, std::function<void()>>;

    RunLoop() = default;
    void post(Phase phase);
    void drain(Phase phase);

    Queue m_queues[PhaseCount];
    bool m_posted[PhaseCount] = { false, false };
    quint64 m_nextNumber = 0;

    friend struct RunLoopHolder;
};

} // namespace platform
