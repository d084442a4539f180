#include "app/outlinerows.h"

#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "platform/value.h"

#include <QHash>

#include <vector>

PZOutlineRows::PZOutlineRows(
    const platform::TreeController *treeController, const platform::TreeItemModel *model)
    : m_treeController(treeController)
    , m_model(model)
{ }

// Down the node's ancestors, one level of rows at a time: a look-up costs the rows beside the
// path, not the whole tree.
QModelIndex PZOutlineRows::indexOf(const PZInterfaceTreeNode *node) const
{
    std::vector<const PZInterfaceTreeNode *> path;
    for (; node; node = node->parentNode())
        path.push_back(node);
    const platform::TreeNode *row = m_treeController->arrangedObjects();
    for (auto step = path.crbegin(); step != path.crend() && row; ++step) {
        const platform::TreeNode *parent = row;
        row = nullptr;
        for (qsizetype child = 0; child < parent->childCount(); ++child) {
            if (platform::objectValue(parent->childAt(child)->representedObject()) == *step) {
                row = parent->childAt(child);
                break;
            }
        }
    }
    return row && !path.empty() ? m_model->indexForNode(row) : QModelIndex();
}

// Each parent's rows are looked up in a table made once, so that many nodes under one parent
// cost their number, not their number times their siblings.
QModelIndexList PZOutlineRows::indexesOf(const PZInterfaceTreeNodeList &nodes) const
{
    QModelIndexList indexes;
    indexes.reserve(nodes.size());
    QHash<const platform::TreeNode *, QHash<const QObject *, const platform::TreeNode *>> rows;
    const auto childOf = [&rows](const platform::TreeNode *parent, const QObject *object) {
        auto table = rows.find(parent);
        if (table == rows.end()) {
            table = rows.insert(parent, {});
            for (qsizetype child = parent->childCount() - 1; child >= 0; --child)
                table->insert(platform::objectValue(parent->childAt(child)->representedObject()),
                    parent->childAt(child));
        }
        return table->value(object);
    };
    std::vector<const PZInterfaceTreeNode *> path;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        path.clear();
        for (const PZInterfaceTreeNode *step = node.get(); step; step = step->parentNode())
            path.push_back(step);
        const platform::TreeNode *row = m_treeController->arrangedObjects();
        for (auto step = path.crbegin(); step != path.crend() && row; ++step)
            row = childOf(row, *step);
        indexes.append(row && !path.empty() ? m_model->indexForNode(row) : QModelIndex());
    }
    return indexes;
}

PZInterfaceTreeNode *PZOutlineRows::nodeAt(const QModelIndex &index) const
{
    const platform::TreeNode *row = index.isValid() ? m_model->nodeForIndex(index) : nullptr;
    return row
        ? qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(row->representedObject()))
        : nullptr;
}
