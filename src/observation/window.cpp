/*
 * Hooks into a window's update request, the moment before it paints, to post the checkpoints
 * there. PZWindow does so in its own event handler and then runs its queued blocks; the filter
 * does the posting for other widgets.
 */
#include "observation/window.h"

#include "observation/delayedinvocation.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/notificationcenter.h"

#include <QEvent>

void PZPostDisplayCheckpoints(QWidget *window)
{
    auto *center = platform::NotificationCenter::defaultCenter();
    center->post(PZWindowDisplayCheckpointNotification, window);
    center->post(PZDelayedInvocationCheckpointNotification, window);
}

PZWindow::PZWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
{ }

void PZWindow::performBeforeDisplayUsingBlock(std::function<void()> block)
{
    // An empty function is refused here, where the caller is still on the stack, not later when
    // the queue runs.
    PZParameterAssert(block);
    m_delayedBlocks.append(std::move(block));
}

void PZWindow::performDelayedBlocks()
{
    // The count is read again at each step, so that a block queued by a running block runs in
    // the same pass; each is copied out since appending may move the list.
    for (qsizetype index = 0; index < m_delayedBlocks.size(); ++index) {
        const std::function<void()> block = m_delayedBlocks.at(index);
        platform::isolatedCall("PZWindow delayed block", block);
    }
    m_delayedBlocks.clear();
}

bool PZWindow::event(QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // Posted before the blocks run, so a block that an observer queues in response still runs
        // ahead of this paint.
        PZPostDisplayCheckpoints(this);
        performDelayedBlocks();
    }
    return QWidget::event(event);
}

PZDisplayCheckpointFilter *PZDisplayCheckpointFilter::install(QWidget *window)
{
    PZParameterAssert(window);
    return new PZDisplayCheckpointFilter(window);
}

PZDisplayCheckpointFilter::PZDisplayCheckpointFilter(QWidget *window)
    : QObject(window)
{
    window->installEventFilter(this);
}

bool PZDisplayCheckpointFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest && watched->isWidgetType())
        PZPostDisplayCheckpoints(static_cast<QWidget *>(watched));
    // False lets the request go on to the widget, which would otherwise not repaint.
    return false;
}
