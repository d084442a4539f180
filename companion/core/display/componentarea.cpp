/*
 * Finds the widget and the rectangle within it where a component shows on screen. areaOf() sorts
 * by kind: actions go to actionArea(), pop-up parts to popUpArea(), and tabs, columns and plain
 * widgets are handled in place. An empty area means there is nothing to cover at the moment, as
 * with a closed menu or list.
 */
#include "companion/core/display/componentarea.h"

#include "companion/core/mapping/popuprows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace companion {

namespace {

// An action is covered where the menu, menu bar or tool bar that holds it shows it.
ComponentArea actionArea(QAction *action, const ComponentRef &ref)
{
    // One action can sit in several menus and bars, so the holder in the reference decides which
    // place is meant.
    QObject *holder = ref.holder;
    if (auto *menu = qobject_cast<QMenu *>(holder);
        menu && menu->isVisible() && ref.role == Role::MenuItem)
        return { menu, menu->actionGeometry(action) };
    if (auto *bar = qobject_cast<QMenuBar *>(holder); bar && ref.role == Role::MenuItem)
        return { bar, bar->actionGeometry(action) };
    if (auto *toolBar = qobject_cast<QToolBar *>(holder);
        toolBar && ref.role == Role::ToolbarItem) {
        if (QWidget *button = toolBar->widgetForAction(action))
            return { button, button->rect() };
    }
    return {};
}

// A pop-up's menu and its items are covered in its open list.
ComponentArea popUpArea(const ComponentRef &ref)
{
    auto *combo = qobject_cast<QComboBox *>(ref.object);
    if (!combo)
        return {};
    QAbstractItemView *list = combo->view();
    if (!list || !list->isVisible())
        return {};
    if (ref.role == Role::PopUpMenu)
        return { list, list->rect() };
    // Item rectangles are in viewport coordinates, so the viewport is returned and not the list
    // itself.
    return { list->viewport(), list->visualRect(popups::popUpRow(combo, ref.part)) };
}

} // namespace

ComponentArea areaOf(const ComponentRef &ref)
{
    if (auto *action = qobject_cast<QAction *>(ref.object))
        return actionArea(action, ref);
    if (ref.role == Role::PopUpMenu || ref.role == Role::PopUpItem)
        return popUpArea(ref);
    if (ref.role == Role::TabItem) {
        auto *tabs = qobject_cast<QTabWidget *>(ref.object);
        QWidget *page = tabs ? tabs->widget(ref.part) : nullptr;
        // Covers the page and not its tab, so a page that is not showing gives an empty area.
        return page && page->isVisible() ? ComponentArea { page, page->rect() } : ComponentArea {};
    }
    if (ref.role == Role::Column) {
        auto *view = qobject_cast<QAbstractItemView *>(ref.object);
        QHeaderView *header = qobject_cast<QTableView *>(view)
            ? static_cast<QTableView *>(view)->horizontalHeader()
            : qobject_cast<QTreeView *>(view) ? static_cast<QTreeView *>(view)->header()
                                              : nullptr;
        if (!header || !header->isVisible())
            return {};
        // The position allows for scrolling: a section starting at 100 in a header scrolled by 30
        // gives x = 70.
        return { header,
            QRect(header->sectionViewportPosition(ref.part), 0, header->sectionSize(ref.part),
                header->height()) };
    }
    // The remaining roles cover the whole widget; an object that is no widget has no area.
    QWidget *widget = ref.widget();
    return widget ? ComponentArea { widget, widget->rect() } : ComponentArea {};
}

} // namespace companion
