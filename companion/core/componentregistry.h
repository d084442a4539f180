#pragma once

#include "companion/core/componentref.h"

#include <QHash>

// Gives every reported component one index for the life of a connection. An index keeps
// naming its component while the object lives; a new object that happens to get the
// address of a dead one gets a new index. Owned by the session of one connection.
namespace companion {

class ComponentRegistry
{
public:
    quint64 indexOf(
        QObject *object, Role role = Role::Object, int part = 0, QObject *holder = nullptr);
    quint64 indexOf(const ComponentRef &ref)
    {
        return indexOf(ref.object, ref.role, ref.part, ref.holder);
    }
    // The component of an index, or an invalid reference when the index is unknown or its
    // object has gone.
    ComponentRef find(quint64 index) const;
    // Forgets the components whose objects have gone.
    void purge();
    // The same, once as many components were added since the last purge as a quarter of those
    // it kept: a walk over every component is paid for by the additions before it, and one that
    // has gone costs only memory until then (its index finds nothing).
    void purgeWhenGrown();
    qsizetype count() const { return m_refs.size(); }

private:
    QHash<ComponentKey, quint64> m_indexes;
    QHash<quint64, ComponentRef> m_refs;
    quint64 m_nextIndex = 1;
    qsizetype m_countAfterPurge = 0;
};

} // namespace companion
