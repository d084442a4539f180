/*
 * Turns a controller's tree of nodes into Qt model indexes, each carrying its node's pointer, so a
 * position leads straight back to its node. The controller's before and after signals are
 * translated into the matching begin and end calls, and a pair must not be split. Reading a row's
 * data starts observing its object; a later change arrives at observeValue with the node as
 * context and goes out as dataChanged. The set of watched nodes ties both halves together: a node
 * has to leave it, and its observers with it, before the node is destroyed.
 */
#include "objectmodel/treeitemmodel.h"

#include "objectmodel/treecontroller.h"
#include "platform/connectentry.h"
#include "platform/value.h"

namespace platform {

TreeItemModel::TreeItemModel(
    TreeController *controller, const QList<Column> &columns, QObject *parent)
    : QAbstractItemModel(parent)
    , m_controller(controller)
    , m_root(controller->arrangedObjects())
    , m_columns(columns)
{
    // Whether a row is checkable is taken to last as long as its object.
    for (const Column &column : columns) {
        // Key paths are gathered once each and without empty ones, so two columns showing the same
        // path cost one observer per row.
        for (const QString &keyPath :
            { column.keyPath, column.decorationKeyPath, column.checkStateKeyPath }) {
            if (!keyPath.isEmpty() && !m_observedKeyPaths.contains(keyPath))
                m_observedKeyPaths.append(keyPath);
        }
    }
    connectEntry("TreeItemModel", controller, &TreeController::nodesAboutToBeInserted, this,
        [this](TreeNode *node, qsizetype first, qsizetype last) {
            beginInsertRows(indexForNode(node), int(first), int(last));
        });
    connectEntry("TreeItemModel", controller, &TreeController::nodesInserted, this,
        [this] { endInsertRows(); });
    connectEntry("TreeItemModel", controller, &TreeController::nodesAboutToBeRemoved, this,
        [this](TreeNode *node, qsizetype first, qsizetype last) {
            // Runs before the rows go, while the parent can still hand out its children by row.
            // The flag is set before beginRemoveRows because views react inside that call and may
            // read data.
            unwatchRows(node, first, last);
            m_removingRows = true;
            beginRemoveRows(indexForNode(node), int(first), int(last));
        });
    connectEntry("TreeItemModel", controller, &TreeController::nodesRemoved, this, [this] {
        endRemoveRows();
        // Cleared only after endRemoveRows, so rows read while views handle the removal are not
        // watched until they are read again.
        m_removingRows = false;
    });
    connectEntry("TreeItemModel", controller, &TreeController::nodeAboutToBeMoved, this,
        [this](TreeNode *node, qsizetype from, qsizetype to) {
            const QModelIndex parentIndex = indexForNode(node);
            // Qt counts the destination before the move: moving down lands after `to`.
            const int destination = int(to > from ? to + 1 : to);
            // Moving row 1 to row 3 passes destination 4, and moving row 3 to row 1 passes 1.
            beginMoveRows(parentIndex, int(from), int(from), parentIndex, destination);
        });
    connectEntry(
        "TreeItemModel", controller, &TreeController::nodeMoved, this, [this] { endMoveRows(); });
    connectEntry(
        "TreeItemModel", controller, &TreeController::nodesAboutToBeRearranged, this, [this] {
            // Remembered for finishRearrangement, which has to close with the signal that matches
            // the one sent here.
            m_resetting = m_controller->isResetting();
            if (m_resetting) {
                beginResetModel();
                return;
            }
            Q_EMIT layoutAboutToBeChanged();
            // Taken after the signal, since views may save further positions in answer to it and
            // those must be moved too.
            m_rearrangedIndexes = persistentIndexList();
        });
    connectEntry("TreeItemModel", controller, &TreeController::nodesRearranged, this,
        &TreeItemModel::finishRearrangement);
    // The nodes are gone by now: nothing may reach them through an observation.
    connectEntry("TreeItemModel", controller, &QObject::destroyed, this, [this] {
        removeAllObservations();
        m_watched.clear();
        beginResetModel();
        // With no root, rowCount answers 0 and observeValue returns early.
        m_root = nullptr;
        endResetModel();
    });
}

TreeItemModel::~TreeItemModel()
{
    // Observations end while the model is still whole enough to receive them.
    removeAllObservations();
}

void TreeItemModel::watch(const TreeNode *node) const
{
    // Rows read while rows leave (views look at their neighbours then) are not taken for shown:
    // a leaving row watched again would be announced after it is gone.
    if (m_removingRows || m_watched.contains(node))
        return;
    // Recorded before the object is looked at, so a node that represents no QObject is also
    // examined only once.
    m_watched.insert(node);
    QObject *object = objectValue(node->representedObject());
    if (!object)
        return;
    auto *observer = const_cast<TreeItemModel *>(this);
    for (const QString &keyPath : m_observedKeyPaths)
        addObserver(object, observer, keyPath, 0, const_cast<TreeNode *>(node));
}

// The rows leaving are found by a walk down from them, or, once that walk has gone as far as
// looking up the ancestors of every row watched (a large branch holds few rows shown, as a
// whole tree that leaves), by that look-up.
void TreeItemModel::unwatchRows(TreeNode *parent, qsizetype first, qsizetype last)
{
    if (m_watched.isEmpty())
        return;
    // With 3 rows watched the walk may visit 32 * 4 = 128 nodes; if some are still pending after
    // that, the look-up from the watched rows takes over.
    const qsizetype walkBound = 32 * (m_watched.size() + 1);
    qsizetype walked = 0;
    std::vector<const TreeNode *> leaving;
    std::vector<TreeNode *> pending;
    for (qsizetype row = first; row <= last; ++row)
        pending.push_back(parent->childAt(row));
    while (!pending.empty() && ++walked <= walkBound) {
        TreeNode *current = pending.back();
        pending.pop_back();
        if (m_watched.contains(current))
            leaving.push_back(current);
        // Rows below a node whose children were never read were never read either.
        if (!current->hasBuiltChildren())
            continue;
        // Reached for built nodes only, so counting here does not make a leaving node read its
        // children.
        for (qsizetype row = 0; row < current->childCount(); ++row)
            pending.push_back(current->childAt(row));
    }
    if (!pending.empty()) {
        // The look-up finds every leaving row by itself; keeping the walk's finds would list nodes
        // twice and remove their observers twice.
        leaving.clear();
        for (const TreeNode *node : std::as_const(m_watched)) {
            const TreeNode *top = node;
            // Climbs to the ancestor directly under the parent, or to null when the node lies
            // elsewhere. For leaving rows 2 to 4, a node whose top ancestor is at row 3 leaves and
            // one under row 5 stays.
            while (top && top->parentNode() != parent)
                top = top->parentNode();
            if (top && top->row() >= first && top->row() <= last)
                leaving.push_back(node);
        }
    }
    // Done from a separate list because removing from the set while iterating over it would
    // invalidate the iteration.
    for (const TreeNode *node : leaving) {
        m_watched.remove(node);
        if (QObject *object = objectValue(node->representedObject())) {
            for (const QString &keyPath : std::as_const(m_observedKeyPaths))
                removeObserver(object, this, keyPath, const_cast<TreeNode *>(node));
        }
    }
}

// Every saved position moves to its node's new row, or goes where its node left the tree (a
// reset drops them all); rows that left stop being observed.
void TreeItemModel::finishRearrangement()
{
    const QModelIndexList from = std::exchange(m_rearrangedIndexes, {});
    if (!m_resetting) {
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &index : from) {
            const TreeNode *node = nodeForIndex(index);
            // Both lists must stay the same length and order, so a node that left adds an invalid
            // index instead of being skipped; Qt then invalidates that saved position.
            to.append(node && m_controller->isInTree(node) ? indexForNode(node, index.column())
                                                           : QModelIndex());
        }
        changePersistentIndexList(from, to);
    }
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        const TreeNode *node = *it;
        if (m_controller->isInTree(node)) {
            ++it;
            continue;
        }
        // The node can still be read here, as the controller keeps detached nodes alive until the
        // rearrangement has been told.
        if (QObject *object = objectValue(node->representedObject())) {
            for (const QString &keyPath : std::as_const(m_observedKeyPaths))
                removeObserver(object, this, keyPath, const_cast<TreeNode *>(node));
        }
        it = m_watched.erase(it);
    }
    // Comes last, so views that read rows again in answer find the positions moved and the
    // departed nodes unwatched.
    if (std::exchange(m_resetting, false))
        endResetModel();
    else
        Q_EMIT layoutChanged();
}

void TreeItemModel::observeValue(const QString &, QObject *, const QVariantMap &, void *context)
{
    if (!m_root)
        return;
    const auto *node = static_cast<const TreeNode *>(context);
    // The whole row is announced, whichever key path changed, as one path may feed several
    // columns.
    Q_EMIT dataChanged(indexForNode(node, 0), indexForNode(node, int(m_columns.size()) - 1));
}

TreeNode *TreeItemModel::nodeForIndex(const QModelIndex &index) const
{
    // An invalid index stands for the root, so callers that need a real row check isValid first.
    if (!index.isValid() || index.model() != this)
        return m_root;
    return static_cast<TreeNode *>(index.internalPointer());
}

QModelIndex TreeItemModel::indexForNode(const TreeNode *node, int column) const
{
    // The root has no index of its own, which makes the parent of a top-level row the invalid
    // index Qt expects.
    if (!node || node == m_root || !node->parentNode())
        return QModelIndex();
    return createIndex(int(node->row()), column, const_cast<TreeNode *>(node));
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex &parent) const
{
    const TreeNode *parentNode = nodeForIndex(parent);
    if (!parentNode || column < 0 || column >= m_columns.size())
        return QModelIndex();
    TreeNode *child = parentNode->childAt(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeItemModel::parent(const QModelIndex &index) const
{
    const TreeNode *node = index.isValid() ? nodeForIndex(index) : nullptr;
    return node ? indexForNode(node->parentNode()) : QModelIndex();
}

QModelIndex TreeItemModel::sibling(int row, int column, const QModelIndex &index) const
{
    // Another row needs the parent, so the base class resolves it through parent() and index().
    if (!index.isValid() || index.model() != this || row != index.row())
        return QAbstractItemModel::sibling(row, column, index);
    if (column < 0 || column >= m_columns.size())
        return QModelIndex();
    return createIndex(row, column, index.internalPointer());
}

int TreeItemModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 carries children. The invalid index has column -1 and passes, giving the
    // number of root rows.
    if (parent.column() > 0)
        return 0;
    const TreeNode *node = nodeForIndex(parent);
    return node ? int(node->childCount()) : 0;
}

int TreeItemModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

bool TreeItemModel::hasChildren(const QModelIndex &parent) const
{
    // Counting is exact but makes a node that was never asked read its children.
    return rowCount(parent) > 0;
}

QVariant TreeItemModel::data(const QModelIndex &index, int role) const
{
    const TreeNode *node = index.isValid() ? nodeForIndex(index) : nullptr;
    if (!node || index.column() >= m_columns.size())
        return QVariant();
    // Any role counts as reading the row, even one the column has no answer for.
    watch(node);
    return m_columns.at(index.column()).data(node->representedObject(), role);
}

bool TreeItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const TreeNode *node = index.isValid() ? nodeForIndex(index) : nullptr;
    if (!node || role != Qt::CheckStateRole || index.column() >= m_columns.size())
        return false;
    // The value is Qt's number for the state: 0 unchecked, 1 partially checked, 2 checked. No
    // dataChanged is sent from here; it follows when the object announces the change of an
    // observed key path.
    return m_columns.at(index.column())
        .setCheckState(node->representedObject(), Qt::CheckState(value.toInt()));
}

Qt::ItemFlags TreeItemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    const TreeNode *node = index.isValid() ? nodeForIndex(index) : nullptr;
    if (!node || index.column() >= m_columns.size())
        return flags;
    // The callback is asked only for rows that show no children, and an unset callback counts as
    // answering false.
    if (node->childCount() == 0 && !(m_hidesChildren && m_hidesChildren(node->representedObject())))
        flags |= Qt::ItemNeverHasChildren;
    if (m_columns.at(index.column()).isCheckable(node->representedObject()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TreeItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).title;
}

} // namespace platform
