#include "uikit/textbaseline.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMetaProperty>

namespace textbaseline {

namespace {

constexpr char propertyName[] = "baselineOffsetFromBottom";

int propertyIndex(const QWidget *widget)
{
    return widget->metaObject()->indexOfProperty(propertyName);
}

} // namespace

qreal offsetFromBottom(const QWidget *widget, qreal height)
{
    if (!widget)
        return 0;
    const int index = propertyIndex(widget);
    if (index >= 0) {
        // Published at the preferred height, with the text at the top: a taller frame adds
        // its extra height below the text.
        const qreal published = widget->metaObject()->property(index).read(widget).toReal();
        return published + height - widget->sizeHint().height();
    }

    const QFontMetricsF metrics(widget->font());
    const QMargins margins = widget->contentsMargins();
    Qt::Alignment alignment = Qt::AlignVCenter;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        alignment = label->alignment() & Qt::AlignVertical_Mask;
    if (alignment & Qt::AlignTop)
        return height - margins.top() - metrics.ascent();
    if (alignment & Qt::AlignBottom)
        return margins.bottom() + metrics.descent();
    const qreal inner = height - margins.top() - margins.bottom();
    return margins.bottom() + (inner - metrics.height()) / 2 + metrics.descent();
}

int notifySignalIndex(const QWidget *widget)
{
    const int index = widget ? propertyIndex(widget) : -1;
    if (index < 0)
        return -1;
    return widget->metaObject()->property(index).notifySignalIndex();
}

} // namespace textbaseline
