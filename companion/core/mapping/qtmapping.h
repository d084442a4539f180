#pragma once

#include "companion/core/mapping/componentref.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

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

using TopLevelList = QList<QPointer<QWidget>>;

// The host's top-level widgets as a tree read takes them. Qt finds them among all its widgets,
// which takes a while in a large application: the list found is kept, and only the widgets
// that became windows since are added to it (those that went or are no longer windows leave).
// When those are not known, every widget is looked at again.
class TopLevelWidgets
{
public:
    const TopLevelList &widgets(const std::optional<TopLevelList> &newWindows);

private:
    TopLevelList m_widgets;
    bool m_found = false;
};

// The children under the child key paths that the catalog lists for the component's types,
// path by path in table order.
QList<ComponentRef> children(const ComponentRef &ref, const TypesCatalog &catalog);
// The same for child key paths already merged with childPaths(), the windows among the given
// top-level widgets.
QList<ComponentRef> children(
    const ComponentRef &ref, const QStringList &paths, const TopLevelList &topLevels);
// The child key paths of the types, each once, in chain order and then table order.
QStringList childPaths(const QStringList &knownTypes, const TypesCatalog &catalog);

// Whether the component is listed in each place the application shows it, as a component of
// its own there: menu items and submenus (one menu may be a submenu of several).
bool isListedByPlace(const ComponentRef &ref);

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
