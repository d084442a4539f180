#include "companion/core/keys/layoutplacement.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QWidget>

namespace companion::placement {

namespace {

// Nested layouts are few levels deep; the bound only keeps a strange host from recursing far.
constexpr int maxLayoutDepth = 32;

bool layoutHolds(const QLayout *layout, const QWidget *widget, int depth)
{
    if (!layout || depth > maxLayoutDepth)
        return false;
    for (int i = 0, count = layout->count(); i < count; ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item)
            continue;
        if (item->widget() == widget)
            return true;
        if (layoutHolds(item->layout(), widget, depth + 1))
            return true;
    }
    return false;
}

} // namespace

QScrollArea *scrollAreaShowing(const QWidget *widget)
{
    // The content's parent is the scroll area's viewport.
    const QWidget *viewport = widget->parentWidget();
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == widget ? area : nullptr;
}

bool isPlacedByLayout(const ComponentRef &ref)
{
    if (ref.role != Role::Object)
        return false;
    QWidget *widget = ref.widget();
    if (!widget || widget->isWindow())
        return false;
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    if (qobject_cast<QSplitter *>(parent))
        return true;
    // A scroll area places its viewport beside the scroll bars, undoing any other frame.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(parent);
        area && area->viewport() == widget)
        return true;
    if (const QScrollArea *scrollArea = scrollAreaShowing(widget))
        return scrollArea->widgetResizable();
    return layoutHolds(parent->layout(), widget, 0);
}

} // namespace companion::placement
