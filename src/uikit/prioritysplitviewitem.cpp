#include "uikit/prioritysplitviewitem.h"

PZPrioritySplitViewItem::PZPrioritySplitViewItem(
    qreal minLength, qreal maxLength, uint priorityIndex, bool collapsible, QObject *parent)
    : QObject(parent)
    , m_minLength(minLength)
    , m_maxLength(maxLength)
    , m_priorityIndex(priorityIndex)
    , m_collapsible(collapsible)
{ }

void PZPrioritySplitViewItem::setMinLength(qreal length)
{
    if (length == m_minLength)
        return;
    m_minLength = length;
    emit minLengthChanged();
}

void PZPrioritySplitViewItem::setMaxLength(qreal length)
{
    if (length == m_maxLength)
        return;
    m_maxLength = length;
    emit maxLengthChanged();
}

void PZPrioritySplitViewItem::setPriorityIndex(uint index)
{
    if (index == m_priorityIndex)
        return;
    m_priorityIndex = index;
    emit priorityIndexChanged();
}

void PZPrioritySplitViewItem::setCollapsible(bool collapsible)
{
    if (collapsible == m_collapsible)
        return;
    m_collapsible = collapsible;
    emit collapsibleChanged();
}
