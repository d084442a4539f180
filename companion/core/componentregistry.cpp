/*
 * Keeps two tables in step, from component to index and from index to component. Indexes count up
 * from 1 and are not reused, so an old index cannot come to name a newer object.
 */
#include "companion/core/componentregistry.h"

#include <QWidget>

#include <algorithm>

namespace companion {

QWidget *ComponentRef::widget() const
{
    return qobject_cast<QWidget *>(object.data());
}

quint64 ComponentRegistry::indexOf(QObject *object, Role role, int part, QObject *holder)
{
    const ComponentKey key { object, role, part, holder };
    const auto found = m_indexes.constFind(key);
    if (found != m_indexes.constEnd()) {
        const auto ref = m_refs.constFind(found.value());
        // The key holds a bare address that a new object may reuse, but the stored pointer is
        // cleared when its object dies, so a cleared one means a new index is due.
        if (ref != m_refs.cend() && ref->isValid())
            return found.value();
    }
    if (found != m_indexes.constEnd())
        m_refs.remove(found.value());
    const quint64 index = m_nextIndex++;
    m_indexes.insert(key, index);
    m_refs.insert(index, ComponentRef { object, role, part, holder });
    return index;
}

// Looked up in place: a copy of a reference costs two atomic operations, which a tree of tens
// of thousands of components feels.
ComponentRef ComponentRegistry::find(quint64 index) const
{
    const auto found = m_refs.constFind(index);
    return found != m_refs.cend() && found->isValid() ? *found : ComponentRef();
}

void ComponentRegistry::purge()
{
    for (auto it = m_indexes.begin(); it != m_indexes.end();) {
        const auto ref = m_refs.constFind(it.value());
        if (ref != m_refs.cend() && ref->isValid()) {
            ++it;
            continue;
        }
        m_refs.remove(it.value());
        it = m_indexes.erase(it);
    }
    m_countAfterPurge = m_refs.size();
}

void ComponentRegistry::purgeWhenGrown()
{
    // With 400 kept the next purge comes at 656 entries, with 4000 kept at 5000.
    constexpr qsizetype least = 256;
    if (m_refs.size() >= m_countAfterPurge + std::max(m_countAfterPurge / 4, least))
        purge();
}

} // namespace companion
