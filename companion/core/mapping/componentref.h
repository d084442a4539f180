#pragma once

#include <QHashFunctions>
#include <QPointer>

class QWidget;

// What one component of the target stands for: a Qt object seen in one role. Most
// components are an object as itself; a top-level widget is also its window, a control is
// also its cell, a tab widget has one item per page, an item view one column per model
// column, and an action is a menu item in each menu and an item in each tool bar that shows
// it. A pop-up combo box's cell has a menu of one item per row.
namespace companion {

enum class Role {
    Object,
    Window,
    Cell,
    TabItem,
    Column,
    MenuItem,
    ToolbarItem,
    PopUpMenu,
    PopUpItem
};

// The roles whose component is an action as one menu, menu bar or tool bar shows it: an
// application may put one action in several (an "Extract" shared by five submenus), and each
// place is a component of its own.
constexpr bool isHeldRole(Role role)
{
    return role == Role::MenuItem || role == Role::ToolbarItem;
}

// A component is there while its object is, and a menu item or tool bar item while what holds
// it is too.
inline bool isPresent(const QPointer<QObject> &object, Role role, const QPointer<QObject> &holder)
{
    return !object.isNull() && (!isHeldRole(role) || !holder.isNull());
}

struct ComponentRef
{
    QPointer<QObject> object;
    Role role = Role::Object;
    int part = 0; // the page, column or row number for tab items, columns and pop-up items
    // Of a menu item or tool bar item, the menu, menu bar or tool bar it is in.
    QPointer<QObject> holder = {};
    // Of a menu item and of a submenu, the index of the component it is listed under: a menu
    // an application shows in several places (a menu bar's "Track" also under "Edit") is a
    // component in each, and so is each of its items. 0 elsewhere, and where a reference names
    // the object without its place (a click in an open menu).
    quint64 place = 0;

    bool isValid() const { return isPresent(object, role, holder); }
    QWidget *widget() const;
};

// The identity of a component while its object (and its holder) lives.
struct ComponentKey
{
    const QObject *object = nullptr;
    Role role = Role::Object;
    int part = 0;
    const QObject *holder = nullptr;
    quint64 place = 0;

    bool operator==(const ComponentKey &) const = default;
};

inline size_t qHash(const ComponentKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.object, int(key.role), key.part, key.holder, key.place);
}

} // namespace companion
