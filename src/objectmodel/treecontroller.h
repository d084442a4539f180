#pragma once

#include "objectmodel/controllerkeys.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/object.h"
#include "objectmodel/sortdescriptor.h"
#include "objectmodel/treenode.h"
#include "platform/passes.h"

#include <QPointer>
#include <QVarLengthArray>
#include <QVariantList>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A controller of a tree of objects: its content is the list of root objects, each object's
// children are its value at the children key path (none when its value at the leaf key path is
// true; an object that is its own ancestor shows no children again). It arranges them (in
// sort-descriptor order) as a tree of TreeNodes, follows changes of the content and of every
// object's children incrementally, keeping each node for as long as its object stays under the same
// parent, and keeps a selection of nodes by index path. A node reads its children the first time
// anyone asks for them, and only then starts following them: a view that shows a few rows of a
// large tree pays for those rows. Nodes nobody asked for yet are built ahead meanwhile, silently,
// in passes of a few milliseconds, one per turn of the event loop, so that a later question that
// reaches far (a filter opening every row) finds them ready.
//
// Structural changes are told, before and after, through the signals below, one parent and one
// run of rows at a time, so that an item model can follow without resets (TreeItemModel).
// Between beginRearranging() and endRearranging() (they nest) they are told once instead, as
// one rearrangement of the whole tree: for a change that reaches far (a new filter), one pass
// over a view's saved positions costs less than one per run of rows. A rearrangement begun as a
// reset has the item models tell their views of a reset instead, which keeps nothing of the
// rows (expansion, selection): for a change after which the caller sets those up afresh, with
// no pass over saved positions at all. The nodes taken away meanwhile stay alive, detached from
// the tree, until the rearrangement has been told, and then go as other nodes taken away do.
// "content", "arrangedObjects", "selectionIndexPaths", "selectedObjects" and "selectedNodes"
// are observable with key-value observing; "selectionIndexPaths" is announced also when rows
// inserted, removed or moved before a selected node shift its path.
//
//     platform::TreeController controller;
//     controller.setChildrenKeyPath(QStringLiteral("filteredNodes"));
//     platform::bind(&controller, QStringLiteral("contentArray"), outline,
//                    QStringLiteral("selectedServer.interface.filteredTreeNodes"));
class TreeController : public Object, private KeyValueObserver
{
    Q_OBJECT
    Q_PROPERTY(QVariantList content READ content WRITE setContent)
    Q_PROPERTY(QObject *arrangedObjects READ arrangedObjects CONSTANT)
    Q_PROPERTY(QString childrenKeyPath READ childrenKeyPath WRITE setChildrenKeyPath)
    Q_PROPERTY(QString leafKeyPath READ leafKeyPath WRITE setLeafKeyPath)
    Q_PROPERTY(QVariantList selectedObjects READ selectedObjects NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList selectedNodes READ selectedNodesValue NOTIFY selectionChanged)
    Q_PROPERTY(bool avoidsEmptySelection READ avoidsEmptySelection WRITE setAvoidsEmptySelection)

public:
    struct Key : ControllerKeys
    {
        static constexpr QLatin1StringView selectionIndexPaths { "selectionIndexPaths" };
        static constexpr QLatin1StringView selectedNodes { "selectedNodes" };
    };

    explicit TreeController(QObject *parent = nullptr);
    ~TreeController() override;

    QString childrenKeyPath() const { return m_childrenKeyPath; }
    void setChildrenKeyPath(const QString &keyPath);
    QString leafKeyPath() const { return m_leafKeyPath; }
    void setLeafKeyPath(const QString &keyPath);
    SortDescriptors sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const SortDescriptors &descriptors);

    QVariantList content() const { return m_content; }
    void setContent(const QVariantList &content);
    // Reads every object's children again, for changes that were not announced.
    void rearrangeObjects();

    // Whether nodes nobody asked for yet are built ahead in the event loop's idle turns (the
    // default); without it a node is built only when asked for.
    bool buildsAhead() const { return m_buildsAhead; }
    void setBuildsAhead(bool buildsAhead);
    // Nodes are still waiting to be built ahead.
    bool isBuildingAhead() const
    {
        return m_buildAheadPasses.isScheduled() || !m_buildAhead.empty();
    }
    // At most this many nodes built per pass (0: as many as fit the pass's time).
    void setMaxNodesBuiltPerPass(qsizetype count) { m_buildAheadPasses.setMaxItemsPerPass(count); }
    // Nodes taken away (while rearranging: once the rearrangement has been told) stop being
    // followed and go over turns of the event loop, a few milliseconds' worth at a time after
    // the first few hundred; this bounds each turn's share as well (0: time alone). Some are
    // still to go.
    void setMaxNodesLetGoPerPass(qsizetype count) { m_letGoPasses.setMaxItemsPerPass(count); }
    bool isLettingGo() const { return !m_leaving.empty(); }
    // A child list that gains more new rows at once than a share (a few thousand; 0: the
    // default) gains them a share per turn of the event loop, in order; some are still to come.
    void setMaxNodesInsertedPerPass(qsizetype count)
    {
        m_maxNodesInsertedPerPass = std::max<qsizetype>(count, 0);
    }
    bool isInserting() const { return !m_arriving.empty(); }
    // Changes of child lists are followed as they come until a turn of the event loop has
    // followed a share of them (some tens of lists, then a few milliseconds' worth); the
    // later ones wait for passes in the next turns, each list once however often it changed,
    // read as it is then. This bounds the share further (0: the default); some are waiting.
    void setMaxListsFollowedPerTurn(qsizetype count);
    bool isFollowing() const { return !m_following.empty(); }
    // Lists changed in order only wait for passes that rearrange them, a share per turn.
    bool isReordering() const { return !m_reordering.empty(); }

    // While rearranging, structural changes are announced once, at the end, as a rearrangement
    // (the outermost beginning tells which kind). Ending answers whether one was announced:
    // nothing is when no row came, went or moved.
    enum class Rearrangement { KeepingRows, Reset };
    void beginRearranging(Rearrangement kind = Rearrangement::KeepingRows);
    bool endRearranging();
    // Whether the rearrangement under way is told as a reset.
    bool isResetting() const { return m_rearrangingDepth > 0 && m_resetting; }
    // Whether the node is in the arranged tree (not taken away while rearranging).
    bool isInTree(const TreeNode *node) const;

    // The root node, whose children are the arranged root objects.
    TreeNode *arrangedObjects() const { return m_root.get(); }

    QList<IndexPath> selectionIndexPaths() const;
    // Selects the nodes at the index paths; paths that lead nowhere are ignored.
    void setSelectionIndexPaths(const QList<IndexPath> &indexPaths);
    QList<TreeNode *> selectedNodes() const;
    QVariantList selectedObjects() const;
    bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids) { m_avoidsEmptySelection = avoids; }

    // Writes the object into the children of the parent at the index path's parent path (the
    // content for a root), at its last row.
    void insertObject(const QVariant &object, const IndexPath &indexPath);
    void removeObjectAtIndexPath(const IndexPath &indexPath);

    // The first node in display order (depth first, a parent before its children) whose
    // represented object equals the object; nodes that represent nothing are passed over, their
    // children are still searched.
    TreeNode *treeNodeForObject(const QVariant &object) const;
    static TreeNode *treeNodeForObject(const QVariant &object, const QList<TreeNode *> &nodes);
    // Empty when no node represents the object.
    IndexPath indexPathOfObject(const QVariant &object) const;

    bool readKey(const QString &key, QVariant &value) const override;
    bool writeKey(const QString &key, const QVariant &value) override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;

Q_SIGNALS:
    void nodesAboutToBeInserted(platform::TreeNode *parent, qsizetype first, qsizetype last);
    void nodesInserted(platform::TreeNode *parent, qsizetype first, qsizetype last);
    void nodesAboutToBeRemoved(platform::TreeNode *parent, qsizetype first, qsizetype last);
    void nodesRemoved(platform::TreeNode *parent, qsizetype first, qsizetype last);
    void nodeAboutToBeMoved(platform::TreeNode *parent, qsizetype from, qsizetype to);
    void nodeMoved(platform::TreeNode *parent, qsizetype from, qsizetype to);
    // Told before the first structural change of a rearrangement, and after its last.
    void nodesAboutToBeRearranged();
    void nodesRearranged();
    void selectionChanged();

private:
    friend class TreeNode;

    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;

    QVariantList childObjects(const TreeNode *node) const;
    QVariantList arranged(QVariantList objects) const;
    static bool repeatsAncestor(const TreeNode *parent, const QVariant &object);
    std::unique_ptr<TreeNode> makeNode(const QVariant &object, TreeNode *parent);
    void build(TreeNode *node);
    void watch(TreeNode *node);
    void unwatch(TreeNode *node);
    void sync(TreeNode *node, const QVariantList &objects, bool mayWait = false);
    qsizetype movesNeeded(const TreeNode *node, const QVariantList &objects, qsizetype bound) const;
    void arrangeRows(TreeNode *node, const QVariantList &objects);
    void reorderLater(TreeNode *node);
    // A pass of each kind of work; each answers whether work is left.
    bool reorderPass(TimedPass &pass);
    QVariantList firstArrivals(TreeNode *node, const QVariantList &objects);
    bool arrivalPass();
    // Starts counting what this turn of the event loop follows and moves, once per turn.
    void openFollowTurn();
    // Whether this turn of the event loop may follow one more changed list.
    bool mayFollowNow();
    void followLater(TreeNode *node);
    bool followPass();
    void follow(TreeNode *node);
    bool syncInOrder(TreeNode *node, const QVariantList &objects);
    void syncRemovals(TreeNode *node, const QVariantList &objects);
    // One flag per row, on the stack for short lists.
    using Flags = QVarLengthArray<bool, 32>;
    void removeRows(TreeNode *node, const Flags &kept);
    void syncInsertionsAndMoves(TreeNode *node, const QVariantList &objects);
    void insertRows(TreeNode *node, const QVariantList &objects, qsizetype first, qsizetype last);
    void rebuild();
    // Queues a node with unbuilt children, and schedules a pass when none is pending.
    void buildAheadBelow(TreeNode *node);
    bool buildAheadPass(TimedPass &pass);
    // Whether row changes are announced one run at a time (false while rearranging); announces
    // the rearrangement before its first change.
    bool announcesRows();
    void retire(std::vector<std::unique_ptr<TreeNode>> nodes);
    void unwatchRetired();
    // Nodes taken away outside a rearrangement stop being followed and go a few milliseconds'
    // worth at a time: a large branch (a whole tree that leaves) would hold the main thread.
    void letGo(std::vector<std::unique_ptr<TreeNode>> nodes);
    // The same, with no more than the first few hundred in the caller's turn.
    void letGoMostLater(std::vector<std::unique_ptr<TreeNode>> nodes);
    bool letGoPass(TimedPass &pass);
    void letGoOfAll();
    void changeSelection(const QList<TreeNode *> &nodes);
    void dropRemovedFromSelection();
    QVariantList selectedNodesValue() const;

    QVariantList m_content;
    QString m_childrenKeyPath;
    QString m_leafKeyPath;
    SortDescriptors m_sortDescriptors;
    std::unique_ptr<TreeNode> m_root;
    QList<QPointer<TreeNode>> m_selection;
    // The selection's index paths as observers last heard them; key-value coding reads these,
    // so an observer's old value is the one it was told.
    QList<IndexPath> m_announcedIndexPaths;
    bool m_avoidsEmptySelection = false;
    int m_rearrangingDepth = 0;
    bool m_resetting = false;
    bool m_rearrangementAnnounced = false;
    // A child list changed while rearranging: observers of the arranged objects hear of it once,
    // at the end.
    bool m_arrangedChanging = false;
    // The nodes taken away while rearranging.
    std::vector<std::unique_ptr<TreeNode>> m_retired;
    // The nodes taken away otherwise, out of the tree but maybe still followed, the next to go
    // last; a node's children join them when it goes.
    std::vector<std::unique_ptr<TreeNode>> m_leaving;
    Passes m_letGoPasses;
    bool m_buildsAhead = true;
    qsizetype m_maxNodesInsertedPerPass = 0;
    // Nodes with new rows still to come.
    std::vector<QPointer<TreeNode>> m_arriving;
    Passes m_arrivalPasses;
    // The lists this turn of the event loop follows, counted and timed from the turn's first
    // (none while no turn is open); the nodes whose changed lists wait for a pass, the first to
    // follow first.
    qsizetype m_maxListsFollowedPerTurn = 0;
    std::optional<TimedPass> m_followTurn;
    std::vector<QPointer<TreeNode>> m_following;
    qsizetype m_followedFromQueue = 0;
    Passes m_followPasses;
    // Whether the last follow pass followed a list, so that the selection is told once the next
    // pass is queued.
    bool m_followedInPass = false;
    // The rows this turn moved one at a time and how long that took; the nodes whose reordered
    // lists wait for a pass.
    qsizetype m_movedThisTurn = 0;
    std::chrono::nanoseconds m_movingThisTurn { 0 };
    std::chrono::nanoseconds m_movingPerRow { 0 };
    std::vector<QPointer<TreeNode>> m_reordering;
    Passes m_reorderPasses;
    // Nodes whose children may be unbuilt, the next to look at last. Nodes may leave the tree
    // between passes: a guarded pointer tells the ones gone.
    std::vector<QPointer<TreeNode>> m_buildAhead;
    Passes m_buildAheadPasses;
    // The next pass of building ahead is to let a turn go by first.
    bool m_buildAheadWaits = false;
};

} // namespace platform
