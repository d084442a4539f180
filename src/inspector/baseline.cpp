/*
 * Finds a view's text baseline by asking stacks first, then views with the announced property, and
 * otherwise computing it from the font.
 */
#include "inspector/baseline.h"

#include "uikit/stackview.h"

#include <QFontMetricsF>
#include <QVariant>
#include <QWidget>

namespace baseline {

double fromTop(const QWidget *view, double height)
{
    if (!view)
        return 0;
    if (const auto *stack = qobject_cast<const PZStackView *>(view))
        return height - stack->baselineOffsetFromBottom();
    const QVariant announced = view->property("baselineOffsetFromBottom");
    if (announced.isValid())
        return height - announced.toDouble();
    const QFontMetricsF metrics(view->font());
    // With a height of 22, a font height of 16 and an ascent of 12, this gives (22 - 16) / 2 + 12
    // = 15.
    return (height - metrics.height()) / 2 + metrics.ascent();
}

double fromTop(const QWidget *view)
{
    return view ? fromTop(view, view->height()) : 0;
}

} // namespace baseline
