/*
 * Paints a translucent rounded outline in the palette's highlight colour.
 */
#include "uikit/focusringoverlayview.h"

#include <QPainter>

PZFocusRingOverlayView::PZFocusRingOverlayView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PZFocusRingOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = palette().color(QPalette::Highlight);
    ring.setAlphaF(0.6);
    painter.setPen(QPen(ring, 2.5));
    // Half the 2.5 pen is 1.25, so an inset of 1.5 keeps the whole stroke inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
}
