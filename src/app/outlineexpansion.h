#pragma once

#include "connection/interfacetreenode.h"
#include "platform/timer.h"

#include <QPointer>
#include <QVariantList>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class PZInterface;
class PZOutlineRows;
class PZOutlineView;

namespace platform {
class TreeController;
class TreeItemModel;
class TreeNode;
}

// Which rows of the outline are open. A target's first tree opens its roots a level; a name
// filter opens every row with children, and when it ends the rows open again as they were
// before it began; a target the user switches back to opens as it was left. Owned by the
// outline controller, which tells it when these moments come and whether a name filter is on.
//
// Rows a filter change reset open in the next turn of the event loop, not in the change's own:
// over a large tree laying out every open row costs as much as the filtering, and the window
// answers in between. The view paints nothing meanwhile (no closed rows show for a moment);
// another filter change meanwhile replaces what is to open.
class PZOutlineExpansion
{
public:
    PZOutlineExpansion(const platform::TreeController *treeController,
        const platform::TreeItemModel *model, const PZOutlineRows *rows);
    ~PZOutlineExpansion();
    PZOutlineExpansion(const PZOutlineExpansion &) = delete;
    PZOutlineExpansion &operator=(const PZOutlineExpansion &) = delete;

    void setOutlineView(PZOutlineView *view) { m_outlineView = view; }

    // Keeps the rows open now as the target's, for when it is shown again.
    void keepForTarget(const QObject *target);
    // Forgets what was kept for targets that are no longer among these.
    void forgetTargetsNotIn(const QVariantList &targets);
    // The expansion the target had when the user left it; a target shown for the first time
    // opens as its first tree does.
    void showTarget(const QObject *target, const PZInterface *model, bool nameFilterOn);
    // The roots of the first tree open a level (every row with children under a name filter).
    void expandFirstTree(const PZInterface *model, bool nameFilterOn);
    // Under a name filter rows that come open as soon as they have children.
    void expandInsertedRows(
        platform::TreeNode *parent, qsizetype first, qsizetype last, bool nameFilterOn);

    // Before the filters change: the rows open as a name filter begins are kept. Answers
    // whether the kept rows are to open again once the filters changed.
    bool filterWillChange(bool nameFilterOn);
    // The rows are about to be reset by the filters' change (told before the model tells the
    // view).
    void rowsWillReset();
    // After the filters changed (`rowsReset`: the view was told of a reset of the rows): when
    // asked, the rows the name filter opened close and the kept rows open again; under a name
    // filter every row with children opens.
    void filterDidChange(bool nameFilterOn, bool restoring, bool rowsReset);

    // A search opens every row with children; the rows open before it are kept meanwhile.
    bool isSearching() const { return m_expandedItems.has_value(); }
    // Rows a reset left closed are still to open in a later turn, and the view is not painted.
    bool isOpeningRows() const { return m_opening.has_value(); }
    // Opens them now, and has the view paint again.
    void finishOpeningRows();

private:
    using Nodes = std::vector<std::weak_ptr<PZInterfaceTreeNode>>;
    // What a reset left to open: every row with children, or the rows of these nodes.
    struct Opening
    {
        bool everyRow = false;
        Nodes nodes;
    };

    void openLater(Opening opening);
    // Forgets what was to open, and has the view paint again.
    void cancelOpening();
    void dropOpeningTimer();
    void holdPaint();
    void releasePaint();

    // The nodes whose rows are expanded, in row order.
    Nodes expandedNodes() const;
    void expandNodes(const Nodes &nodes);
    void expandRowsWithChildren();
    void expandClosedRowsWithChildren();

    const platform::TreeController *m_treeController;
    const platform::TreeItemModel *m_model;
    const PZOutlineRows *m_rows;
    QPointer<PZOutlineView> m_outlineView;
    // The nodes that were expanded when the name filter began, in row order; none while no
    // name filter is on.
    std::optional<Nodes> m_expandedItems;
    // The expansion of each listed target the user switched away from.
    std::unordered_map<const QObject *, Nodes> m_expansionByServer;
    std::optional<Opening> m_opening;
    platform::Timer m_openingTimer;
};
