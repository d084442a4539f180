#pragma once

#include "objectmodel/itemmodelcolumn.h"
#include "objectmodel/keyvalueobserving.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QSet>

#include <functional>

namespace platform {

class TreeController;
class TreeNode;

// An item model over a tree controller's arranged nodes, for a QTreeView (or, over a tree
// without children, a QListView). Rows are nodes; each column shows a key path of the node's
// represented object and follows its changes from the first time the row's data is read: a
// row nobody has read (one the view never showed) has no change to announce, and costs
// nothing to observe when it comes and goes. The model follows the controller incrementally:
// inserts, removes and moves are announced row by row as the controller makes them (a
// controller's rearrangement as one layout change), and no change resets the model but a
// rearrangement begun as a reset, so the view's expansion, selection and scroll position
// survive a refresh. The controller must outlive the model or be destroyed with it.
//
//     platform::TreeItemModel model(&controller, {{QStringLiteral("component.componentTitle")}});
//     outline->setModel(&model);
class TreeItemModel : public QAbstractItemModel, private KeyValueObserver
{
    Q_OBJECT

public:
    using Column = ItemModelColumn;

    TreeItemModel(
        TreeController *controller, const QList<Column> &columns, QObject *parent = nullptr);
    ~TreeItemModel() override;

    // Whether the object has children that the arranged tree leaves out (a filter hides them
    // all). A row without children is told never to have any (a view then keeps no open state
    // for it) unless this answers true: a row whose children a filter hides stays open or
    // closed as the user left it, for when they show again. Without it, every row without
    // children is told so.
    using HidesChildren = std::function<bool(const QVariant &object)>;
    void setHidesChildren(HidesChildren hidesChildren)
    {
        m_hidesChildren = std::move(hidesChildren);
    }

    TreeNode *nodeForIndex(const QModelIndex &index) const;
    QModelIndex indexForNode(const TreeNode *node, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    // The same row in another column is the same node, found without its parent: a selection of
    // many rows asks this for each row's last column.
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A check state written by the user goes to the column's check-state key path.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;

    // Observes the row's key paths, once.
    void watch(const TreeNode *node) const;
    void unwatchRows(TreeNode *parent, qsizetype first, qsizetype last);
    void finishRearrangement();

    QPointer<TreeController> m_controller;
    TreeNode *m_root;
    QList<Column> m_columns;
    QStringList m_observedKeyPaths;
    HidesChildren m_hidesChildren;
    // The rows whose data has been read, and so are observed.
    mutable QSet<const TreeNode *> m_watched;
    bool m_removingRows = false;
    // The saved positions while the controller rearranges; none while it resets.
    QModelIndexList m_rearrangedIndexes;
    bool m_resetting = false;
};

} // namespace platform
