/*
 * Draws one-point dividers between panes and lets a delegate decide the pane lengths. The splitter
 * makes its own handles; a handle turns a drag into a proposed position, passes it through the
 * delegate's limits and moves itself there. On a resize, the delegate turns the lengths from
 * before into the new ones. The divider colour is worked out while painting, so a change in the
 * window's state only needs the handles repainted. Without a delegate, QSplitter's own placement
 * stands.
 */
#include "uikit/splitview.h"

#include "objectmodel/windowtracker.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "uikit/lines.h"
#include "uikit/prioritysplitviewdelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace {

// A one-point divider that asks the split view's delegate where it may go.
class DividerHandle : public QSplitterHandle
{
public:
    DividerHandle(Qt::Orientation orientation, PZSplitView *parent)
        : QSplitterHandle(orientation, parent)
        , m_splitView(parent)
    { }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The grab point is kept relative to the handle, so a drag follows the pointer's travel
        // without first jumping to the pointer.
        if (event->button() == Qt::LeftButton)
            m_grab = along(event->position().toPoint());
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        platform::isolatedCall("PZSplitView divider", [this, event] {
            const QPoint inSplitter = m_splitView->mapFromGlobal(event->globalPosition().toPoint());
            qreal proposed = along(inSplitter) - m_grab;
            // QSplitter's handle i stands before pane i and handle 0 stays hidden, so divider 0 is
            // handle 1, between panes 0 and 1.
            const int divider = m_splitView->indexOf(this) - 1;
            if (PZPrioritySplitViewDelegate *delegate = m_splitView->delegate()) {
                // The maximum is asked about the position the minimum has already adjusted, so it
                // has the last word.
                proposed = delegate->constrainMinCoordinate(proposed, divider);
                proposed = delegate->constrainMaxCoordinate(proposed, divider);
            }
            moveSplitter(int(std::round(proposed)));
        });
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_splitView->dividerColor());
    }

private:
    int along(const QPoint &point) const
    {
        return orientation() == Qt::Horizontal ? point.x() : point.y();
    }

    PZSplitView *m_splitView;
    int m_grab = 0;
};

} // namespace

PZSplitView::PZSplitView(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(1);
    setChildrenCollapsible(false);
    platform::connectEntry("PZSplitView", platform::WindowTracker::instance(),
        &platform::WindowTracker::mainWindowChanged, this, [this] {
            for (int i = 1; i < count(); ++i)
                handle(i)->update();
        });
}

void PZSplitView::setDelegate(PZPrioritySplitViewDelegate *delegate)
{
    // Collapsibility is set pane by pane for the panes present now, so the panes go in before the
    // delegate; a null delegate makes them all uncollapsible.
    m_delegate = delegate;
    for (int i = 0; i < count(); ++i)
        setCollapsible(i, delegate && delegate->canCollapseSubview(i));
}

QColor PZSplitView::dividerColor() const
{
    // Dividers follow the main window: a panel taking the keys leaves them dark.
    return lines::lineColor(lines::isMainWindowOf(this));
}

QSplitterHandle *PZSplitView::createHandle()
{
    return new DividerHandle(orientation(), this);
}

void PZSplitView::resizeEvent(QResizeEvent *event)
{
    // Read before the base class runs, since that already shares the new length out in its own
    // way.
    const QList<int> before = sizes();
    QSplitter::resizeEvent(event);
    platform::isolatedCall("PZSplitView::resizeEvent", [this, &before] {
        // Lengths that are all 0 give the delegate nothing to resize from, so the base class's
        // layout is kept.
        const bool laidOut = std::any_of(before.begin(), before.end(), [](int l) { return l > 0; });
        if (!m_delegate || !laidOut)
            return;
        const int total = orientation() == Qt::Horizontal ? width() : height();
        setSizes(m_delegate->resizedLengths(before, total, handleWidth()));
    });
}

bool PZSplitView::event(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        for (int i = 1; i < count(); ++i)
            handle(i)->update();
    }
    return QSplitter::event(event);
}
