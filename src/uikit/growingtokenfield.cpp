#include "uikit/growingtokenfield.h"

#include "platform/guardedcall.h"

#include <QResizeEvent>

#include <algorithm>

PZGrowingTokenField::PZGrowingTokenField(QWidget *parent)
    : PZTokenField(parent)
{ }

QMarginsF PZGrowingTokenField::drawingEdgeInsets() const
{
    const QRect probe(0, 0, 30, 30);
    const QRect content = contentRect(probe);
    return QMarginsF(content.left(), content.top(), probe.right() - content.right(),
        probe.bottom() - content.bottom());
}

qreal PZGrowingTokenField::baselineOffsetFromBottom() const
{
    // Published at the preferred height, as the other growing controls do: the tokens sit at
    // the top, so a taller frame only adds space below them.
    return sizeHint().height() - firstBaselineFromTop();
}

void PZGrowingTokenField::invalidateBaselineOffsetFromBottom()
{
    emit baselineOffsetFromBottomChanged();
}

QSize PZGrowingTokenField::sizeHint() const
{
    // The height the tokens need when wrapped at the width the field has been given.
    m_widthForIntrinsicSize = width();
    return { PZTokenField::sizeHint().width(), heightForWidth(std::max(width(), 1)) };
}

void PZGrowingTokenField::contentDidChange()
{
    invalidateBaselineOffsetFromBottom();
}

void PZGrowingTokenField::resizeEvent(QResizeEvent *event)
{
    PZTokenField::resizeEvent(event);
    platform::isolatedCall("PZGrowingTokenField::resizeEvent", [this, event] {
        // Wrapping follows the width: a new width can change the line count and the height.
        if (event->size().width() == event->oldSize().width()
            && event->size().width() == m_widthForIntrinsicSize)
            return;
        updateGeometry();
        invalidateBaselineOffsetFromBottom();
    });
}
