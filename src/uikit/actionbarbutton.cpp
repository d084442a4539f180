/*
 * Paints a borderless button in two layers, the image or title first and the pressed highlight
 * over it, in a static routine that works on any PZActionBarControl so that other controls can
 * share the look.
 */
#include "uikit/actionbarbutton.h"

#include "uikit/etchedimage.h"

#include <QPainter>

#include <cmath>

PZActionBarButton::PZActionBarButton(QWidget *parent)
    : PZActionBarControl(parent)
{ }

QColor PZActionBarButton::highlightColor()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 0.35f);
    return color;
}

void PZActionBarButton::drawContent(PZActionBarControl *control, QPainter &painter)
{
    const QRect bounds = control->rect();
    const QIcon image = control->shownImage();
    if (image.isNull()) {
        control->drawTitle(painter, bounds);
    } else {
        // The image keeps its proportions and is never scaled up, centred in the bounds.
        const QSize side = control->iconSize().scaled(bounds.size(), Qt::KeepAspectRatio);
        // A 16x16 icon in a 40x20 control scales to 20x20 and is cut back to 16x16; in a 12x12
        // control it stays 12x12.
        const QSize size = side.boundedTo(control->iconSize());
        QRectF imageRect(QPointF(0, 0), QSizeF(size));
        imageRect.moveCenter(QRectF(bounds).center());
        painter.setOpacity(control->isEnabled() ? 1.0 : 0.5);
        etchedimage::drawEtchedInRect(painter, image,
            QRectF(
                std::round(imageRect.x()), std::round(imageRect.y()), size.width(), size.height()));
        // Reset so that a disabled control's half opacity does not weaken the highlight.
        painter.setOpacity(1);
    }
    if (control->isDown())
        painter.fillRect(bounds, highlightColor());
}

void PZActionBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContent(this, painter);
}
