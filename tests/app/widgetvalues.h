#pragma once

#include <QString>
#include <QVariant>

class QFont;

// Values of the sample's widgets as the seam tests compare them.
namespace widgetvalues {

// A value as text, the same for values that are the same: what the seam tests compare, and
// what a failure shows. A font is its family, size, weight and slant ("DejaVu Sans 13 Bold
// Italic"), a colour its hexadecimal name, a rectangle "x, y, w, h", a size "w × h", a list its
// items joined with ", ", a date and time in this process's local time ("2024-05-17 00:00:00").
QString text(const QVariant &value);

// A font of the family and size, with the weight and slant.
QFont font(const QString &family, double size, int weight, bool italic);

} // namespace widgetvalues
