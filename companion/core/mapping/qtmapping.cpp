/*
 * Turns a reference to a Qt object into its type chain, its class names and its child components,
 * and a widget under the pointer back into a reference. The role of a reference decides which
 * helper answers; an object's own class or state matters after that. For children, the chain gives
 * the catalog's types, these give key paths, and each path is answered in turn, with an empty list
 * where it does not apply. The chains and their caches are function statics used without a lock,
 * so calls belong on the GUI thread, like the widgets they read.
 */
#include "companion/core/mapping/qtmapping.h"

#include "companion/core/mapping/classfacts.h"
#include "companion/core/mapping/popuprows.h"
#include "companion/core/mapping/typescatalog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSet>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace companion::mapping {

namespace {

using Chain = QStringList;

// One row per Qt class the mapping knows, most derived first within each family: the
// first row whose class the object inherits gives its chain.
struct WidgetRow
{
    const QMetaObject *meta;
    Chain chain;
};

const QList<WidgetRow> &widgetRows()
{
    // QDateTimeEdit inherits QAbstractSpinBox, so with those two rows swapped a date field would
    // come out as a stepper. The list must not change once built, because widgetChain() keeps the
    // addresses of the chains inside it.
    static const QList<WidgetRow> rows {
        { &QAbstractButton::staticMetaObject, { "NSButton", "NSControl", "NSView" } },
        { &QLabel::staticMetaObject, { "NSTextField", "NSControl", "NSView" } },
        { &QAbstractSlider::staticMetaObject, { "NSSlider", "NSControl", "NSView" } },
        { &QDateTimeEdit::staticMetaObject, { "NSDatePicker", "NSControl", "NSView" } },
        { &QAbstractSpinBox::staticMetaObject, { "NSStepper", "NSControl", "NSView" } },
        { &QProgressBar::staticMetaObject, { "NSProgressIndicator", "NSView" } },
        { &QTabWidget::staticMetaObject, { "NSTabView", "NSView" } },
        { &QSplitter::staticMetaObject, { "NSSplitView", "NSView" } },
        { &QScrollArea::staticMetaObject, { "NSScrollView", "NSView" } },
        { &QTreeView::staticMetaObject, { "NSOutlineView", "NSTableView", "NSControl", "NSView" } },
        { &QTableView::staticMetaObject, { "NSTableView", "NSControl", "NSView" } },
        { &QListView::staticMetaObject, { "NSTableView", "NSControl", "NSView" } },
        { &QTextEdit::staticMetaObject, { "NSTextView", "NSText", "NSView" } },
        { &QPlainTextEdit::staticMetaObject, { "NSTextView", "NSText", "NSView" } },
        { &QGroupBox::staticMetaObject, { "NSBox", "NSView" } },
        { &QMenuBar::staticMetaObject, { "NSMenu" } },
        { &QMenu::staticMetaObject, { "NSMenu" } },
        { &QToolBar::staticMetaObject, { "NSToolbar" } },
    };
    return rows;
}

const Chain &constantChain(std::initializer_list<const char *> names)
{
    // Each distinct chain lives once, so that its address can stand for it in caches.
    static std::map<std::vector<const char *>, Chain> chains;
    // The key compares the addresses of the names, not their text, so callers must pass string
    // literals or other text that stays in place as long as the process.
    const std::vector<const char *> key(names);
    auto found = chains.find(key);
    if (found == chains.end()) {
        Chain chain;
        for (const char *name : names)
            chain.append(QString::fromLatin1(name));
        // A std::map leaves its entries where they are when others are added, so the references
        // handed out earlier stay good.
        found = chains.emplace(key, chain).first;
    }
    return found->second;
}

// The chain a widget has by its class alone, found once per class.
const Chain &widgetChain(const QMetaObject *meta)
{
    // A library that is unloaded can leave its metaobject's address to another class. The class
    // name kept beside the chain tells the two apart; it is compared as a pointer, so the old
    // text, which may be gone, is not read.
    struct Known
    {
        const char *className;
        const Chain *chain;
    };
    static std::unordered_map<const QMetaObject *, Known> known;
    auto found = known.find(meta);
    if (found != known.end() && found->second.className == meta->className())
        return *found->second.chain;
    // The answer for widgets that match no row, such as a plain QWidget or a status bar.
    const Chain *chain = &constantChain({ "NSView" });
    // A QSpinBox, for example, passes the button, label, slider and date rows and stops at
    // QAbstractSpinBox, which gives NSStepper, NSControl, NSView.
    for (const WidgetRow &row : widgetRows()) {
        if (meta->inherits(row.meta)) {
            chain = &row.chain;
            break;
        }
    }
    // A plain insert would keep the outdated entry when the address was known under another class
    // name.
    known.insert_or_assign(meta, Known { meta->className(), chain });
    return *chain;
}

// Line edits and combo boxes are looked at on each call, ahead of the cache by class, because
// their chain follows a state that can change while they live: the echo mode and whether the text
// can be edited.
const Chain &objectChain(QObject *object)
{
    if (qobject_cast<QApplication *>(object))
        return constantChain({ "NSApplication" });
    if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        if (edit->echoMode() == QLineEdit::Password || edit->echoMode() == QLineEdit::NoEcho)
            return constantChain({ "NSSecureTextField", "NSTextField", "NSControl", "NSView" });
        return constantChain({ "NSTextField", "NSControl", "NSView" });
    }
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        if (popups::isPopUp(combo))
            return constantChain({ "NSPopUpButton", "NSButton", "NSControl", "NSView" });
        return constantChain({ "NSComboBox", "NSTextField", "NSControl", "NSView" });
    }
    // Without this, an object that is no widget, such as an action, would get the NSView that
    // widgetChain() falls back on. An empty chain gives it no types and so no child paths.
    if (!object->isWidgetType())
        return constantChain({});
    return widgetChain(object->metaObject());
}

// A cell carries the cell type of each control type in the chain, then "NSCell".
const Chain &cellChain(QObject *object)
{
    // Keyed by the address of the control's chain, which works because objectChain() returns lists
    // that stay in place. The references returned from here hold too, as an unordered_map does not
    // move its elements when it grows.
    static std::unordered_map<const Chain *, Chain> cells;
    const Chain &controlChain = objectChain(object);
    auto found = cells.find(&controlChain);
    if (found != cells.end())
        return found->second;
    Chain chain;
    // The chain NSPopUpButton, NSButton, NSControl, NSView becomes NSPopUpButtonCell,
    // NSButtonCell, NSCell.
    for (const QString &type : controlChain) {
        if (type == u"NSControl" || type == u"NSView")
            continue;
        chain.append(type + QStringLiteral("Cell"));
    }
    // A chain of nothing but NSView leaves no cell type, and then NSCell is not added on its own.
    if (!chain.isEmpty())
        chain.append(QStringLiteral("NSCell"));
    return cells.emplace(&controlChain, chain).first->second;
}

// Goes by the type chain rather than the Qt class. Trees, tables and lists have NSControl in their
// chain but are ruled out by NSTableView; a progress bar has no cell because its chain lacks
// NSControl.
bool hasCell(QObject *object)
{
    const Chain &chain = objectChain(object);
    return chain.contains(QStringLiteral("NSControl"))
        && !chain.contains(QStringLiteral("NSTableView"));
}

QList<ComponentRef> objects(const QList<QObject *> &list, Role role = Role::Object)
{
    QList<ComponentRef> refs;
    for (QObject *object : list)
        refs.append(ComponentRef { object, role, 0 });
    return refs;
}

// A list of derived pointers does not convert to a list of QObject pointers, although the pointers
// themselves do, so the list is built anew. T must be a complete type here.
template <typename T> QList<QObject *> asObjects(const QList<T *> &list)
{
    return QList<QObject *>(list.begin(), list.end());
}

// The reported window a window belongs to: the nearest one above it (a window of a menu
// belongs to the menu's window), none for a window that has no reported window above it.
QWidget *owningWindow(const QWidget *window)
{
    for (QWidget *parent = window->parentWidget(); parent; parent = parent->parentWidget()) {
        // Going to window() skips the widgets in between. For a dialog whose parent is a menu of a
        // main window, the first turn finds the menu, which is not reported, and the next turn
        // goes on from the menu's parent and finds the main window.
        parent = parent->window();
        if (isReportedWindow(parent))
            return parent;
    }
    return nullptr;
}

// The guarded pointers let the list be kept: a widget destroyed later reads as null in it.
TopLevelList currentTopLevels()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return TopLevelList(widgets.cbegin(), widgets.cend());
}

// Top-level widgets come from a set; sorting them by address keeps the order of the tree
// the same from one refresh to the next while they live.
QList<QWidget *> reportedWindows(QWidget *parentWindow, const TopLevelList &topLevels)
{
    QList<QWidget *> windows;
    for (QWidget *widget : topLevels) {
        // The order of the two tests matters: isReportedWindow() refuses null, which a kept list
        // can hold, before owningWindow() dereferences the widget.
        if (isReportedWindow(widget) && owningWindow(widget) == parentWindow)
            windows.append(widget);
    }
    // std::less orders pointers to unrelated objects, which the plain operator does not promise.
    std::sort(windows.begin(), windows.end(), std::less<QWidget *>());
    return windows;
}

QList<QObject *> mainMenus(const TopLevelList &topLevels)
{
    QList<QObject *> menus;
    for (QWidget *window : reportedWindows(nullptr, topLevels)) {
        auto *mainWindow = qobject_cast<QMainWindow *>(window);
        // menuWidget() is asked because menuBar() would create an empty bar on a window that has
        // none. A menu widget of another class is passed over here and listed by
        // mainWindowViews().
        if (auto *bar = mainWindow ? qobject_cast<QMenuBar *>(mainWindow->menuWidget()) : nullptr)
            menus.append(bar);
    }
    return menus;
}

// Views whose inner widgets are their own business: their items and editors are reported
// through their own key paths or not at all.
bool hidesChildren(const QWidget *widget)
{
    // Scroll areas and MDI areas are let through, although they are abstract scroll areas too,
    // because subviews() lists their viewport and componentAt() must be able to land on what lies
    // inside.
    return (qobject_cast<const QAbstractScrollArea *>(widget)
               && !qobject_cast<const QScrollArea *>(widget)
               && !qobject_cast<const QMdiArea *>(widget))
        || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget);
}

// The tab bar Qt makes on a main window for dock widgets tabbed together: each tab holds the
// address of its dock widget, and a bar no longer in use holds none.
bool isDockTabBar(const QWidget *widget, const QMainWindow *mainWindow)
{
    const auto *tabBar = qobject_cast<const QTabBar *>(widget);
    // A tab bar that has an object name is taken for one of the application's.
    if (!tabBar || !widget->objectName().isEmpty())
        return false;
    const QList<QDockWidget *> docks
        = mainWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < tabBar->count(); ++i) {
        // A tab without such data yields 0, which is the address of no dock widget, so one
        // ordinary tab is enough to tell the application's own bar. The address is compared and
        // not followed, since its dock widget may be gone.
        const quintptr address = tabBar->tabData(i).value<quintptr>();
        if (std::none_of(docks.cbegin(), docks.cend(),
                [&](const QDockWidget *dock) { return quintptr(dock) == address; }))
            return false;
    }
    return true;
}

// What a main window holds besides its menu bar and tool bars, which are reported as the
// application's menus and the window's tool bars: the central widget, the docked dock widgets
// and the status bar, then whatever else the application placed on the window itself (a label,
// an overlay, a menu widget of its own) in Qt's order, back to front. Floating dock widgets are
// windows of their own; the dock tab bars, separators and drop indicators are Qt's.
QList<QObject *> mainWindowViews(QMainWindow *mainWindow)
{
    QList<QObject *> views;
    if (QWidget *central = mainWindow->centralWidget())
        views.append(central);
    for (QDockWidget *dock :
        mainWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dock->isWindow())
            views.append(dock);
    }
    // Looked up among the children because statusBar() would create a status bar where there is
    // none.
    if (auto *statusBar
        = mainWindow->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
        views.append(statusBar);
    for (QObject *child : mainWindow->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // The central widget, the docked dock widgets and the status bar are children of the
        // window as well; the look into the list keeps them from being added twice. isDockTabBar()
        // stands last, so its search for dock widgets runs just for what the other tests let
        // through.
        if (widget && !widget->isWindow() && !views.contains(widget)
            && !qobject_cast<QMenuBar *>(widget) && !qobject_cast<QToolBar *>(widget)
            && !isPlumbing(widget) && !isDockTabBar(widget, mainWindow))
            views.append(widget);
    }
    return views;
}

QList<QObject *> subviews(QWidget *widget)
{
    // Asking by index gives the panes in the order they are laid out and leaves out the handles,
    // which are children of the splitter too.
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        QList<QObject *> panes;
        for (int i = 0; i < splitter->count(); ++i)
            panes.append(splitter->widget(i));
        return panes;
    }
    // The viewport stands between a scroll area and its content (an MDI area's sub-windows
    // among them), as it does in Qt.
    if (qobject_cast<QScrollArea *>(widget) || qobject_cast<QMdiArea *>(widget))
        return { static_cast<QAbstractScrollArea *>(widget)->viewport() };
    if (auto *mainWindow = qobject_cast<QMainWindow *>(widget))
        return mainWindowViews(mainWindow);
    // A dock widget's float and close buttons are Qt's own; a title bar set by the application
    // is not.
    if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
        QList<QObject *> parts;
        // Either may be null: a dock widget can be without content, and titleBarWidget() is null
        // unless the application set one.
        for (QWidget *part : { dock->widget(), dock->titleBarWidget() }) {
            if (part)
                parts.append(part);
        }
        return parts;
    }
    // The pages of a tab widget are reached another way: tabViewItems lists the tabs, and the view
    // path of a tab gives its page.
    if (hidesChildren(widget) || qobject_cast<QTabWidget *>(widget))
        return {};
    QList<QObject *> children;
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        // A dialog or menu created with this widget as its parent is among its children too, but
        // as a window of its own it is no subview.
        if (childWidget && !childWidget->isWindow() && !isPlumbing(childWidget)
            && !qobject_cast<QSizeGrip *>(childWidget))
            children.append(childWidget);
    }
    return children;
}

QList<ComponentRef> windowChildren(
    QWidget *window, const QString &path, const TopLevelList &topLevels)
{
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
    // One widget stands for both the window and its root view, and the role alone tells them
    // apart. The subviews are found under the Object reference given here, as the Window role does
    // not answer that path.
    if (path == QLatin1StringView("pzRootView"))
        return { ComponentRef { window, Role::Object, 0 } };
    if (path == QLatin1StringView("toolbar") && mainWindow)
        return objects(
            asObjects(mainWindow->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)));
    // A reported window has one owner or none, so it is listed either under that owner or under
    // pzParentlessWindows, not under both. A dialog opened from another dialog therefore comes one
    // level further down.
    if (path == QLatin1StringView("pzChildWindows"))
        return objects(asObjects(reportedWindows(window, topLevels)), Role::Window);
    return {};
}

QList<ComponentRef> actionChildren(const ComponentRef &ref, const QString &path)
{
    auto *action = qobject_cast<QAction *>(ref.object);
    if (!action)
        return {};
    if (ref.role == Role::MenuItem && path == QLatin1StringView("submenu") && action->menu())
        return objects({ action->menu() });
    if (ref.role != Role::ToolbarItem || path != u"view")
        return {};
    // One action can be in several tool bars, each with its own widget for it, so the holder
    // decides whose widget is meant. Once the tool bar has gone there is no view.
    auto *toolBar = qobject_cast<QToolBar *>(ref.holder);
    if (QWidget *widget = toolBar ? toolBar->widgetForAction(action) : nullptr)
        return objects({ widget });
    return {};
}

using popups::popUpCombo;

// The item of a pop-up's open list under the pointer, or its menu between the items. The list
// is in a window of its own that the combo box holds.
ComponentRef popUpItemAt(QWidget *widget, const QPoint &globalPosition)
{
    // parentWidget() also leads out of a window to the widget that holds it, which is how the walk
    // gets from the open list to its combo box.
    for (QWidget *holder = widget; holder; holder = holder->parentWidget()) {
        QComboBox *combo = popUpCombo(holder);
        QAbstractItemView *list = combo ? combo->view() : nullptr;
        // A click on the combo box itself ends here too, since the box is not inside its own list.
        // The walk then goes on and finds nothing, and componentAt() reports the box as an
        // ordinary widget.
        if (!list || (widget != list && !list->isAncestorOf(widget)))
            continue;
        // indexAt() expects a position in the viewport, not in the list widget around it.
        const QModelIndex row = list->indexAt(list->viewport()->mapFromGlobal(globalPosition));
        return row.isValid() ? ComponentRef { combo, Role::PopUpItem, row.row() }
                             : ComponentRef { combo, Role::PopUpMenu, 0 };
    }
    return {};
}

QList<ComponentRef> popUpChildren(const ComponentRef &ref, const QString &path)
{
    // Checked at each read, so a combo box made editable after its cell was listed no longer has a
    // menu.
    QComboBox *combo = popUpCombo(ref.object);
    if (!combo)
        return {};
    if (ref.role == Role::Cell && path == QLatin1StringView("menu"))
        return { ComponentRef { combo, Role::PopUpMenu, 0 } };
    if (ref.role != Role::PopUpMenu || path != QLatin1StringView("itemArray"))
        return {};
    // The cell, the menu and the items all refer to the same combo box and differ by role and
    // part: a box with three rows gives items with the parts 0, 1 and 2.
    QList<ComponentRef> items;
    items.reserve(combo->count());
    for (int row = 0; row < combo->count(); ++row)
        items.append(ComponentRef { combo, Role::PopUpItem, row });
    return items;
}

QList<ComponentRef> objectChildren(
    QObject *object, const QString &path, const TopLevelList &topLevels)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (path == QLatin1StringView("mainMenu") && qobject_cast<QApplication *>(object))
        return objects(mainMenus(topLevels));
    if (path == QLatin1StringView("pzParentlessWindows") && qobject_cast<QApplication *>(object))
        return objects(asObjects(reportedWindows(nullptr, topLevels)), Role::Window);
    if (path == QLatin1StringView("itemArray") && widget) {
        QList<ComponentRef> items;
        // The holder keeps the places of one action apart: added to two menus, it gives two
        // references with the same object but different holders.
        for (QAction *action : widget->actions())
            items.append(ComponentRef { action, Role::MenuItem, 0, widget });
        return items;
    }
    if (path == QLatin1StringView("items") && qobject_cast<QToolBar *>(object)) {
        QList<ComponentRef> items;
        for (QAction *action : widget->actions()) {
            // Separators are left out of a tool bar's items, while the itemArray path above keeps
            // those of a menu.
            if (!action->isSeparator())
                items.append(ComponentRef { action, Role::ToolbarItem, 0, widget });
        }
        return items;
    }
    if (path == QLatin1StringView("cell") && hasCell(object))
        return { ComponentRef { object, Role::Cell, 0 } };
    if (path == QLatin1StringView("tabViewItems")) {
        QList<ComponentRef> items;
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
            // The part is the tab's present position, not an identity: once a tab is moved or
            // removed, the same number names whichever tab stands there.
            for (int i = 0; i < tabs->count(); ++i)
                items.append(ComponentRef { tabs, Role::TabItem, i });
        }
        return items;
    }
    if (path == QLatin1StringView("tableColumns")) {
        QList<ComponentRef> columns;
        auto *view = qobject_cast<QAbstractItemView *>(object);
        // An object that is no item view, or a view without a model, has 0 columns. They are
        // counted under the view's root index, as a model may have a different number under each
        // parent.
        const int count = view && view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
        for (int i = 0; i < count; ++i)
            columns.append(ComponentRef { view, Role::Column, i });
        return columns;
    }
    if (path == QLatin1StringView("subviews") && widget)
        return objects(subviews(widget));
    return {};
}

} // namespace

bool isListedByPlace(const ComponentRef &ref)
{
    // A menu bar is not a QMenu, and a pop-up button's menu has a role of its own, so neither is
    // listed by place.
    return ref.role == Role::MenuItem
        || (ref.role == Role::Object && qobject_cast<const QMenu *>(ref.object.data()));
}

namespace {

QList<ComponentRef> childrenForPath(
    const ComponentRef &ref, const QString &path, const TopLevelList &topLevels)
{
    // There is no default case, so that a compiler can point out a role that was added without an
    // answer here.
    switch (ref.role) {
    case Role::Window:
        return windowChildren(ref.widget(), path, topLevels);
    case Role::MenuItem:
    case Role::ToolbarItem:
        return actionChildren(ref, path);
    case Role::TabItem:
        // widget() gives null when the part is past the last tab, as after tabs were removed, and
        // the tab then has no children.
        if (auto *tabs = qobject_cast<QTabWidget *>(ref.object);
            tabs && path == QLatin1StringView("view"))
            return tabs->widget(ref.part) ? objects({ tabs->widget(ref.part) })
                                          : QList<ComponentRef>();
        return {};
    case Role::Cell:
    case Role::PopUpMenu:
        return popUpChildren(ref, path);
    case Role::Column:
    case Role::PopUpItem:
        return {};
    case Role::Object:
        return objectChildren(ref.object, path, topLevels);
    }
    return {};
}

// Sets the parts that share a Qt object apart from it: the cell of a QComboBox is named
// "QComboBox.cell". The roles under default keep the plain class name.
QString roleSuffix(Role role)
{
    switch (role) {
    case Role::Cell:
        return QStringLiteral(".cell");
    case Role::TabItem:
        return QStringLiteral(".tab");
    case Role::Column:
        return QStringLiteral(".column");
    case Role::PopUpMenu:
        return QStringLiteral(".menu");
    case Role::PopUpItem:
        return QStringLiteral(".item");
    default:
        return {};
    }
}

} // namespace

bool isPlumbing(const QObject *object)
{
    // The names Qt Widgets gives the parts it makes inside its own widgets. Applications name
    // their widgets "qt_…" too (Qt's own tools do), so the prefix alone tells nothing. A message
    // box's parts ("qt_msgbox_label", its icon and buttons) are its content, not plumbing.
    static constexpr QLatin1StringView qtParts[] { QLatin1StringView("qt_calendar_"),
        QLatin1StringView("qt_datetimedit_"), QLatin1StringView("qt_dockwidget_"),
        QLatin1StringView("qt_menubar_ext_button"),
        QLatin1StringView("qt_qmainwindow_extended_splitter"), QLatin1StringView("qt_rubberband"),
        QLatin1StringView("qt_scrollarea_"), QLatin1StringView("qt_spinbox_"),
        QLatin1StringView("qt_splithandle_"), QLatin1StringView("qt_tabwidget_"),
        QLatin1StringView("qt_toolbar_ext_button"), QLatin1StringView("qt_toolbox_"),
        QLatin1StringView("qt_wizard_") };
    const QString name = object->objectName();
    if (name.startsWith(u"ocellan_"))
        return true;
    if (!name.startsWith(u"qt_"))
        return false;
    // The entries match as prefixes: "qt_scrollarea_viewport" falls under "qt_scrollarea_", while
    // "qt_msgbox_label" matches none and is reported.
    return std::any_of(std::begin(qtParts), std::end(qtParts),
        [&](QLatin1StringView part) { return name.startsWith(part); });
}

bool isReportedWindow(const QWidget *widget)
{
    // Null is allowed and gives false, which lets callers pass entries of a kept list whose
    // widgets have gone.
    if (!widget || !widget->isWindow() || isPlumbing(widget) || qobject_cast<const QMenu *>(widget))
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
        return false;
    // Plain windows, dialogs and tool windows come here, floating dock widgets among them.
    default:
        return true;
    }
}

// The role can give one widget two chains: a QDialog is NSPanel, NSWindow as a window, but NSView
// as the root view inside it.
const QStringList &typeChain(const ComponentRef &ref)
{
    // A reference has to be returned even for a component that has gone, so the shared empty chain
    // stands in.
    if (!ref.isValid())
        return constantChain({});
    switch (ref.role) {
    case Role::Object:
        return objectChain(ref.object);
    case Role::Window:
        if (qobject_cast<QDialog *>(ref.object))
            return constantChain({ "NSPanel", "NSWindow" });
        return constantChain({ "NSWindow" });
    case Role::Cell:
        return cellChain(ref.object);
    case Role::TabItem:
        return constantChain({ "NSTabViewItem" });
    case Role::Column:
        return constantChain({ "NSTableColumn" });
    case Role::MenuItem:
    case Role::PopUpItem:
        return constantChain({ "NSMenuItem" });
    case Role::PopUpMenu:
        return constantChain({ "NSMenu" });
    case Role::ToolbarItem:
        return constantChain({ "NSToolbarItem" });
    }
    return constantChain({});
}

QString className(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    return ClassFacts::of(ref.object->metaObject()).className + roleSuffix(ref.role);
}

QString superclassNames(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    const ClassFacts &facts = ClassFacts::of(ref.object->metaObject());
    // These are the roles to which roleSuffix() adds a suffix. "QComboBox.cell" is presented as a
    // class below QComboBox, so the object's own class counts among its superclasses. A role added
    // to one of the two places belongs in the other as well.
    if (ref.role == Role::Cell || ref.role == Role::TabItem || ref.role == Role::Column
        || ref.role == Role::PopUpMenu || ref.role == Role::PopUpItem)
        return facts.selfAndSuperclasses;
    return facts.superclasses;
}

QString bundlePath(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    return ClassFacts::of(ref.object->metaObject()).bundlePath;
}

QStringList childPaths(const QStringList &knownTypes, const TypesCatalog &catalog)
{
    QStringList paths;
    for (const QString &type : knownTypes) {
        for (const QString &path : catalog.componentPaths(type)) {
            // Several types of a chain may list the same path, and children() adds the result of
            // each path it is given, so a repeated path would list its children twice.
            if (!paths.contains(path))
                paths.append(path);
        }
    }
    return paths;
}

// The reference returned is to the kept list itself, which the next call may change.
const TopLevelList &TopLevelWidgets::widgets(const std::optional<TopLevelList> &newWindows)
{
    // An absent list means that the new windows are not known and forces a full search; an empty
    // one means that there are none.
    if (!m_found || !newWindows) {
        m_widgets = currentTopLevels();
        m_found = true;
        return m_widgets;
    }
    // The kept list is returned as it is, so it may hold null entries or widgets that are no
    // longer windows. isReportedWindow() refuses both.
    if (newWindows->isEmpty())
        return m_widgets;
    QSet<const QWidget *> listed;
    const auto isTopLevel = [](const QWidget *widget) {
        // Desktop widgets are left out, as QApplication::topLevelWidgets() does, so that an
        // updated list holds the same kind of widgets as a fresh one.
        return widget && widget->isWindow() && widget->windowType() != Qt::Desktop;
    };
    // This pass also fills the set that the next loop checks against, so it has to run first.
    m_widgets.removeIf([&](const QPointer<QWidget> &widget) {
        if (!isTopLevel(widget) || listed.contains(widget))
            return true;
        listed.insert(widget);
        return false;
    });
    // A new window may be in the kept list already, for instance after it was hidden and shown
    // again as a window. With A and B kept, and B and C new, the result is A, B, C.
    for (const QPointer<QWidget> &widget : *newWindows) {
        if (isTopLevel(widget) && !listed.contains(widget)) {
            listed.insert(widget);
            m_widgets.append(widget);
        }
    }
    return m_widgets;
}

QList<ComponentRef> children(
    const ComponentRef &ref, const QStringList &paths, const TopLevelList &topLevels)
{
    // The helpers for the roles rely on this check: objectChain(), for one, dereferences the
    // object without looking.
    if (!ref.isValid())
        return {};
    QList<ComponentRef> result;
    for (const QString &path : paths)
        result.append(childrenForPath(ref, path, topLevels));
    return result;
}

// Works out the paths and lists the top-level widgets anew on each call. A read over many
// components does better with the other overload, which can share both.
QList<ComponentRef> children(const ComponentRef &ref, const TypesCatalog &catalog)
{
    if (!ref.isValid())
        return {};
    return children(
        ref, childPaths(catalog.knownTypes(typeChain(ref)), catalog), currentTopLevels());
}

ComponentRef componentAt(QWidget *widget, const QPoint &globalPosition)
{
    if (!widget)
        return {};
    QAction *action = nullptr;
    if (auto *menu = qobject_cast<QMenu *>(widget))
        action = menu->actionAt(menu->mapFromGlobal(globalPosition));
    else if (auto *bar = qobject_cast<QMenuBar *>(widget))
        action = bar->actionAt(bar->mapFromGlobal(globalPosition));
    // Built like the references that the itemArray path lists, with the menu as holder, so that
    // both name the same item. Between two items there is no action, and the menu itself is
    // reported further down.
    if (action)
        return ComponentRef { action, Role::MenuItem, 0, widget };
    // This must come before the walk below, which stops at the window of the open list and would
    // not reach the combo box.
    if (const ComponentRef item = popUpItemAt(widget, globalPosition); item.isValid())
        return item;

    QWidget *reported = widget;
    // The walk does not stop at the first view that hides its children, so the outermost one wins.
    // For the line edit of a spin box used as an editor in a table, it meets the spin box, then
    // the viewport, then the table, and the table is reported.
    for (QWidget *ancestor = widget; ancestor && !ancestor->isWindow();) {
        ancestor = ancestor->parentWidget();
        if (ancestor && hidesChildren(ancestor))
            reported = ancestor;
    }
    // A widget that is not a window has a parent, so the climb cannot run into null. From the
    // viewport of a scroll area it leads to the scroll area.
    while (!reported->isWindow() && isPlumbing(reported))
        reported = reported->parentWidget();
    // mainWindowViews() leaves this bar out, so a click on it has to mean the main window.
    if (auto *mainWindow = qobject_cast<QMainWindow *>(reported->parentWidget());
        mainWindow && !reported->isWindow() && isDockTabBar(reported, mainWindow))
        reported = mainWindow;
    // The bare surface of a main window means the window, while any other window, such as a
    // dialog, is answered as its root view.
    if (qobject_cast<QMainWindow *>(reported))
        return ComponentRef { reported, Role::Window, 0 };
    return ComponentRef { reported, Role::Object, 0 };
}

} // namespace companion::mapping
