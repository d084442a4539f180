/*
 * Describes live Qt objects in AppKit terms. `children` walks the tree: it turns a ref into an
 * AppKit type chain, asks the catalog which key paths those types have, and answers each path from
 * Qt's own state. A ComponentRef's role decides how its object is read, so one QTabWidget can
 * stand for itself, its cell or one of its tabs, with `part` holding the index. `componentAt` goes
 * the other way, from a widget and a screen position to a ref, and uses the same hiding and
 * plumbing rules as the walk.
 */
#include "companion/core/qtmapping.h"

#include "companion/core/typescatalog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <dlfcn.h>

#include <algorithm>

namespace companion::mapping {

namespace {

using Chain = QStringList;

// One row per Qt class the mapping knows, most derived first within each family: the
// first row whose class the object inherits gives its chain.
struct WidgetRow
{
    // Compared by name through QObject::inherits, so subclasses of the class match as well.
    const char *qtClass;
    // AppKit type names, most specific first.
    Chain chain;
};

// Built on the first call and shared afterwards. Row order matters where one class derives from
// another: QDateTimeEdit is a QAbstractSpinBox, so below that row it would come out as NSStepper
// instead of NSDatePicker.
const QList<WidgetRow> &widgetRows()
{
    static const QList<WidgetRow> rows {
        { "QAbstractButton", { "NSButton", "NSControl", "NSView" } },
        { "QLabel", { "NSTextField", "NSControl", "NSView" } },
        { "QAbstractSlider", { "NSSlider", "NSControl", "NSView" } },
        { "QDateTimeEdit", { "NSDatePicker", "NSControl", "NSView" } },
        { "QAbstractSpinBox", { "NSStepper", "NSControl", "NSView" } },
        { "QProgressBar", { "NSProgressIndicator", "NSView" } },
        { "QTabWidget", { "NSTabView", "NSView" } },
        { "QSplitter", { "NSSplitView", "NSView" } },
        { "QScrollArea", { "NSScrollView", "NSView" } },
        { "QTreeView", { "NSOutlineView", "NSTableView", "NSControl", "NSView" } },
        { "QTableView", { "NSTableView", "NSControl", "NSView" } },
        { "QListView", { "NSTableView", "NSControl", "NSView" } },
        { "QTextEdit", { "NSTextView", "NSText", "NSView" } },
        { "QPlainTextEdit", { "NSTextView", "NSText", "NSView" } },
        { "QGroupBox", { "NSBox", "NSView" } },
        { "QMenuBar", { "NSMenu" } },
        { "QMenu", { "NSMenu" } },
        { "QToolBar", { "NSToolbar" } },
    };
    return rows;
}

// Settles the classes whose chain depends on their current state first, then falls back to the
// table. The result is computed anew on each call because echo mode and editability can change
// while the widget lives.
Chain objectChain(QObject *object)
{
    if (qobject_cast<QApplication *>(object))
        return { "NSApplication" };
    if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        // PasswordEchoOnEdit isn't tested here, so such a field keeps the plain NSTextField chain.
        if (edit->echoMode() == QLineEdit::Password || edit->echoMode() == QLineEdit::NoEcho)
            return { "NSSecureTextField", "NSTextField", "NSControl", "NSView" };
        return { "NSTextField", "NSControl", "NSView" };
    }
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        if (combo->isEditable())
            return { "NSComboBox", "NSTextField", "NSControl", "NSView" };
        return { "NSPopUpButton", "NSButton", "NSControl", "NSView" };
    }
    // An object that is neither the application nor a widget, such as a QAction, gets an empty
    // chain.
    if (!object->isWidgetType())
        return {};
    for (const WidgetRow &row : widgetRows()) {
        if (object->inherits(row.qtClass))
            return row.chain;
    }
    return { "NSView" };
}

// A cell carries the cell type of each control type in the chain, then "NSCell".
Chain cellChain(QObject *object)
{
    // For an editable combo box the chain NSComboBox, NSTextField, NSControl, NSView becomes
    // NSComboBoxCell, NSTextFieldCell, NSCell.
    Chain chain;
    for (const QString &type : objectChain(object)) {
        if (type == u"NSControl" || type == u"NSView")
            continue;
        chain.append(type + QStringLiteral("Cell"));
    }
    // With nothing but NSControl or NSView in the chain there is no cell type to name, so a lone
    // "NSCell" is not returned.
    if (chain.isEmpty())
        return {};
    chain.append(QStringLiteral("NSCell"));
    return chain;
}

// Tree, table and list views are controls by their chain, yet they are kept out here: they get no
// cell of their own.
bool hasCell(QObject *object)
{
    const Chain chain = objectChain(object);
    return chain.contains(QStringLiteral("NSControl"))
        && !chain.contains(QStringLiteral("NSTableView"));
}

// Wraps plain objects as refs with part 0, which suits roles that stand for the whole object.
QList<ComponentRef> objects(const QList<QObject *> &list, Role role = Role::Object)
{
    QList<ComponentRef> refs;
    for (QObject *object : list)
        refs.append(ComponentRef { object, role, 0 });
    return refs;
}

// QList<T *> does not convert to QList<QObject *> by itself; the iterator constructor upcasts each
// pointer, which needs T to be a complete type derived from QObject.
template <typename T> QList<QObject *> asObjects(const QList<T *> &list)
{
    return QList<QObject *>(list.begin(), list.end());
}

// Top-level widgets come from a set; sorting them by address keeps the order of the tree
// the same from one refresh to the next while they live.
QList<QWidget *> reportedWindows(QWidget *parentWindow)
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!isReportedWindow(widget))
            continue;
        QWidget *parent = widget->parentWidget();
        // A null parentWindow asks for windows without a parent. Otherwise the parent may be any
        // widget inside parentWindow, since a dialog is often parented to a button or panel and
        // not to the window itself.
        const bool matches = parentWindow ? parent && parent->window() == parentWindow : !parent;
        if (matches)
            windows.append(widget);
    }
    // std::less gives a total order even for unrelated pointers, which the built-in < does not
    // promise.
    std::sort(windows.begin(), windows.end(), std::less<QWidget *>());
    return windows;
}

QList<QObject *> mainMenus()
{
    QList<QObject *> menus;
    for (QWidget *window : reportedWindows(nullptr)) {
        auto *mainWindow = qobject_cast<QMainWindow *>(window);
        // menuWidget() only looks, whereas menuBar() would create an empty bar in a main window
        // that has none. The cast also drops a custom menu widget that isn't a QMenuBar.
        if (auto *bar = mainWindow ? qobject_cast<QMenuBar *>(mainWindow->menuWidget()) : nullptr)
            menus.append(bar);
    }
    return menus;
}

// Views whose inner widgets are their own business: their items and editors are reported
// through their own key paths or not at all.
bool hidesChildren(const QWidget *widget)
{
    return (qobject_cast<const QAbstractScrollArea *>(widget)
               && !qobject_cast<const QScrollArea *>(widget))
        || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget);
}

// Lists the child widgets worth showing. Splitters and scroll areas are asked for their contents
// directly, which leaves out handles, viewports and scroll bars and gives panes in their layout
// order.
QList<QObject *> subviews(QWidget *widget)
{
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        QList<QObject *> panes;
        for (int i = 0; i < splitter->count(); ++i)
            panes.append(splitter->widget(i));
        return panes;
    }
    if (auto *scrollArea = qobject_cast<QScrollArea *>(widget))
        return scrollArea->widget() ? QList<QObject *> { scrollArea->widget() }
                                    : QList<QObject *>();
    // Tab pages are reached through "tabViewItems" and then each tab's "view", so listing them
    // here would report them twice.
    if (hidesChildren(widget) || qobject_cast<QTabWidget *>(widget))
        return {};
    QList<QObject *> children;
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        // A child that is a window of its own belongs under "pzChildWindows" of the window, not
        // among the subviews.
        if (childWidget && !childWidget->isWindow() && !isPlumbing(childWidget))
            children.append(childWidget);
    }
    return children;
}

QList<ComponentRef> windowChildren(QWidget *window, const QString &path)
{
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
    if (path == u"pzRootView") {
        // A window that isn't a main window is its own root view: the same widget comes back with
        // Role::Object, so the next step reads it as a view and lists its subviews instead of
        // repeating the window.
        if (!mainWindow)
            return { ComponentRef { window, Role::Object, 0 } };
        return mainWindow->centralWidget() ? objects({ mainWindow->centralWidget() })
                                           : QList<ComponentRef>();
    }
    if (path == u"toolbar" && mainWindow)
        return objects(
            asObjects(mainWindow->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)));
    if (path == u"pzChildWindows")
        return objects(asObjects(reportedWindows(window)), Role::Window);
    return {};
}

QList<ComponentRef> actionChildren(QAction *action, const QString &path, Role role)
{
    if (role == Role::MenuItem && path == u"submenu" && action->menu())
        return objects({ action->menu() });
    if (role != Role::ToolbarItem || path != u"view")
        return {};
    // An action can sit in several widgets; the first associated toolbar that has a widget for it
    // supplies the view.
    for (QObject *associated : action->associatedObjects()) {
        auto *toolBar = qobject_cast<QToolBar *>(associated);
        if (QWidget *widget = toolBar ? toolBar->widgetForAction(action) : nullptr)
            return objects({ widget });
    }
    return {};
}

// Answers a key path for a ref read as the object itself. A path that doesn't fit the object gives
// an empty list, so callers may try paths freely.
QList<ComponentRef> objectChildren(QObject *object, const QString &path)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (path == u"mainMenu" && qobject_cast<QApplication *>(object))
        return objects(mainMenus());
    if (path == u"pzParentlessWindows" && qobject_cast<QApplication *>(object))
        return objects(asObjects(reportedWindows(nullptr)), Role::Window);
    if (path == u"itemArray" && widget) {
        QList<ComponentRef> items;
        // Separators stay in this list, unlike in the toolbar's "items" below.
        for (QAction *action : widget->actions())
            items.append(ComponentRef { action, Role::MenuItem, 0 });
        return items;
    }
    if (path == u"items" && qobject_cast<QToolBar *>(object)) {
        QList<ComponentRef> items;
        // The cast to QToolBar has succeeded, so widget can't be null here.
        for (QAction *action : widget->actions()) {
            if (!action->isSeparator())
                items.append(ComponentRef { action, Role::ToolbarItem, 0 });
        }
        return items;
    }
    // The cell ref carries the same object as its control; only the role tells them apart.
    if (path == u"cell" && hasCell(object))
        return { ComponentRef { object, Role::Cell, 0 } };
    if (path == u"tabViewItems") {
        QList<ComponentRef> items;
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
            for (int i = 0; i < tabs->count(); ++i)
                items.append(ComponentRef { tabs, Role::TabItem, i });
        }
        return items;
    }
    if (path == u"tableColumns") {
        QList<ComponentRef> columns;
        auto *view = qobject_cast<QAbstractItemView *>(object);
        // Without a view or a model the count is 0 and the loop adds nothing. Columns are counted
        // under the view's root index, which may be a branch of the model.
        const int count = view && view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
        for (int i = 0; i < count; ++i)
            columns.append(ComponentRef { view, Role::Column, i });
        return columns;
    }
    if (path == u"subviews" && widget)
        return objects(subviews(widget));
    return {};
}

QList<ComponentRef> childrenForPath(const ComponentRef &ref, const QString &path)
{
    switch (ref.role) {
    case Role::Window:
        return windowChildren(ref.widget(), path);
    case Role::MenuItem:
    case Role::ToolbarItem:
        return actionChildren(qobject_cast<QAction *>(ref.object), path, ref.role);
    case Role::TabItem:
        // QTabWidget::widget returns null for an index out of range, so a ref whose tab has since
        // been removed gives no children.
        if (auto *tabs = qobject_cast<QTabWidget *>(ref.object); tabs && path == u"view")
            return tabs->widget(ref.part) ? objects({ tabs->widget(ref.part) })
                                          : QList<ComponentRef>();
        return {};
    // Cells and columns are leaves. Their object is the whole control or view, so going on from it
    // would list the same contents again.
    case Role::Cell:
    case Role::Column:
        return {};
    case Role::Object:
        return objectChildren(ref.object, path);
    }
    return {};
}

QString roleSuffix(Role role)
{
    switch (role) {
    case Role::Cell:
        return QStringLiteral(".cell");
    case Role::TabItem:
        return QStringLiteral(".tab");
    case Role::Column:
        return QStringLiteral(".column");
    default:
        return {};
    }
}

} // namespace

// Tells helper widgets from real content by object name prefix; Qt names its own inner widgets
// "qt_...". An object without a name is not plumbing.
bool isPlumbing(const QObject *object)
{
    return object->objectName().startsWith(u"qt_") || object->objectName().startsWith(u"ocellan_");
}

bool isReportedWindow(const QWidget *widget)
{
    // The QMenu test comes apart from the window type, so a menu is left out whatever window flags
    // it has.
    if (!widget || !widget->isWindow() || isPlumbing(widget) || qobject_cast<const QMenu *>(widget))
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
        return false;
    default:
        return true;
    }
}

// Returns AppKit type names, most specific first, chosen by role before class: a QDialog is an
// NSPanel as Role::Window but an NSView as Role::Object.
QStringList typeChain(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    switch (ref.role) {
    case Role::Object:
        return objectChain(ref.object);
    case Role::Window:
        if (qobject_cast<QDialog *>(ref.object))
            return { "NSPanel", "NSWindow" };
        return { "NSWindow" };
    case Role::Cell:
        return cellChain(ref.object);
    case Role::TabItem:
        return { "NSTabViewItem" };
    case Role::Column:
        return { "NSTableColumn" };
    case Role::MenuItem:
        return { "NSMenuItem" };
    case Role::ToolbarItem:
        return { "NSToolbarItem" };
    }
    return {};
}

// The suffix separates refs that share an object: a tab of a plain QTabWidget reads
// "QTabWidget.tab", the widget itself "QTabWidget".
QString className(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    return QString::fromLatin1(ref.object->metaObject()->className()) + roleSuffix(ref.role);
}

QString superclassNames(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    QStringList names;
    // These roles show a suffixed name, so the object's own class counts as their first
    // superclass: a tab gives "QTabWidget, QWidget, QObject", the tab widget itself "QWidget,
    // QObject".
    if (ref.role == Role::Cell || ref.role == Role::TabItem || ref.role == Role::Column)
        names.append(QString::fromLatin1(ref.object->metaObject()->className()));
    for (const QMetaObject *meta = ref.object->metaObject()->superClass(); meta;
         meta = meta->superClass())
        names.append(QString::fromLatin1(meta->className()));
    return names.join(QStringLiteral(", "));
}

QString bundlePath(const ComponentRef &ref)
{
    Dl_info info {};
    // The static meta-object lies in the binary that defines the class, so looking up its address
    // finds that library or executable. dladdr returns 0 when no loaded image holds the address,
    // and the result is then empty.
    if (!ref.isValid() || !dladdr(ref.object->metaObject(), &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

QList<ComponentRef> children(const ComponentRef &ref, const TypesCatalog &catalog)
{
    if (!ref.isValid())
        return {};
    QList<ComponentRef> result;
    // Types in one chain may share a path; it is expanded once, at its first appearance, so that
    // children aren't listed twice.
    QStringList seenPaths;
    for (const QString &type : catalog.knownTypes(typeChain(ref))) {
        for (const QString &path : catalog.componentPaths(type)) {
            if (seenPaths.contains(path))
                continue;
            seenPaths.append(path);
            result.append(childrenForPath(ref, path));
        }
    }
    return result;
}

// Finds the ref to show for a widget under the pointer. Menu entries aren't widgets, so they are
// looked up first, in the menu's local coordinates.
ComponentRef componentAt(QWidget *widget, const QPoint &globalPosition)
{
    if (!widget)
        return {};
    QAction *action = nullptr;
    if (auto *menu = qobject_cast<QMenu *>(widget))
        action = menu->actionAt(menu->mapFromGlobal(globalPosition));
    else if (auto *bar = qobject_cast<QMenuBar *>(widget))
        action = bar->actionAt(bar->mapFromGlobal(globalPosition));
    if (action)
        return ComponentRef { action, Role::MenuItem, 0 };

    QWidget *reported = widget;
    // Keeps climbing after a match, so the outermost hiding ancestor wins: from the line edit
    // inside a spin box that edits a table cell, the result is the table, not the spin box. The
    // window is tested too before the loop ends.
    for (QWidget *ancestor = widget; ancestor && !ancestor->isWindow();) {
        ancestor = ancestor->parentWidget();
        if (ancestor && hidesChildren(ancestor))
            reported = ancestor;
    }
    // A widget that isn't a window has a parent, so this climb can't reach null.
    while (!reported->isWindow() && isPlumbing(reported))
        reported = reported->parentWidget();
    // The root view of a main window is its central widget, so the main window is given as a
    // window. Other windows are their own root view and fit Role::Object.
    if (qobject_cast<QMainWindow *>(reported))
        return ComponentRef { reported, Role::Window, 0 };
    return ComponentRef { reported, Role::Object, 0 };
}

} // namespace companion::mapping
