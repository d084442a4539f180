/*
 * Wraps a StackLayout in a view and passes the settings on to it, leaving the placing to the
 * layout. Widgets join the layout as they become children, and updateConstraints picks up any it
 * does not hold yet.
 */
#include "uikit/stackview.h"

#include "uikit/textbaseline.h"

#include <QChildEvent>

PZStackView::PZStackView(Qt::Orientation orientation, QWidget *parent)
    : PZView(parent)
    , m_layout(new StackLayout(orientation, this))
{ }

void PZStackView::setEdgeInsets(const PZEdgeInsets &insets)
{
    m_edgeInsets = insets;
    m_layout->setMargins(insets.margins());
}

void PZStackView::setSpacing(qreal spacing)
{
    m_layout->setStackSpacing(spacing);
}

void PZStackView::setEqualSizes(bool equal)
{
    m_layout->setEqualSizes(equal);
}

void PZStackView::setRule(QWidget *subview, const StackLayout::ItemRule &rule)
{
    m_layout->setRule(subview, rule);
}

qreal PZStackView::baselineOffsetFromBottom() const
{
    QLayoutItem *first = m_layout->itemAt(0);
    if (!first || !first->widget())
        return 0;
    // The first subview's own baseline (a growing field's first line), plus the room below it.
    const QWidget *widget = first->widget();
    // In a stack 100 high, a first subview at y 10 and 30 high has 60 below it; if its own
    // baseline is 8 above its bottom, the result is 68.
    const qreal below = height() - (widget->y() + widget->height());
    return below + textbaseline::offsetFromBottom(widget, widget->height());
}

void PZStackView::updateConstraints()
{
    PZView::updateConstraints();
    m_layout->adoptChildren();
}

void PZStackView::childEvent(QChildEvent *event)
{
    PZView::childEvent(event);
    // The event can arrive while the child is still being constructed, so nothing beyond its being
    // a widget is relied on.
    if (event->added() && event->child()->isWidgetType())
        m_layout->addWidget(static_cast<QWidget *>(event->child()));
}

PZVerticalStackView::PZVerticalStackView(QWidget *parent)
    : PZStackView(Qt::Vertical, parent)
{ }

PZHorizontalStackView::PZHorizontalStackView(QWidget *parent)
    : PZStackView(Qt::Horizontal, parent)
{ }
