#include "uikit/majoreventobservation.h"

#include "platform/assertion.h"
#include "platform/guardedcall.h"

#include <QCoreApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>

namespace {

// The application-wide filter standing in for a local event monitor: sees every event before
// its receiver and lets it through.
class EventMonitor : public QObject
{
public:
    explicit EventMonitor(std::function<void(QEvent *)> handler)
        : m_handler(std::move(handler))
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

    // No event reaches the handler from now on; the monitor itself goes once the event that
    // may be reporting now has returned.
    void stop()
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
        m_handler = nullptr;
        deleteLater();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // An event handed on to the receiver's window and parents is met more than once; the
        // block's work coalesces.
        if (m_handler && event->spontaneous() && PZMajorEventObservation::isMajorEvent(event))
            platform::isolatedCall("PZMajorEventObservation", [this, event] {
                // A copy: the handler may stop the monitor.
                const auto handler = m_handler;
                handler(event);
            });
        return false;
    }

private:
    std::function<void(QEvent *)> m_handler;
};

} // namespace

std::shared_ptr<PZMajorEventObservation> PZMajorEventObservation::observationWithBlock(Block block)
{
    return std::make_shared<PZMajorEventObservation>(std::move(block));
}

PZMajorEventObservation::PZMajorEventObservation(Block block)
{
    PZParameterAssert(block);
    m_block = std::move(block);
    m_monitor = new EventMonitor([this](QEvent *event) {
        // A copy: the block may cancel the observation, which releases it.
        if (const Block current = m_cancelled ? Block() : m_block)
            current(this, event);
    });
}

PZMajorEventObservation::~PZMajorEventObservation()
{
    if (m_cancelled)
        return;
    platform::reportCaughtFailure(
        QStringLiteral("Observation is not cancelled: %1").arg(description()));
    static_cast<EventMonitor *>(m_monitor)->stop();
}

void PZMajorEventObservation::cancel()
{
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    m_cancelled = true;
    static_cast<EventMonitor *>(m_monitor)->stop();
    m_monitor = nullptr;
    m_block = nullptr;
}

bool PZMajorEventObservation::isMajorEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    case QEvent::MouseMove:
        // A drag with a button other than the left and right ones.
        return (static_cast<const QMouseEvent *>(event)->buttons()
                   & ~(Qt::LeftButton | Qt::RightButton))
            != Qt::NoButton;
    case QEvent::NativeGesture:
        return static_cast<const QNativeGestureEvent *>(event)->gestureType()
            == Qt::EndNativeGesture;
    default:
        return false;
    }
}

QString PZMajorEventObservation::description() const
{
    return QStringLiteral("<PZMajorEventObservation: 0x%1>").arg(quintptr(this), 0, 16);
}
