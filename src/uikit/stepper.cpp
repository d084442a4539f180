/*
 * Draws a two-arrow control and turns left clicks and the Up and Down keys into changes of one
 * number. Both inputs go through stepBy, which works out the next value and hands it to setValue;
 * that bounds it and emits valueChanged only on a real change. A new limit sends the current value
 * through the same path.
 */
#include "uikit/stepper.h"

#include "platform/guardedcall.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

PZStepper::PZStepper(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double PZStepper::bounded(double value) const
{
    // A NaN passes through std::clamp unchanged and never equals m_value, so it is turned into the
    // minimum first.
    if (std::isnan(value))
        return m_minimum;
    // std::clamp needs its low end no higher than its high end. With minimum 10 and maximum 5 the
    // upper end becomes 10, so every value becomes 10.
    return std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
}

void PZStepper::setValue(double value)
{
    const double next = bounded(value);
    if (next == m_value)
        return;
    m_value = next;
    emit valueChanged(m_value);
}

void PZStepper::setMinimum(double minimum)
{
    m_minimum = minimum;
    setValue(m_value);
}

void PZStepper::setMaximum(double maximum)
{
    m_maximum = maximum;
    setValue(m_value);
}

void PZStepper::stepBy(int steps)
{
    double next = m_value + steps * m_increment;
    // Wrapping needs two finite ends; otherwise setValue just clamps. The overshoot is dropped:
    // with limits 0 and 100, 98 plus 5 goes to 0, not to 3.
    if (m_valueWraps && std::isfinite(m_maximum - m_minimum)) {
        if (next > m_maximum)
            next = m_minimum;
        else if (next < m_minimum)
            next = m_maximum;
    }
    setValue(next);
    // Emitted even when the value stayed put at a limit.
    emit activated();
}

QSize PZStepper::sizeHint() const
{
    return { 13, 20 };
}

void PZStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(area, 3, 3);
    painter.drawLine(area.left(), area.center().y(), area.right(), area.center().y());
    const int half = height() / 2;
    option.rect = QRect(0, 0, width(), half).adjusted(2, 2, -2, -1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &option, &painter, this);
    option.rect = QRect(0, half, width(), height() - half).adjusted(2, 1, -2, -2);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void PZStepper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    const int steps = event->position().y() < height() / 2.0 ? 1 : -1;
    platform::isolatedCall("stepper click", [&] { stepBy(steps); });
}

void PZStepper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const int steps = event->key() == Qt::Key_Up ? 1 : -1;
        platform::isolatedCall("stepper key", [&] { stepBy(steps); });
        return;
    }
    QWidget::keyPressEvent(event);
}
