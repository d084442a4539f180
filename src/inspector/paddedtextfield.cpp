/*
 * Gives a line edit a padded text rectangle that also decides which presses and double clicks it
 * takes. Presses outside it, or on a field that is not selectable, are ignored, so Qt offers them
 * to the parent widget.
 */
#include "inspector/paddedtextfield.h"

#include <QMouseEvent>

#include <cmath>

PZPaddedTextField::PZPaddedTextField(QWidget *parent)
    : QLineEdit(parent)
{ }

void PZPaddedTextField::setTextRectPadding(const PZEdgeInsets &padding)
{
    m_padding = padding;
    // Text margins are whole pixels, so a padding of 2.5 lays the text out at 3, while the hit
    // test uses the exact 2.5.
    setTextMargins(int(std::lround(padding.left)), int(std::lround(padding.top)),
        int(std::lround(padding.right)), int(std::lround(padding.bottom)));
}

void PZPaddedTextField::setSelectable(bool selectable)
{
    m_selectable = selectable;
    setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
    if (!selectable)
        deselect();
}

QRectF PZPaddedTextField::titleRectForBounds(const QRectF &bounds) const
{
    return bounds.marginsRemoved(m_padding.margins());
}

bool PZPaddedTextField::isHit(const QPointF &point) const
{
    return m_selectable && titleRectForBounds(QRectF(rect())).contains(point);
}

void PZPaddedTextField::mousePressEvent(QMouseEvent *event)
{
    if (!isHit(event->position())) {
        event->ignore();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void PZPaddedTextField::mouseMoveEvent(QMouseEvent *event)
{
    // The rectangle is not tested here, so a selection drag begun in the text goes on over the
    // padding.
    if (!m_selectable) {
        event->ignore();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void PZPaddedTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isHit(event->position())) {
        event->ignore();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}
