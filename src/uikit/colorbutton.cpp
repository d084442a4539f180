/*
 * Paints a colour swatch that reacts to the pointer. Setting the colour, entering and leaving each
 * store their state and ask for a repaint, and paintEvent draws from that state alone.
 */
#include "uikit/colorbutton.h"

#include "uikit/colorswatch.h"

#include <QPainter>
#include <QPainterPath>

PZColorButton::PZColorButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Clicking a swatch leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PZColorButton::setColor(const QVariant &color)
{
    m_color = color;
    update();
}

void PZColorButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_highlighted = true;
    update();
}

void PZColorButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_highlighted = false;
    update();
}

void PZColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF frame = rect();
    if (m_highlighted) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(frame, 4, 4);
        painter.fillPath(path, QColor::fromRgbF(0.443f, 0.471f, 0.514f));
    }
    const QRectF swatch = frame.adjusted(3, 3, -3, -3);
    colorswatch::drawSwatch(&painter, m_color, swatch);
    if (m_highlighted) {
        // The half-point insets keep a one-point pen inside the swatch: in an 18-point button the
        // swatch runs from 3 to 15, the white frame from 3.5 to 14.5 and the grey one from 4.5 to
        // 13.5.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::white);
        painter.drawRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(Qt::gray);
        painter.drawRect(swatch.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}
