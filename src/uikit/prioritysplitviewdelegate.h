#pragma once

#include "platform/entryconnections.h"

#include <QList>
#include <QObject>
#include <QPointer>

class PZPrioritySplitViewItem;
class QSplitter;

// Lays out the panes of a split view by their items: on every resize all growth goes to the
// pane of highest priority that is not collapsed, and shrinking takes from the lowest priority
// first, each pane down to its minimum; dragging a divider stops at the neighbours' minimum and
// maximum lengths. Item i belongs to pane i. The delegate keeps the split view weakly and
// watches its items while it lives: when it goes, so do its observations of them.
class PZPrioritySplitViewDelegate : public QObject
{
    Q_OBJECT

public:
    // The split view must not be null.
    explicit PZPrioritySplitViewDelegate(QSplitter *splitView, QObject *parent = nullptr);

    QSplitter *splitView() const { return m_splitView; }
    QList<PZPrioritySplitViewItem *> items() const;
    // The delegate does not own the items.
    void setItems(const QList<PZPrioritySplitViewItem *> &items);
    PZPrioritySplitViewItem *itemForViewIndex(int index) const;

    QList<PZPrioritySplitViewItem *> sortedItemsByAscendingPriority() const;
    QList<PZPrioritySplitViewItem *> sortedItemsByDescendingPriority() const;

    // Where divider i may go, given where the user drags it, in the split view's coordinates.
    qreal constrainMinCoordinate(qreal proposed, int dividerIndex) const;
    qreal constrainMaxCoordinate(qreal proposed, int dividerIndex) const;
    bool canCollapseSubview(int index) const;

    // The pane lengths for a split view of that length, from the current lengths (0 is a
    // collapsed pane); the lengths may together pass the end when the minimums do.
    QList<int> resizedLengths(const QList<int> &lengths, int total, int dividerThickness) const;
    void adjustSubviews();

private:
    void observe(PZPrioritySplitViewItem *item);

    QPointer<QSplitter> m_splitView;
    QList<QPointer<PZPrioritySplitViewItem>> m_items;
    platform::EntryConnections m_itemConnections;
    bool m_hasItems = false;
};
