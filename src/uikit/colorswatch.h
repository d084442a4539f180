#pragma once

#include <QIcon>
#include <QRectF>
#include <QVariant>

class QPainter;

// How a colour value looks in a small rectangle: a plain fill with a black frame; a translucent
// colour over white and black halves; nil as white with a red diagonal; the multiple-values
// marker as a red-yellow-green gradient; other markers as light grey with a grey frame.
namespace colorswatch {

// Antialiased, the frame and the fills blend at fractional edges (menu swatches).
void drawSwatch(
    QPainter *painter, const QVariant &color, const QRectF &rect, bool antialiased = false);
// A menu swatch: an antialiased swatch of that size wherever the icon is painted, never
// stretched to the painter's square icon size.
QIcon swatchIcon(const QVariant &color, const QSize &size);

} // namespace colorswatch
