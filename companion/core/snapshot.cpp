/*
 * Turns a component reference into PNG bytes by grabbing what draws it on screen. png() turns away
 * an invalid reference, then pixmap() chooses how to grab by the object's class and the role.
 * Actions and columns are not widgets, so their picture is cut out of the menu, bar or header that
 * shows them. A null pixmap from any of these paths ends as empty data.
 */
#include "companion/core/snapshot.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace companion::snapshot {

namespace {

QPixmap columnPixmap(QAbstractItemView *view, int column)
{
    QHeaderView *header = nullptr;
    if (auto *table = qobject_cast<QTableView *>(view))
        header = table->horizontalHeader();
    else if (auto *tree = qobject_cast<QTreeView *>(view))
        header = tree->header();
    if (!header || header->isHidden() || header->isSectionHidden(column))
        return {};
    // The viewport position already allows for scrolling, so the rectangle matches what the header
    // draws now.
    return header->grab(QRect(
        header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height()));
}

// An action shows in an open menu or menu bar, or as a tool bar's button.
QPixmap actionPixmap(QAction *action, Role role)
{
    for (QObject *associated : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(associated); menu && role == Role::MenuItem) {
            // A closed menu does not end the search: the action may also sit in another menu that
            // is open.
            if (menu->isVisible())
                return menu->grab(menu->actionGeometry(action));
        } else if (auto *bar = qobject_cast<QMenuBar *>(associated);
                   bar && role == Role::MenuItem) {
            return bar->grab(bar->actionGeometry(action));
        } else if (auto *toolBar = qobject_cast<QToolBar *>(associated)) {
            if (QWidget *button = toolBar->widgetForAction(action);
                button && role == Role::ToolbarItem)
                return button->grab();
        }
    }
    return {};
}

QPixmap pixmap(const ComponentRef &ref)
{
    if (auto *action = qobject_cast<QAction *>(ref.object))
        return actionPixmap(action, ref.role);
    if (ref.role == Role::Column)
        return columnPixmap(qobject_cast<QAbstractItemView *>(ref.object), ref.part);
    if (ref.role == Role::TabItem) {
        auto *tabs = qobject_cast<QTabWidget *>(ref.object);
        QWidget *page = tabs ? tabs->widget(ref.part) : nullptr;
        // A tab item is pictured by its page, not by its tab; an index without a page gives a null
        // pixmap.
        return page ? page->grab() : QPixmap();
    }
    QWidget *widget = ref.widget();
    if (!widget)
        return {};
    if (auto *menu = qobject_cast<QMenu *>(widget); menu && !menu->isVisible())
        return {};
    return widget->grab();
}

} // namespace

QByteArray png(const ComponentRef &ref)
{
    if (!ref.isValid())
        return {};
    const QPixmap image = pixmap(ref);
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace companion::snapshot
