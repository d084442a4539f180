#include "uikit/hoverbutton.h"

PZHoverButton::PZHoverButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
}

void PZHoverButton::setImage(const QIcon &image)
{
    setIcon(image);
}

void PZHoverButton::setAlternateImage(const QIcon &image)
{
    m_alternateImage = image;
}

void PZHoverButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    // A second enter while hovering keeps the saved image.
    if (!m_hovering)
        m_originalImage = icon();
    m_hovering = true;
    setIcon(m_alternateImage);
}

void PZHoverButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    endHover();
}

void PZHoverButton::hideEvent(QHideEvent *event)
{
    QToolButton::hideEvent(event);
    endHover();
}

void PZHoverButton::endHover()
{
    // A leave without an enter before it keeps the image.
    if (!m_hovering)
        return;
    m_hovering = false;
    setIcon(m_originalImage);
}
