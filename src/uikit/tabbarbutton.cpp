/*
 * Paints one tab and reports a left press at once. The mouse handler bypasses QAbstractButton's
 * own press and release handling, so the on state changes only through setOn. Painting depends on
 * that state and on whether the window is key, and each change of either asks for a repaint.
 */
#include "uikit/tabbarbutton.h"

#include "uikit/lines.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

PZTabBarButton::PZTabBarButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
}

void PZTabBarButton::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QSize PZTabBarButton::sizeHint() const
{
    return QSize(32, 22);
}

bool PZTabBarButton::event(QEvent *event)
{
    // The band and shadows are paler outside the key window, so a change of the window's
    // activation needs a repaint.
    if (event->type() == QEvent::ActivationChange)
        update();
    return QAbstractButton::event(event);
}

void PZTabBarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    // Kept last: a listener may rebuild the bar and delete this button during the signal.
    emit pressed();
}

void PZTabBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF frame = rect();
    const bool key = lines::isKeyWindowOf(this);
    if (m_on) {
        const float alpha = key ? 1.0f : 0.6f;
        // The band is clear at the top and bottom edges and strongest halfway down, at full
        // opacity in the key window and 0.6 elsewhere.
        QLinearGradient band(0, frame.top(), 0, frame.bottom());
        band.setColorAt(0, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0));
        band.setColorAt(0.5, QColor::fromRgbF(0.7f, 0.7f, 0.7f, alpha));
        band.setColorAt(1, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0));
        painter.fillRect(frame, band);
        // Inner side shadows, the soft dark line down each side of the selected tab.
        const QColor shadow = key ? QColor::fromRgbF(0.333f, 0.333f, 0.333f)
                                  : QColor::fromRgbF(0.667f, 0.667f, 0.667f);
        // Draws a 3-pixel strip that fades inwards from x; direction 1 runs it to the right, -1 to
        // the left.
        const auto side = [&](qreal x, qreal direction) {
            QLinearGradient gradient(x, 0, x + 3 * direction, 0);
            QColor strong = shadow;
            strong.setAlphaF(0.8f);
            QColor clear = shadow;
            clear.setAlphaF(0);
            gradient.setColorAt(0, strong);
            gradient.setColorAt(1, clear);
            const QRectF strip = direction > 0 ? QRectF(x, frame.top(), 3, frame.height())
                                               : QRectF(x - 3, frame.top(), 3, frame.height());
            painter.fillRect(strip, gradient);
        };
        side(frame.left(), 1);
        side(frame.right() + 1, -1);
    }
    const QSize size = iconSize();
    // Centred, then raised by one pixel: a 16-pixel icon in a 32 by 22 button starts at (8, 2).
    const QRect target(
        QPoint((width() - size.width()) / 2, (height() - size.height()) / 2 - 1), size);
    icon().paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
        m_on ? QIcon::On : QIcon::Off);
}
