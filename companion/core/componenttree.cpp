#include "companion/core/componenttree.h"

#include "platform/value.h"
#include "wire/names.h"

#include <QSet>

namespace companion {

ComponentTree::ComponentTree(quint64 rootIndex, qsizetype expected)
    : m_rootIndex(rootIndex)
{
    m_records.reserve(expected);
    m_positions.reserve(expected);
}

void ComponentTree::add(ComponentRecord record)
{
    m_positions.insert(record.index, m_records.size());
    m_records.append(std::move(record));
}

QVariantMap ComponentTree::result() const
{
    QVariantMap components;
    const QVariant null = platform::nullObject();
    // A frame is in the coordinates of the Qt parent widget, which is not always the tree
    // parent and may be a widget that is not reported: then none.
    QHash<quintptr, quint64> views;
    for (const ComponentRecord &record : m_records) {
        if (record.view)
            views.insert(record.view, record.index);
    }
    // Depth first from the root; an entry reached a second time (an object moved while the
    // tree was read) stays with the parent that named it first.
    QSet<quint64> placed { m_rootIndex };
    QList<quint64> pending;
    if (contains(m_rootIndex))
        pending.append(m_rootIndex);
    while (!pending.isEmpty()) {
        const ComponentRecord &record = m_records.at(m_positions.value(pending.takeLast()));
        QVariantList children;
        for (quint64 child : record.children) {
            if (!contains(child) || placed.contains(child))
                continue;
            placed.insert(child);
            children.append(child);
        }
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(it->toULongLong());
        components.insert(QString::number(record.index),
            QVariantMap {
                { wire::key::index, record.index },
                { wire::key::instance, record.instance },
                { wire::key::className, record.className },
                { wire::key::superclasses, record.superclasses },
                { wire::key::bundlePath, record.bundlePath },
                { wire::key::types, record.types },
                { wire::key::categories, record.categories },
                { wire::key::properties, properties::dictionary(record.properties) },
                { wire::key::components, children },
                { wire::key::parent,
                    views.contains(record.parentView) && record.parentView
                        ? QVariant(views.value(record.parentView))
                        : null },
                { wire::key::layoutManaged, record.layoutManaged },
                // Snapshots travel with "get-image" only, which keeps tree results small.
                { wire::key::image, null },
            });
    }
    return {
        { wire::key::result, wire::command::getComponents },
        { wire::key::rootComponents, QVariantList { m_rootIndex } },
        { wire::key::components, components },
    };
}

} // namespace companion
