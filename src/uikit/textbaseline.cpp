/*
 * Works out baselines by trying the most specific source first: a published property, then a stack
 * view's own answer, then font metrics with margins and alignment. fromTop is the same result seen
 * from the other edge.
 */
#include "uikit/textbaseline.h"

#include "uikit/stackview.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMetaProperty>

namespace textbaseline {

namespace {

constexpr char propertyName[] = "baselineOffsetFromBottom";

int propertyIndex(const QWidget *widget)
{
    // Finds only properties declared with Q_PROPERTY, not dynamic ones.
    return widget->metaObject()->indexOfProperty(propertyName);
}

} // namespace

qreal offsetFromBottom(const QWidget *widget, qreal height)
{
    if (!widget)
        return 0;
    const int index = propertyIndex(widget);
    if (index >= 0) {
        const qreal published = widget->metaObject()->property(index).read(widget).toReal();
        // With 10 published for a preferred height of 40, a height of 60 gives 30.
        return published + height - widget->sizeHint().height();
    }
    if (const auto *stack = qobject_cast<const PZStackView *>(widget)) {
        // Answered for the stack's present height; its subviews hang from the top.
        return stack->baselineOffsetFromBottom() + height - stack->height();
    }

    const QFontMetricsF metrics(widget->font());
    const QMargins margins = widget->contentsMargins();
    Qt::Alignment alignment = Qt::AlignVCenter;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        alignment = label->alignment() & Qt::AlignVertical_Mask;
        // A label with only horizontal flags set leaves nothing after the mask.
        if (!alignment)
            alignment = Qt::AlignVCenter;
    }
    if (alignment & Qt::AlignTop)
        return height - margins.top() - metrics.ascent();
    if (alignment & Qt::AlignBottom)
        return margins.bottom() + metrics.descent();
    const qreal inner = height - margins.top() - margins.bottom();
    // Height 30, margins of 2 and a font 16 high with descent 4 give 2 + 5 + 4 = 11.
    return margins.bottom() + (inner - metrics.height()) / 2 + metrics.descent();
}

qreal fromTop(const QWidget *widget, qreal height)
{
    return height - offsetFromBottom(widget, height);
}

int notifySignalIndex(const QWidget *widget)
{
    const int index = widget ? propertyIndex(widget) : -1;
    // A property without a notify signal also ends in -1, from Qt itself.
    if (index < 0)
        return -1;
    return widget->metaObject()->property(index).notifySignalIndex();
}

} // namespace textbaseline
