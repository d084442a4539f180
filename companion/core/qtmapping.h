#pragma once

#include "companion/core/componentref.h"

#include <QList>
#include <QStringList>

class QWidget;

// How the Qt objects of the host application stand for the types of the table: which type
// chain a component has, what its class is called, and which components are its children
// under each child key path. companion/README.md documents the whole mapping.
namespace companion {

class TypesCatalog;

namespace mapping {

// The component's type followed by its ancestors, most specific first; the catalog keeps
// those it knows. The same chain is always the same list, which lives as long as the
// process, so its address can key what is worked out once per chain.
const QStringList &typeChain(const ComponentRef &ref);
QString className(const ComponentRef &ref);
QString superclassNames(const ComponentRef &ref);
// The file of the library or executable that defines the object's class.
QString bundlePath(const ComponentRef &ref);

// The children under the child key paths that the catalog lists for the component's types,
// path by path in table order.
QList<ComponentRef> children(const ComponentRef &ref, const TypesCatalog &catalog);
// The same for child key paths already merged with childPaths().
QList<ComponentRef> children(const ComponentRef &ref, const QStringList &paths);
// The child key paths of the types, each once, in chain order and then table order.
QStringList childPaths(const QStringList &knownTypes, const TypesCatalog &catalog);

// The top-level widgets reported as windows: no menus, pop-ups, tool tips or Qt's own.
bool isReportedWindow(const QWidget *widget);
// Child widgets that are Qt's private plumbing (the "qt_…" names Qt Widgets gives the parts of
// its own widgets, not every "qt_…" name) or ours.
bool isPlumbing(const QObject *object);

// The component a click or hover on this widget at that global position means: the nearest
// reported widget, or the menu item under the pointer in a menu.
ComponentRef componentAt(QWidget *widget, const QPoint &globalPosition);

} // namespace mapping
} // namespace companion
