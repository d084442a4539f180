/*
 * Draws two arrow halves and turns a click on one into a step of a number. A press notes the half
 * in m_pressed, which paintEvent() shades; the release clears it and calls stepBy(), which clamps,
 * stores and emits. setValue() stores and repaints without a signal, so a receiver of valueChanged
 * can write the value back without a loop.
 */
#include "inspector/stepper.h"

#include "platform/guardedcall.h"
#include "platform/value.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PZStepper::PZStepper(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PZStepper::setValue(const QVariant &value)
{
    m_value = value;
    update();
}

void PZStepper::stepBy(int steps)
{
    const double current = platform::isNumber(m_value) ? platform::doubleValue(m_value) : m_minimum;
    // std::clamp requires that the minimum is not above the maximum.
    const double next = std::clamp(current + steps * m_increment, m_minimum, m_maximum);
    // At 59 a step up changes nothing and emits nothing. Without a number the result is stored and
    // emitted even if it equals the minimum: nil stepped down gives 0, clamped to 1.
    if (platform::isNumber(m_value) && next == current)
        return;
    m_value = next;
    update();
    emit valueChanged(next);
}

QSize PZStepper::sizeHint() const
{
    return { 13, 22 };
}

QSize PZStepper::minimumSizeHint() const
{
    return sizeHint();
}

void PZStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(0, 0, 0, 70));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRoundedRect(outline, 3, 3);
    const qreal middle = outline.center().y();
    painter.drawLine(QPointF(outline.left(), middle), QPointF(outline.right(), middle));
    const QColor arrow = palette().color(
        isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    for (int half = 0; half < 2; ++half) {
        const QRectF area = half == 0
            ? QRectF(outline.left(), outline.top(), outline.width(), middle - outline.top())
            : QRectF(outline.left(), middle, outline.width(), outline.bottom() - middle);
        if ((half == 0 && m_pressed > 0) || (half == 1 && m_pressed < 0))
            painter.fillRect(area.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 40));
        const QPointF c = area.center();
        QPainterPath triangle;
        // The sign turns the triangle: -2 puts the base 1 below the centre and the point 2 above
        // it.
        const qreal tip = half == 0 ? -2 : 2;
        triangle.moveTo(c.x() - 3, c.y() - tip / 2);
        triangle.lineTo(c.x() + 3, c.y() - tip / 2);
        triangle.lineTo(c.x(), c.y() + tip);
        triangle.closeSubpath();
        painter.fillPath(triangle, arrow);
    }
}

void PZStepper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_pressed = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
}

void PZStepper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed == 0)
        return;
    const int steps = m_pressed;
    // Cleared before the step, so the press is over by the time receivers of valueChanged run.
    m_pressed = 0;
    update();
    // Releasing outside cancels the step; releasing on the other half still steps the way the
    // press chose.
    if (!rect().contains(event->position().toPoint()))
        return;
    platform::guardedCall("PZStepper step", [this, steps] { stepBy(steps); });
}
