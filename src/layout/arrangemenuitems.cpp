/*
 * Builds the arrange commands as menu items from one constant table and routes a triggered command
 * to its receiver. Each call creates a fresh set, in table order. A triggered item either goes to
 * the function given at creation or looks up the menu that holds it and sends its action from that
 * menu's parent widget. The action name stored on the item is what links the two halves.
 */
#include "layout/arrangemenuitems.h"

#include "layout/layouttable.h"
#include "objectmodel/itemaction.h"
#include "objectmodel/responder.h"
#include "platform/connectentry.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QtGlobal>

namespace PZArrangeMenu {
namespace {

// A command is indented under its group's title; a title has no action and stays disabled.
struct Item
{
    // Null for the plain separator. An entry with a title but no action is a section title, and
    // one with both is a command.
    const char *title;
    QLatin1StringView action;
};

// The order here is the order in the menu. Titles are only marked for translation and are looked
// up when the items are created.
constexpr Item items[] = {
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position in Canvas"), {} },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Center Horizontally"), CenterHorizontally },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Center Vertically"), CenterVertically },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Fill Canvas"), {} },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Fill Canvas Horizontally"), FillHorizontally },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Fill Canvas Vertically"), FillVertically },
    { nullptr, {} },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Align Vertically"), {} },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top Edges"), AlignTopEdges },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical Centers"), AlignVerticalCenters },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom Edges"), AlignBottomEdges },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Align Horizontally"), {} },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left Edges"), AlignLeftEdges },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal Centers"), AlignHorizontalCenters },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right Edges"), AlignRightEdges },
};

// The widget that shows the item's menu: the responder chain starts there.
QWidget *chainStart(const QAction *item)
{
    // An action can be held by several objects; the first menu that has a parent widget decides. A
    // menu without one gives no place to start from, so it is passed over.
    for (QObject *holder : item->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder); menu && menu->parentWidget())
            return menu->parentWidget();
    return nullptr;
}

void send(QAction *item)
{
    const QString action = platform::itemAction(item);
    QWidget *start = chainStart(item);
    // Validated again at the moment of sending, with the same start widget. With no start or a
    // refusal, nothing is sent.
    if (start && platform::validateAction(action, item, start))
        platform::sendAction(action, item, start);
}

} // namespace

QList<QAction *> createItems(QObject *parent, const std::function<void(QAction *)> &run)
{
    QList<QAction *> created;
    created.reserve(std::size(items));
    for (const Item &entry : items) {
        auto *item = new QAction(parent);
        // Catches both the bare separator and the section titles; they get no stored action and no
        // connection.
        if (!entry.title || entry.action.isEmpty()) {
            // A group's title is a section of the menu, never enabled.
            item->setSeparator(true);
            item->setEnabled(false);
            if (entry.title)
                item->setText(QCoreApplication::translate(PZLayoutTextContext, entry.title));
        } else {
            item->setText(QCoreApplication::translate(PZLayoutTextContext, entry.title));
            item->setObjectName(entry.action);
            platform::setItemAction(item, entry.action);
            // The function is captured by value, because the item can be triggered long after this
            // call has returned.
            platform::connectEntry("arrange command", item, &QAction::triggered, item, [item, run] {
                if (run)
                    run(item);
                else
                    send(item);
            });
        }
        created.append(item);
    }
    return created;
}

} // namespace PZArrangeMenu
