#pragma once

#include <QModelIndexList>
#include <QTreeView>

// A tree view that opens many rows for the price of one layout: the rows it expands together
// are only noted, and it lays out its rows once afterwards instead of once for each row opened
// among rows already laid out.
class PZOutlineView : public QTreeView
{
public:
    using QTreeView::QTreeView;

    // Expands the rows, leaving the layout of the rows to layoutRows() or the next paint.
    void expandRows(const QModelIndexList &rows);
    // Lays out the rows now if a change left them to be laid out later.
    void layoutRows();
};
