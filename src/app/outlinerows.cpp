#include "app/outlinerows.h"

#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "platform/value.h"

#include <QHash>

#include <vector>

namespace {

// Lists of at most this many rows are searched rather than made a table.
constexpr qsizetype shortList = 8;

} // namespace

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

// Each parent's rows are looked up in a table made once, and each node's row is found once, so
// that many nodes under one parent cost their number, not their number times their siblings,
// and many nodes down one chain their number, not their number times its depth.
QModelIndexList PZOutlineRows::indexesOf(const PZInterfaceTreeNodeList &nodes) const
{
    QModelIndexList indexes;
    indexes.reserve(nodes.size());
    QHash<const platform::TreeNode *, QHash<const QObject *, const platform::TreeNode *>> rows;
    const auto childOf = [&rows](const platform::TreeNode *parent, const QObject *object) {
        // A short list is read as it is: a table for each link of long chains would cost more
        // than the look-ups it saves.
        if (parent->childCount() <= shortList) {
            for (qsizetype child = 0; child < parent->childCount(); ++child) {
                if (platform::objectValue(parent->childAt(child)->representedObject()) == object)
                    return static_cast<const platform::TreeNode *>(parent->childAt(child));
            }
            return static_cast<const platform::TreeNode *>(nullptr);
        }
        auto table = rows.find(parent);
        if (table == rows.end()) {
            table = rows.insert(parent, {});
            for (qsizetype child = parent->childCount() - 1; child >= 0; --child)
                table->insert(platform::objectValue(parent->childAt(child)->representedObject()),
                    parent->childAt(child));
        }
        return table->value(object);
    };
    // The row of each node found so far (none for a node not shown).
    QHash<const PZInterfaceTreeNode *, const platform::TreeNode *> found;
    std::vector<const PZInterfaceTreeNode *> path;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        // Up to the first ancestor whose row is known, then down from it.
        path.clear();
        const platform::TreeNode *row = m_treeController->arrangedObjects();
        for (const PZInterfaceTreeNode *step = node.get(); step; step = step->parentNode()) {
            const auto known = found.constFind(step);
            if (known != found.cend()) {
                row = *known;
                break;
            }
            path.push_back(step);
        }
        for (auto step = path.crbegin(); step != path.crend(); ++step) {
            row = row ? childOf(row, *step) : nullptr;
            found.insert(*step, row);
        }
        const auto shown = node ? found.constFind(node.get()) : found.cend();
        indexes.append(
            shown != found.cend() && *shown ? m_model->indexForNode(*shown) : QModelIndex());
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
