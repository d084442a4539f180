/*
 * Divides the length of a splitter among its panes by the minimum length and priority of the item
 * paired with each pane. setItems() stores the items and observes them; that call and every later
 * change signal of an item lead to adjustSubviews(), which passes the current sizes through
 * resizedLengths() and writes the result back. The constrain methods answer separately how far a
 * divider may move, and they are where maximum lengths count. Items and splitter are held weakly,
 * so both are checked for null before use.
 */
#include "uikit/prioritysplitviewdelegate.h"

#include "platform/assertion.h"
#include "uikit/prioritysplitviewitem.h"

#include <QSplitter>

#include <algorithm>
#include <cmath>

PZPrioritySplitViewDelegate::PZPrioritySplitViewDelegate(QSplitter *splitView, QObject *parent)
    : QObject(parent)
{
    PZParameterAssertText(splitView, "splitView");
    m_splitView = splitView;
}

QList<PZPrioritySplitViewItem *> PZPrioritySplitViewDelegate::items() const
{
    QList<PZPrioritySplitViewItem *> items;
    for (const auto &item : m_items)
        items.append(item);
    return items;
}

void PZPrioritySplitViewDelegate::setItems(const QList<PZPrioritySplitViewItem *> &items)
{
    // m_hasItems lets the first call through even when the list is empty and so equals the initial
    // one.
    if (m_hasItems && items == this->items())
        return;
    // Items that stay in the list keep their connections; those that leave must be disconnected,
    // or their changes would still trigger a layout here.
    for (const auto &item : m_items) {
        if (item && !items.contains(item.data()))
            m_itemConnections.disconnect(item);
    }
    m_items.clear();
    for (PZPrioritySplitViewItem *item : items) {
        // Null entries are stored too, so that later items keep the index of their pane.
        m_items.append(item);
        observe(item);
    }
    m_hasItems = true;
    adjustSubviews();
}

void PZPrioritySplitViewDelegate::observe(PZPrioritySplitViewItem *item)
{
    if (!item)
        return;
    // An item listed again, or twice, is observed once.
    for (const auto changed :
        { &PZPrioritySplitViewItem::minLengthChanged, &PZPrioritySplitViewItem::maxLengthChanged,
            &PZPrioritySplitViewItem::priorityIndexChanged,
            &PZPrioritySplitViewItem::collapsibleChanged })
        m_itemConnections.connectOnce("PZPrioritySplitViewDelegate::itemChanged", item, changed,
            this, &PZPrioritySplitViewDelegate::adjustSubviews);
}

PZPrioritySplitViewItem *PZPrioritySplitViewDelegate::itemForViewIndex(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
}

QList<PZPrioritySplitViewItem *> PZPrioritySplitViewDelegate::sortedItemsByAscendingPriority() const
{
    // Indices are sorted rather than pointers, because position breaks ties. Priorities 5, 1, 5
    // give the order 1, 2, 0.
    QList<int> order;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i])
            order.append(i);
    }
    // Smaller priority first; between equals the later pane first.
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const uint pa = m_items[a]->priorityIndex();
        const uint pb = m_items[b]->priorityIndex();
        return pa != pb ? pa < pb : a > b;
    });
    QList<PZPrioritySplitViewItem *> sorted;
    for (int i : order)
        sorted.append(m_items[i]);
    return sorted;
}

QList<PZPrioritySplitViewItem *>
PZPrioritySplitViewDelegate::sortedItemsByDescendingPriority() const
{
    QList<PZPrioritySplitViewItem *> sorted = sortedItemsByAscendingPriority();
    // Reversing also flips the ties: between equal priorities the earlier pane now comes first.
    std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

namespace {

struct PaneExtent
{
    qreal start = 0;
    qreal end = 0;
};

PaneExtent extentOf(const QSplitter *splitter, int index)
{
    const QWidget *pane = splitter->widget(index);
    if (!pane)
        return {};
    const QRect frame = pane->geometry();
    if (splitter->orientation() == Qt::Horizontal)
        return { qreal(frame.left()), qreal(frame.left() + frame.width()) };
    return { qreal(frame.top()), qreal(frame.top() + frame.height()) };
}

} // namespace

qreal PZPrioritySplitViewDelegate::constrainMinCoordinate(qreal proposed, int dividerIndex) const
{
    const PZPrioritySplitViewItem *leading = itemForViewIndex(dividerIndex);
    const PZPrioritySplitViewItem *trailing = itemForViewIndex(dividerIndex + 1);
    if (!m_splitView || !leading || !trailing)
        return proposed;
    const qreal start = extentOf(m_splitView, dividerIndex).start;
    const qreal end = extentOf(m_splitView, dividerIndex + 1).end;
    // The divider must leave the leading pane its minimum and must not stretch the trailing pane
    // past its maximum. With both panes spanning 0 to 500, a leading minimum of 100 and a trailing
    // maximum of 350, the lowest position is 150.
    return std::max({ proposed, start + leading->minLength(), end - trailing->maxLength() });
}

qreal PZPrioritySplitViewDelegate::constrainMaxCoordinate(qreal proposed, int dividerIndex) const
{
    const PZPrioritySplitViewItem *leading = itemForViewIndex(dividerIndex);
    const PZPrioritySplitViewItem *trailing = itemForViewIndex(dividerIndex + 1);
    if (!m_splitView || !leading || !trailing)
        return proposed;
    const qreal start = extentOf(m_splitView, dividerIndex).start;
    const qreal end = extentOf(m_splitView, dividerIndex + 1).end;
    // The mirror case: over the same span, a leading maximum of 300 and a trailing minimum of 120
    // allow at most min(300, 380) = 300.
    return std::min({ proposed, start + leading->maxLength(), end - trailing->minLength() });
}

bool PZPrioritySplitViewDelegate::canCollapseSubview(int index) const
{
    const PZPrioritySplitViewItem *item = itemForViewIndex(index);
    return item && item->isCollapsible();
}

QList<int> PZPrioritySplitViewDelegate::resizedLengths(
    const QList<int> &lengths, int total, int dividerThickness) const
{
    QList<int> result = lengths;
    const int count = int(result.size());
    if (count == 0)
        return result;
    // A collapsed pane (length 0) keeps its length; every other pane is raised to its minimum.
    for (int i = 0; i < count; ++i) {
        const PZPrioritySplitViewItem *item = itemForViewIndex(i);
        if (item && result[i] > 0 && result[i] < item->minLength())
            result[i] = int(std::ceil(item->minLength()));
    }
    // free becomes the total minus the open panes and the handles between them. Each open pane is
    // charged one handle, and one is given back afterwards. Lengths 100, 200, 0 with handles of 5
    // in a total of 400 give -310 + 5 + 400 = 95.
    qreal free = 0;
    for (int i = 0; i < count; ++i) {
        if (result[i] > 0)
            free -= result[i] + dividerThickness;
    }
    if (free != 0)
        free += dividerThickness;
    free += total;

    // A shortage is taken from the lowest priority first, a surplus goes to the highest. Panes
    // without an item are counted in free but are not resized.
    const auto order
        = free < 0 ? sortedItemsByAscendingPriority() : sortedItemsByDescendingPriority();
    for (PZPrioritySplitViewItem *item : order) {
        const int index = int(items().indexOf(item));
        if (index >= count || result[index] == 0)
            continue;
        // A surplus is absorbed whole by the first open pane. A shortage of 80 meeting a pane of
        // 100 with minimum 60 takes 40 there and carries -40 on, so a next pane of 200 ends at
        // 160.
        if (free > 0 || result[index] + free >= item->minLength()) {
            result[index] += int(std::round(free));
            free = 0;
        } else {
            free += result[index] - item->minLength();
            result[index] = int(std::ceil(item->minLength()));
        }
    }
    return result;
}

void PZPrioritySplitViewDelegate::adjustSubviews()
{
    // The splitter may have been destroyed before the delegate, and an empty one has no sizes to
    // share out.
    if (!m_splitView || m_splitView->count() == 0)
        return;
    const bool horizontal = m_splitView->orientation() == Qt::Horizontal;
    const int total = horizontal ? m_splitView->width() : m_splitView->height();
    m_splitView->setSizes(resizedLengths(m_splitView->sizes(), total, m_splitView->handleWidth()));
}
