#include "connection/selectionintree.h"

#include "connection/interfacecomponent.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <vector>

namespace {

using NodeSet = QSet<const PZInterfaceTreeNode *>;

// Lists of at most this many nodes are searched rather than made a table.
constexpr qsizetype shortList = 8;

// Whether nodes are in the tree: each node is looked for in its parent's list, up to the roots.
// Each list is made a table once, and each node answered once, so that many nodes under one
// parent, or under one chain of ancestors, cost their number.
class AttachedNodes
{
public:
    explicit AttachedNodes(const PZInterfaceTreeNodeList &roots)
        : m_roots(roots)
    { }

    bool contains(const PZInterfaceTreeNode *node)
    {
        // The nodes passed on the way up get the answer found for the last.
        std::vector<const PZInterfaceTreeNode *> passed;
        bool attached = false;
        for (;;) {
            const auto answered = m_answers.constFind(node);
            if (answered != m_answers.cend()) {
                attached = *answered;
                break;
            }
            passed.push_back(node);
            const PZInterfaceTreeNode *parent = node->parentNode();
            if (!isEntryOf(parent, node))
                break;
            if (!parent) {
                attached = true;
                break;
            }
            node = parent;
        }
        for (const PZInterfaceTreeNode *entry : passed)
            m_answers.insert(entry, attached);
        return attached;
    }

private:
    // A short list is read as it is: a table for each link of long chains would cost more than
    // the look-ups it saves.
    bool isEntryOf(const PZInterfaceTreeNode *parent, const PZInterfaceTreeNode *node)
    {
        const PZInterfaceTreeNodeList nodes = parent ? parent->childNodes() : m_roots;
        if (nodes.size() <= shortList) {
            return std::any_of(nodes.cbegin(), nodes.cend(),
                [node](const PZInterfaceTreeNodePtr &entry) { return entry.get() == node; });
        }
        return entriesOf(parent).contains(node);
    }

    // The entries of the parent's list (of the roots for none).
    const NodeSet &entriesOf(const PZInterfaceTreeNode *parent)
    {
        auto found = m_entries.find(parent);
        if (found != m_entries.end())
            return *found;
        const PZInterfaceTreeNodeList nodes = parent ? parent->childNodes() : m_roots;
        NodeSet entries;
        entries.reserve(nodes.size());
        for (const PZInterfaceTreeNodePtr &entry : nodes)
            entries.insert(entry.get());
        return *m_entries.insert(parent, std::move(entries));
    }

    const PZInterfaceTreeNodeList &m_roots;
    QHash<const PZInterfaceTreeNode *, NodeSet> m_entries;
    QHash<const PZInterfaceTreeNode *, bool> m_answers;
};

// The first node of each component, in display order (depth first, a parent before its
// children), found in one walk of the tree that ends once every component has its node. The
// walk keeps its own stack: trees come from other programs.
QHash<const PZInterfaceComponent *, PZInterfaceTreeNode *> firstNodesOf(
    QHash<const PZInterfaceComponent *, PZInterfaceTreeNode *> components,
    const PZInterfaceTreeNodeList &roots)
{
    qsizetype missing = components.size();
    std::vector<PZInterfaceTreeNode *> pending;
    for (auto root = roots.crbegin(); root != roots.crend(); ++root)
        pending.push_back(root->get());
    while (!pending.empty() && missing > 0) {
        PZInterfaceTreeNode *node = pending.back();
        pending.pop_back();
        const auto wanted = components.find(node->component().get());
        if (wanted != components.end() && !*wanted) {
            *wanted = node;
            --missing;
        }
        const PZInterfaceTreeNodeList children = node->childNodes();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.push_back(child->get());
    }
    return components;
}

} // namespace

PZInterfaceTreeNodeList PZSelectionInTree(
    const PZInterfaceTreeNodeList &selected, const PZInterfaceTreeNodeList &roots)
{
    AttachedNodes attached(roots);
    std::vector<bool> stays(size_t(selected.size()));
    QHash<const PZInterfaceComponent *, PZInterfaceTreeNode *> moved;
    for (qsizetype at = 0; at < selected.size(); ++at) {
        stays[size_t(at)] = attached.contains(selected.at(at).get());
        if (!stays[size_t(at)])
            moved.insert(selected.at(at)->component().get(), nullptr);
    }
    if (!moved.isEmpty())
        moved = firstNodesOf(std::move(moved), roots);
    PZInterfaceTreeNodeList kept;
    kept.reserve(selected.size());
    NodeSet taken;
    taken.reserve(selected.size());
    for (qsizetype at = 0; at < selected.size(); ++at) {
        const PZInterfaceTreeNodePtr &node = selected.at(at);
        PZInterfaceTreeNode *inTree
            = stays[size_t(at)] ? node.get() : moved.value(node->component().get());
        if (!inTree || taken.contains(inTree))
            continue;
        taken.insert(inTree);
        kept.append(inTree->shared_from_this());
    }
    return kept;
}
