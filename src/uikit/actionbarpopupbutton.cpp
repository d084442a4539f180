/*
 * Opens the menu on the press itself and keeps the button down until the menu hides. A left press
 * on an enabled button does not reach the base class, so it starts no ordinary click.
 */
#include "uikit/actionbarpopupbutton.h"

#include "platform/connectentry.h"
#include "uikit/actionbarbutton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

PZActionBarPopupButton::PZActionBarPopupButton(QWidget *parent)
    : PZActionBarControl(parent)
{ }

void PZActionBarPopupButton::setMenu(QMenu *menu)
{
    m_menu = menu;
}

void PZActionBarPopupButton::showMenu()
{
    if (!m_menu || m_menu->isEmpty())
        return;
    setDown(true);
    const QSize size = m_menu->sizeHint();
    // A menu 120 high starts 120 above the button's top edge, so its bottom meets that edge.
    QPoint at = mapToGlobal(QPoint(0, -size.height()));
    // No room above: below the button instead.
    if (at.y() < 0)
        at = mapToGlobal(QPoint(0, height()));
    // Connected anew for each showing; the single shot keeps connections from piling up.
    platform::connectEntry(
        "PZActionBarPopupButton", m_menu, &QMenu::aboutToHide, this, [this] { setDown(false); },
        Qt::SingleShotConnection);
    m_menu->popup(at);
}

void PZActionBarPopupButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        PZActionBarControl::mousePressEvent(event);
        return;
    }
    showMenu();
}

void PZActionBarPopupButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PZActionBarButton::drawContent(this, painter);
}
