/*
 * Defers work through posted events, using two queues drained on either side of the widgets'
 * update requests. perform() files the work under its order and a running number and makes sure a
 * drain event is posted; event() passes that on to drain(), which runs the batch in key order.
 */
#include "platform/runloop.h"

#include "platform/guardedcall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>

#include <memory>

namespace platform {
namespace {

// Posted-event priorities around the widgets' update request (Qt::LowEventPriority).
constexpr int BeforeDisplayPriority = Qt::NormalEventPriority;
constexpr int AfterDisplayPriority = Qt::LowEventPriority - 1;

const QEvent::Type DrainBeforeDisplay = QEvent::Type(QEvent::registerEventType());
const QEvent::Type DrainAfterDisplay = QEvent::Type(QEvent::registerEventType());

} // namespace

struct RunLoopHolder
{
    // The constructor is private, so this friend creates the object and, being thread-local in
    // current(), deletes it when the thread ends.
    std::unique_ptr<RunLoop> runLoop { new RunLoop };
};

RunLoop *RunLoop::current()
{
    thread_local RunLoopHolder holder;
    return holder.runLoop.get();
}

void RunLoop::perform(quint64 order, const QStringList &modes, std::function<void()> work)
{
    if (modes.isEmpty() || !work)
        return;
    // Order 599999 drains before display, 600000 after it.
    const Phase phase = order < WindowDisplayOrder ? BeforeDisplay : AfterDisplay;
    m_queues[phase].emplace(std::make_pair(order, m_nextNumber++), std::move(work));
    post(phase);
}

int RunLoop::pendingCount() const
{
    return int(m_queues[BeforeDisplay].size() + m_queues[AfterDisplay].size());
}

bool RunLoop::event(QEvent *event)
{
    if (event->type() == DrainBeforeDisplay) {
        drain(BeforeDisplay);
        return true;
    }
    if (event->type() == DrainAfterDisplay) {
        drain(AfterDisplay);
        return true;
    }
    return QObject::event(event);
}

void RunLoop::post(Phase phase)
{
    // One event serves everything queued until it arrives.
    if (m_posted[phase])
        return;
    m_posted[phase] = true;
    const bool before = phase == BeforeDisplay;
    QCoreApplication::postEvent(this, new QEvent(before ? DrainBeforeDisplay : DrainAfterDisplay),
        before ? BeforeDisplayPriority : AfterDisplayPriority);
}

// Runs the performs queued before this pass; those queued meanwhile wait for the next pass.
// A perform that fails is reported and the batch goes on.
void RunLoop::drain(Phase phase)
{
    // Reset before the batch runs, so that a perform submitted from within it posts a new event
    // instead of waiting for one that has already been delivered.
    m_posted[phase] = false;
    Queue batch = std::exchange(m_queues[phase], Queue());
    for (auto &entry : batch)
        guardedCall("RunLoop perform", entry.second);
}

} // namespace platform
