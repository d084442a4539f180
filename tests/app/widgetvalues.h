#pragma once

#include <QString>
#include <QVariant>

class QFont;
class QWidget;

// A value of a live widget as the seam tests give it and read it back: a Qt property by its
// name, or one of the few values Qt keeps elsewhere:
// - "textColor": the palette's colour of text (a label's window text), a QColor;
// - "items": a combo box's items, a QStringList;
// - "iconName": the theme name of a button's icon, a QString;
// - "checkState": a check box's state, a Qt::CheckState as a number;
// - "document": a text edit's document, given as HTML and read as plain text.
namespace widgetvalues {

QVariant value(const QWidget *widget, const QString &name);
void setValue(QWidget *widget, const QString &name, const QVariant &value);

// A value as text, the same for values that are the same: what the seam tests compare, and
// what a failure shows. A font is its family, size, weight and slant ("DejaVu Sans 13 Bold
// Italic"), a colour its hexadecimal name, a rectangle "x, y, w, h", a size "w × h", a list its
// items joined with ", ", a date and time in local time ("2024-05-17 00:00:00").
QString text(const QVariant &value);

// A font of the family and size, with the weight and slant.
QFont font(const QString &family, double size, int weight, bool italic);

} // namespace widgetvalues
