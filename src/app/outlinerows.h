#pragma once

#include "connection/interfacetreenode.h"

#include <QModelIndex>
#include <QModelIndexList>

namespace platform {
class TreeController;
class TreeItemModel;
}

// The outline's rows of interface tree nodes, and the node of a row: the tree controller's
// arranged nodes hold the interface's nodes as their represented objects, and the item model
// gives their rows. Owned by the outline controller, beside the controller and model it reads.
class PZOutlineRows
{
public:
    PZOutlineRows(
        const platform::TreeController *treeController, const platform::TreeItemModel *model);

    // The row of a tree node; invalid when the filters hide it or there is no such row.
    QModelIndex indexOf(const PZInterfaceTreeNode *node) const;
    // The rows of the nodes, in the same order (an invalid index for a node not shown).
    QModelIndexList indexesOf(const PZInterfaceTreeNodeList &nodes) const;
    PZInterfaceTreeNode *nodeAt(const QModelIndex &index) const;

private:
    const platform::TreeController *m_treeController;
    const platform::TreeItemModel *m_model;
};
