#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

// Draws an image (as a rule a template: dark shapes on transparency) as if engraved into the
// surface: the shape filled with a mid-grey gradient, a white highlight just under it and a
// dark shadow along the inside of its upper edges. The painter's state is left as it was.
namespace etchedimage {

// The two values chosen from the width of the rectangle drawn into: how far below the shape
// its highlight falls (negative: downwards, in points) and the blur of the inner shadow.
struct Metrics
{
    qreal dropOffset;
    qreal innerBlur;
};
Metrics metricsForWidth(qreal width);

void drawEtchedInRect(QPainter &painter, const QIcon &image, const QRectF &rect);

} // namespace etchedimage
