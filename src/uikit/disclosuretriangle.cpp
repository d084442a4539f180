/*
 * Paints a checkable button as a filled triangle whose direction follows the checked state and
 * whose grey follows the pressed and enabled states.
 */
#include "uikit/disclosuretriangle.h"

#include <QPainter>
#include <QPainterPath>

PZDisclosureTriangle::PZDisclosureTriangle(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize PZDisclosureTriangle::sizeHint() const
{
    return QSize(13, 13);
}

void PZDisclosureTriangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // QRectF keeps the half: 13 by 13 gives (6.5, 6.5), so the open triangle runs from (2.5, 4)
    // and (10.5, 4) down to (6.5, 9.5).
    const QPointF centre = QRectF(rect()).center();
    QPainterPath path;
    if (isChecked()) {
        path.moveTo(centre.x() - 4, centre.y() - 2.5);
        path.lineTo(centre.x() + 4, centre.y() - 2.5);
        path.lineTo(centre.x(), centre.y() + 3);
    } else {
        path.moveTo(centre.x() - 2.5, centre.y() - 4);
        path.lineTo(centre.x() + 3, centre.y());
        path.lineTo(centre.x() - 2.5, centre.y() + 4);
    }
    path.closeSubpath();
    const float grey = isDown() ? 0.25f : 0.44f;
    painter.fillPath(path,
        isEnabled() ? QColor::fromRgbF(grey, grey, grey) : QColor::fromRgbF(0.7f, 0.7f, 0.7f));
}
