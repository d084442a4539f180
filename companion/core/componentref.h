#pragma once

#include <QHashFunctions>
#include <QPointer>

class QWidget;

// What one component of the target stands for: a Qt object seen in one role. Most
// components are an object as itself; a top-level widget is also its window, a control is
// also its cell, a tab widget has one item per page, an item view one column per model
// column, and an action is a menu item in menus and an item in tool bars.
namespace companion {

enum class Role { Object, Window, Cell, TabItem, Column, MenuItem, ToolbarItem };

struct ComponentRef
{
    QPointer<QObject> object;
    Role role = Role::Object;
    int part = 0; // the page or column number for tab items and columns

    bool isValid() const { return !object.isNull(); }
    QWidget *widget() const;
};

// The identity of a component while its object lives.
struct ComponentKey
{
    const QObject *object = nullptr;
    Role role = Role::Object;
    int part = 0;

    bool operator==(const ComponentKey &) const = default;
};

inline size_t qHash(const ComponentKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.object, int(key.role), key.part);
}

} // namespace companion
