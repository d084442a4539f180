#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class TreeController;

// The position of a node in a tree: the row at each level from the top.
using IndexPath = QList<qsizetype>;

// One node of a tree controller's arranged tree: the object it represents, its parent and its
// child nodes in arranged order. Nodes are owned by their parent; the root, which represents
// nothing, by the controller. A node keeps its identity for as long as its object stays at
// the same place in the tree, so views keyed on nodes keep their state across refreshes.
// A controller's node reads its children the first time anyone asks for them (its count, a
// child, a descendant) and follows them from then on; before that it has none and follows
// nothing, so a tree costs what has been looked at. The controller builds the others ahead, a
// few at a time, while the event loop is idle.
class TreeNode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant representedObject READ representedObject CONSTANT)
    Q_PROPERTY(QObject *parentNode READ parentNode CONSTANT)
    Q_PROPERTY(bool leaf READ isLeaf CONSTANT)

public:
    explicit TreeNode(const QVariant &representedObject, TreeNode *parentNode = nullptr);
    ~TreeNode() override;

    const QVariant &representedObject() const { return m_representedObject; }
    TreeNode *parentNode() const { return m_parent; }
    bool isLeaf() const { return m_leaf; }

    qsizetype childCount() const
    {
        buildChildren();
        return qsizetype(m_children.size());
    }
    TreeNode *childAt(qsizetype row) const;
    QList<TreeNode *> childNodes() const;
    // Whether the children have been read (always, for a leaf and a node of no controller):
    // walks that must not read them (to stop following a subtree) look at built nodes only.
    bool hasBuiltChildren() const { return m_built; }
    // The row among the parent's children; 0 for the root.
    qsizetype row() const { return m_row; }
    // Empty for the root.
    IndexPath indexPath() const;
    // The descendant at the index path, or nullptr.
    TreeNode *descendantAt(const IndexPath &indexPath) const;

private:
    friend class TreeController;

    TreeNode(const QVariant &representedObject, TreeNode *parentNode, TreeController *controller);

    // Asking for children is a const question to callers; the answer is read from the
    // controller the first time.
    void buildChildren() const
    {
        if (!m_built)
            askControllerForChildren();
    }
    void askControllerForChildren() const;
    void insertChildren(qsizetype row, std::vector<std::unique_ptr<TreeNode>> nodes);
    std::vector<std::unique_ptr<TreeNode>> takeChildren(qsizetype row, qsizetype count);
    void moveChild(qsizetype from, qsizetype to);
    void renumberFrom(qsizetype row);

    void setRepresentedObject(const QVariant &object);
    // Whether the node may represent the object: its address when the node was given it, the
    // object possibly gone since; compared only, never dereferenced.
    bool mayRepresent(const QObject *object) const { return m_objectAddress == object; }

    QVariant m_representedObject;
    const QObject *m_objectAddress = nullptr;
    TreeNode *m_parent;
    qsizetype m_row = 0;
    bool m_leaf = false;
    // Whether m_children holds the children; false until the controller first builds them.
    bool m_built = true;
    // Whether the controller has a change of the children still to follow.
    bool m_followPending = false;
    // Whether its reordered children wait for the controller's pass of reorderings.
    bool m_reorderPending = false;
    // The controller that builds the children, or nullptr for a node built by hand.
    TreeController *m_controller = nullptr;
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

} // namespace platform
