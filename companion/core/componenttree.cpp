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
    // The keys are made once per tree and shared by every entry (the names are Latin-1 views),
    // and each entry's are given in their sorted order, so that each goes at the end.
    const QString bundlePathKey = wire::key::bundlePath;
    const QString categoriesKey = wire::key::categories;
    const QString classKey = wire::key::className;
    const QString componentsKey = wire::key::components;
    const QString imageKey = wire::key::image;
    const QString indexKey = wire::key::index;
    const QString instanceKey = wire::key::instance;
    const QString layoutManagedKey = wire::key::layoutManaged;
    const QString parentKey = wire::key::parent;
    const QString propertiesKey = wire::key::properties;
    const QString superclassesKey = wire::key::superclasses;
    const QString typesKey = wire::key::types;
    // A frame is in the coordinates of the Qt parent widget, which is not always the tree
    // parent and may be a widget that is not reported: then none.
    QHash<quintptr, quint64> views;
    views.reserve(m_records.size());
    for (const ComponentRecord &record : m_records) {
        if (record.view)
            views.insert(record.view, record.index);
    }
    // Depth first from the root; an entry reached a second time (an object moved while the
    // tree was read) stays with the parent that named it first.
    QSet<quint64> placed { m_rootIndex };
    placed.reserve(m_records.size());
    QList<quint64> pending;
    if (contains(m_rootIndex))
        pending.append(m_rootIndex);
    while (!pending.isEmpty()) {
        const ComponentRecord &record = m_records.at(m_positions.value(pending.takeLast()));
        QVariantList children;
        children.reserve(record.children.size());
        for (quint64 child : record.children) {
            if (!contains(child) || placed.contains(child))
                continue;
            placed.insert(child);
            children.append(child);
        }
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(it->toULongLong());
        const auto parent = views.constFind(record.parentView);
        QVariantMap entry;
        const auto add = [&entry](const QString &key, const QVariant &value) {
            entry.insert(entry.cend(), key, value);
        };
        add(bundlePathKey, record.kind->bundlePath);
        add(categoriesKey, record.kind->categories);
        add(classKey, record.kind->className);
        add(componentsKey, children);
        // Snapshots travel with "get-image" only, which keeps tree results small.
        add(imageKey, null);
        add(indexKey, record.index);
        add(instanceKey, record.instance);
        add(layoutManagedKey, record.layoutManaged);
        add(parentKey,
            record.parentView && parent != views.cend() ? QVariant(parent.value()) : null);
        add(propertiesKey, properties::dictionary(record.kind->keys, record.values));
        add(superclassesKey, record.kind->superclasses);
        add(typesKey, record.kind->types);
        components.insert(QString::number(record.index), entry);
    }
    return {
        { wire::key::result, wire::command::getComponents },
        { wire::key::rootComponents, QVariantList { m_rootIndex } },
        { wire::key::components, components },
    };
}

} // namespace companion
