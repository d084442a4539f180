/*
 * Keeps a node's owned children and the row each one caches, asking the controller for the
 * children on demand. Readers go through childCount(), which triggers the build before m_children
 * is read; insertChildren, takeChildren and moveChild work on m_children directly and so start no
 * build. Each of those three renumbers the rows it shifts, since indexPath() relies on the cached
 * rows instead of searching the parent.
 */
#include "objectmodel/treenode.h"

#include "objectmodel/treecontroller.h"
#include "platform/value.h"

#include <algorithm>
#include <iterator>

namespace platform {

TreeNode::TreeNode(const QVariant &representedObject, TreeNode *parentNode)
    : m_representedObject(representedObject)
    , m_objectAddress(objectValue(representedObject))
    , m_parent(parentNode)
{ }

TreeNode::TreeNode(
    const QVariant &representedObject, TreeNode *parentNode, TreeController *controller)
    : TreeNode(representedObject, parentNode)
{
    m_controller = controller;
    // With a controller the node starts unbuilt, so the first question about its children reaches
    // build(); without one it counts as built and m_controller is not used.
    m_built = !controller;
}

void TreeNode::askControllerForChildren() const
{
    // Nodes are never made const: the cast only lets a const question fill the children in.
    m_controller->build(const_cast<TreeNode *>(this));
}

void TreeNode::setRepresentedObject(const QVariant &object)
{
    m_representedObject = object;
    m_objectAddress = objectValue(object);
}

TreeNode::~TreeNode() = default;

TreeNode *TreeNode::childAt(qsizetype row) const
{
    return row >= 0 && row < childCount() ? m_children[size_t(row)].get() : nullptr;
}

QList<TreeNode *> TreeNode::childNodes() const
{
    QList<TreeNode *> nodes;
    // childCount() also builds the children, so it must run before the loop.
    nodes.reserve(childCount());
    for (const auto &child : m_children)
        nodes.append(child.get());
    return nodes;
}

IndexPath TreeNode::indexPath() const
{
    IndexPath path;
    // The root has no parent and adds no row: the third child of the root's first child gives {0,
    // 2}.
    for (const TreeNode *node = this; node->m_parent; node = node->m_parent)
        path.prepend(node->m_row);
    return path;
}

TreeNode *TreeNode::descendantAt(const IndexPath &indexPath) const
{
    const TreeNode *node = this;
    for (const qsizetype row : indexPath) {
        node = node->childAt(row);
        if (!node)
            return nullptr;
    }
    return const_cast<TreeNode *>(node);
}

void TreeNode::insertChildren(qsizetype row, std::vector<std::unique_ptr<TreeNode>> nodes)
{
    for (auto &node : nodes)
        node->m_parent = this;
    // A node's first children (most nodes get theirs once) take the list as it is.
    if (m_children.empty())
        m_children = std::move(nodes);
    else
        m_children.insert(m_children.begin() + row, std::make_move_iterator(nodes.begin()),
            std::make_move_iterator(nodes.end()));
    renumberFrom(row);
}

std::vector<std::unique_ptr<TreeNode>> TreeNode::takeChildren(qsizetype row, qsizetype count)
{
    const auto first = m_children.begin() + row;
    std::vector<std::unique_ptr<TreeNode>> taken(
        std::make_move_iterator(first), std::make_move_iterator(first + count));
    // Moving out left null pointers in these slots; they must go before renumberFrom dereferences
    // the slots from row on.
    m_children.erase(first, first + count);
    renumberFrom(row);
    for (auto &node : taken)
        node->m_parent = nullptr;
    return taken;
}

// The target row counts after the removal: in A B C D, moving 0 to 2 gives B C A D.
void TreeNode::moveChild(qsizetype from, qsizetype to)
{
    auto node = std::move(m_children[size_t(from)]);
    m_children.erase(m_children.begin() + from);
    m_children.insert(m_children.begin() + to, std::move(node));
    renumberFrom(std::min(from, to));
}

void TreeNode::renumberFrom(qsizetype row)
{
    for (size_t index = size_t(row); index < m_children.size(); ++index)
        m_children[index]->m_row = qsizetype(index);
}

} // namespace platform
