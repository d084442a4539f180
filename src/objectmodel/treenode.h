#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

// The position of a node in a tree: the row at each level from the top.
using IndexPath = QList<qsizetype>;

// One node of a tree controller's arranged tree: the object it represents, its parent and its
// child nodes in arranged order. Nodes are owned by their parent; the root, which represents
// nothing, by the controller. A node keeps its identity for as long as its object stays at
// the same place in the tree, so views keyed on nodes keep their state across refreshes.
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

    qsizetype childCount() const { return qsizetype(m_children.size()); }
    TreeNode *childAt(qsizetype row) const;
    QList<TreeNode *> childNodes() const;
    // The row among the parent's children; 0 for the root.
    qsizetype row() const { return m_row; }
    // Empty for the root.
    IndexPath indexPath() const;
    // The descendant at the index path, or nullptr.
    TreeNode *descendantAt(const IndexPath &indexPath) const;

private:
    friend class TreeController;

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
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

} // namespace platform
