/*
 * Walks the model below the parent with a stack of indexes instead of recursion, and stops at the
 * first collapsed row that has children.
 */
#include "support/testkit/outlineexpansion.h"

#include <QTreeView>

#include <vector>

namespace testkit {

bool allExpanded(const QTreeView *view, const QModelIndex &parent)
{
    const QAbstractItemModel *model = view->model();
    std::vector<QModelIndex> pending { parent };
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        const int rows = model->rowCount(index);
        // The invalid root index is no row that could be expanded, so only its children count.
        if (rows > 0 && index.isValid() && !view->isExpanded(index))
            return false;
        for (int row = 0; row < rows; ++row)
            pending.push_back(model->index(row, 0, index));
    }
    return true;
}

} // namespace testkit
