/*
 * Shows one content widget in a popup frame placed beside a rectangle of another widget. The
 * constructor and setContentView() put the content into a stack layout that stretches it over the
 * frame. showRelativeToRect() then computes a global position from the popover's current size,
 * moves there and shows, so a size change after that call does not move it again.
 */
#include "uikit/popover.h"

#include "uikit/stacklayout.h"

#include <QScreen>

#include <algorithm>

PZPopover::PZPopover(QWidget *content)
    : QFrame(nullptr, Qt::Popup)
    , m_layout(new StackLayout(Qt::Vertical, this))
{
    setFrameShape(QFrame::StyledPanel);
    // The popover grows to the height its content needs.
    m_layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    if (content)
        setContentView(content);
}

void PZPopover::setContentView(QWidget *content)
{
    if (content == m_content)
        return;
    // Deleting the old child also takes it out of the layout; if it was already destroyed
    // elsewhere, the QPointer is null and this does nothing.
    delete m_content;
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    m_layout->addWidget(content);
    StackLayout::ItemRule rule;
    rule.huggingPriority = 1; // the content fills the popover
    m_layout->setRule(content, rule);
    content->show();
}

void PZPopover::setContentInsets(const QMarginsF &insets)
{
    m_layout->setMargins(insets);
    m_layout->invalidate();
}

QPoint PZPopover::originRelativeToRect(
    const QRect &rect, const QWidget *anchor, Qt::Edge edge) const
{
    const QRect area(anchor->mapToGlobal(rect.topLeft()), rect.size());
    const QSize size = this->size();
    QPoint origin;
    switch (edge) {
    case Qt::TopEdge:
        origin = { area.left() + area.width() / 2 - size.width() / 2, area.top() - size.height() };
        break;
    case Qt::BottomEdge:
        origin = { area.left() + area.width() / 2 - size.width() / 2, area.top() + area.height() };
        break;
    case Qt::LeftEdge:
        origin = { area.left() - size.width(), area.top() + area.height() / 2 - size.height() / 2 };
        break;
    case Qt::RightEdge:
        origin = { area.left() + area.width(), area.top() + area.height() / 2 - size.height() / 2 };
        break;
    }
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // QRect::right() is the last column inside, hence the + 1: on a screen from 0 to 1919, a
        // popover 300 wide starts at 1620 at most. The inner max keeps the upper bound from
        // falling below the lower one, so an oversized popover sits flush left.
        origin.setX(std::clamp(origin.x(), available.left(),
            std::max(available.left(), available.right() + 1 - size.width())));
        origin.setY(std::clamp(origin.y(), available.top(),
            std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    return origin;
}

void PZPopover::showRelativeToRect(const QRect &rect, const QWidget *anchor, Qt::Edge edge)
{
    if (!anchor)
        return;
    move(originRelativeToRect(rect, anchor, edge));
    show();
}
