#pragma once

#include "companion/core/mapping/componentref.h"

#include <QHash>

// Gives every reported component one index for the life of a connection. An index keeps
// naming its component while the object lives; a new object that happens to get the
// address of a dead one gets a new index. Owned by the session of one connection.
namespace companion {

class ComponentRegistry
{
public:
    // The most places one menu, or one item of a menu, is listed in: an application whose
    // menus share submenus at every level would otherwise list the deepest ones in a number of
    // places that doubles with each level.
    static constexpr qsizetype maxPlaces = 64;

    // The component's index. A reference without a place names a menu item or a submenu where
    // it was first listed, when it has been.
    quint64 indexOf(const ComponentRef &ref);
    quint64 indexOf(
        QObject *object, Role role = Role::Object, int part = 0, QObject *holder = nullptr)
    {
        return indexOf(ComponentRef { object, role, part, holder });
    }
    // Whether the component may be listed under its place: never under itself, however deep (a
    // menu added to itself or to one of its own submenus lists its items once, the item for
    // itself without a submenu), nor in more than maxPlaces places.
    bool admitsPlace(const ComponentRef &ref) const;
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
    // Makes room for this many components at once, for a read that will give many their index.
    void reserve(qsizetype count)
    {
        m_indexes.reserve(count);
        m_refs.reserve(count);
    }

private:
    // Of a component listed in places, keyed without its place: where it was first listed and
    // in how many places it is.
    struct Places
    {
        quint64 first = 0;
        qsizetype count = 0;
    };
    // An index as its key names it, with what tells whether its component is still there
    // without looking that up by the index: a new object may take the address of a dead one.
    struct Indexed
    {
        quint64 index = 0;
        QPointer<QObject> object;
        QPointer<QObject> holder;

        bool isValid(Role role) const { return isPresent(object, role, holder); }
    };
    static ComponentKey unplacedKey(const ComponentRef &ref);
    quint64 firstPlaced(const ComponentKey &unplaced);
    void forget(const ComponentKey &key, quint64 index);

    QHash<ComponentKey, Indexed> m_indexes;
    QHash<ComponentKey, Places> m_places;
    QHash<quint64, ComponentRef> m_refs;
    quint64 m_nextIndex = 1;
    qsizetype m_countAfterPurge = 0;
};

} // namespace companion
