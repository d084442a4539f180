#include "uikit/actionbaritem.h"

PZActionBarItem::PZActionBarItem(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{ }

void PZActionBarItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void PZActionBarItem::setImage(const QIcon &image)
{
    m_image = image;
    emit changed();
}

void PZActionBarItem::setToolTip(const QString &toolTip)
{
    if (toolTip == m_toolTip)
        return;
    m_toolTip = toolTip;
    emit changed();
}

void PZActionBarItem::setAction(const QString &action)
{
    if (action == m_action)
        return;
    m_action = action;
    emit changed();
}

void PZActionBarItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void PZActionBarItem::setMenu(QMenu *menu)
{
    if (menu == m_menu)
        return;
    m_menu = menu;
    emit changed();
}

platform::Responder *PZActionBarItem::target() const
{
    return dynamic_cast<platform::Responder *>(m_target.data());
}

void PZActionBarItem::setTarget(QObject *target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit changed();
}
