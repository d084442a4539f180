#include "uikit/outlineview.h"

void PZOutlineView::expandRows(const QModelIndexList &rows)
{
    if (rows.isEmpty())
        return;
    // While a layout is pending, expanding a row only notes it.
    scheduleDelayedItemsLayout();
    for (const QModelIndex &row : rows)
        expand(row);
}

void PZOutlineView::layoutRows()
{
    executeDelayedItemsLayout();
}
