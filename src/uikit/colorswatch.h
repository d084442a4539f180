#pragma once

#include <QIcon>
#include <QRectF>
#include <QVariant>

class QPainter;

// How a colour value looks in a small rectangle: a plain fill with a black frame; a translucent
// colour over white and black halves; nil as white with a red diagonal; the multiple-values
// marker as a red-yellow-green gradient; other markers as light grey with a grey frame.
namespace colorswatch {

void drawSwatch(QPainter *painter, const QVariant &color, const QRectF &rect);
// An icon that draws the swatch at whatever size and resolution it is painted.
QIcon swatchIcon(const QVariant &color, const QSize &size);

} // namespace colorswatch
