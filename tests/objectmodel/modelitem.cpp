/*
 * Implements a model item whose setters store a value and announce the change under the property's
 * key. Automatic notification is refused for all keys, so a setter that skipped the announcement
 * would change its value unheard.
 */
#include "modelitem.h"

#include "platform/value.h"

ModelItem::ModelItem(const QString &title, int rank, QObject *parent)
    : Object(parent)
    , m_title(title)
    , m_rank(rank)
{ }

void ModelItem::setTitle(const QString &title)
{
    setValueAndNotify(m_title, title, QStringLiteral("title"));
}

void ModelItem::setEnabled(bool enabled)
{
    setValueAndNotify(m_enabled, enabled, QStringLiteral("enabled"));
}

void ModelItem::setRank(int rank)
{
    setValueAndNotify(m_rank, rank, QStringLiteral("rank"));
}

void ModelItem::setChildren(const QVariantList &children)
{
    // An equal list returns before either call; otherwise the assignment must stand between them.
    if (platform::isEqual(children, m_children))
        return;
    willChangeValue(QStringLiteral("children"));
    m_children = children;
    didChangeValue(QStringLiteral("children"));
}

bool ModelItem::automaticallyNotifiesObserversForKey(const QString &) const
{
    // Every setter announces its own change.
    return false;
}
