#include "app/outlineexpansion.h"

#include "app/outlinerows.h"
#include "connection/interface.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "platform/value.h"
#include "uikit/outlineview.h"

#include <QSet>

#include <algorithm>

PZOutlineExpansion::PZOutlineExpansion(const platform::TreeController *treeController,
    const platform::TreeItemModel *model, const PZOutlineRows *rows)
    : m_treeController(treeController)
    , m_model(model)
    , m_rows(rows)
{ }

PZOutlineExpansion::~PZOutlineExpansion()
{
    cancelOpening();
}

void PZOutlineExpansion::keepForTarget(const QObject *target)
{
    if (m_outlineView)
        m_expansionByServer[target] = expandedNodes();
}

void PZOutlineExpansion::forgetTargetsNotIn(const QVariantList &targets)
{
    for (auto entry = m_expansionByServer.begin(); entry != m_expansionByServer.end();) {
        const bool listed = std::any_of(targets.cbegin(), targets.cend(),
            [&](const QVariant &value) { return platform::objectValue(value) == entry->first; });
        entry = listed ? std::next(entry) : m_expansionByServer.erase(entry);
    }
}

void PZOutlineExpansion::showTarget(
    const QObject *target, const PZInterface *model, bool nameFilterOn)
{
    if (!m_outlineView || !model || model->treeNodes().isEmpty())
        return;
    finishOpeningRows();
    if (nameFilterOn) {
        expandRowsWithChildren();
        return;
    }
    const auto saved = m_expansionByServer.find(target);
    if (saved == m_expansionByServer.end()) {
        expandFirstTree(model, nameFilterOn);
        return;
    }
    m_outlineView->collapseAll();
    expandNodes(saved->second);
}

void PZOutlineExpansion::expandFirstTree(const PZInterface *model, bool nameFilterOn)
{
    if (!m_outlineView || !model)
        return;
    finishOpeningRows();
    if (nameFilterOn) {
        expandRowsWithChildren();
        return;
    }
    for (const PZInterfaceTreeNodePtr &root : model->treeNodes()) {
        const QModelIndex row = m_rows->indexOf(root.get());
        if (row.isValid())
            m_outlineView->expand(row);
    }
}

// A row that a refresh gives its first children shows them, and rows a refresh brings open
// down to their matches.
void PZOutlineExpansion::expandInsertedRows(
    platform::TreeNode *parent, qsizetype first, qsizetype last, bool nameFilterOn)
{
    // Rows about to open every row with children take these in.
    if (!m_outlineView || !nameFilterOn || !parent || (m_opening && m_opening->everyRow))
        return;
    QModelIndexList closed;
    if (parent != m_treeController->arrangedObjects() && parent->childCount() == last - first + 1)
        closed.append(m_model->indexForNode(parent));
    std::vector<const platform::TreeNode *> pending;
    for (qsizetype row = first; row <= last; ++row)
        pending.push_back(parent->childAt(row));
    while (!pending.empty()) {
        const platform::TreeNode *node = pending.back();
        pending.pop_back();
        if (node->childCount() == 0)
            continue;
        closed.append(m_model->indexForNode(node));
        for (qsizetype row = 0; row < node->childCount(); ++row)
            pending.push_back(node->childAt(row));
    }
    m_outlineView->expandRows(closed);
}

bool PZOutlineExpansion::filterWillChange(bool nameFilterOn)
{
    const bool restoring = m_expandedItems.has_value() && !nameFilterOn;
    if (!m_expandedItems && nameFilterOn)
        m_expandedItems = expandedNodes();
    return restoring;
}

// The rows open in a later turn: the view paints none of them before, not even for an update
// the reset itself asks for.
void PZOutlineExpansion::rowsWillReset()
{
    holdPaint();
}

void PZOutlineExpansion::filterDidChange(bool nameFilterOn, bool restoring, bool rowsReset)
{
    // A reset closed every row: they open in the next turn.
    if (rowsReset && restoring) {
        openLater({ false, std::exchange(m_expandedItems, std::nullopt).value_or(Nodes()) });
        return;
    }
    if (rowsReset && nameFilterOn) {
        openLater({ true, {} });
        return;
    }
    if (!m_opening)
        releasePaint();
    if (restoring) {
        // The rows the name filter opened close, and the kept ones open again.
        cancelOpening();
        if (m_outlineView)
            m_outlineView->collapseAll();
        const auto saved = std::exchange(m_expandedItems, std::nullopt);
        if (saved)
            expandNodes(*saved);
    }
    // Rows still to open every row with children need nothing more.
    if (nameFilterOn && !(m_opening && m_opening->everyRow))
        expandClosedRowsWithChildren();
}

void PZOutlineExpansion::openLater(Opening opening)
{
    if (!m_outlineView)
        return;
    m_opening = std::move(opening);
    holdPaint();
    if (m_openingTimer.isValid())
        return;
    m_openingTimer = platform::Timer::singleShot(
        0, [this] { finishOpeningRows(); }, m_outlineView.data());
}

void PZOutlineExpansion::finishOpeningRows()
{
    const std::optional<Opening> opening = std::exchange(m_opening, std::nullopt);
    dropOpeningTimer();
    if (opening && m_outlineView) {
        if (opening->everyRow)
            expandRowsWithChildren();
        else
            expandNodes(opening->nodes);
        m_outlineView->layoutRows();
    }
    releasePaint();
}

void PZOutlineExpansion::cancelOpening()
{
    m_opening.reset();
    dropOpeningTimer();
    releasePaint();
}

void PZOutlineExpansion::dropOpeningTimer()
{
    // Not from within its own work, which it would release.
    if (m_openingTimer.isValid())
        m_openingTimer.invalidate();
    m_openingTimer = {};
}

void PZOutlineExpansion::holdPaint()
{
    if (m_outlineView)
        m_outlineView->holdPaint();
}

void PZOutlineExpansion::releasePaint()
{
    if (m_outlineView)
        m_outlineView->releasePaint();
}

PZOutlineExpansion::Nodes PZOutlineExpansion::expandedNodes() const
{
    // The rows a reset closed that are still to open are the ones open.
    if (m_opening && !m_opening->everyRow)
        return m_opening->nodes;
    Nodes expanded;
    if (m_outlineView) {
        // Only the children of expanded rows are rows themselves.
        std::vector<QModelIndex> pending { QModelIndex() };
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            const int rows = m_model->rowCount(parent);
            for (int row = rows - 1; row >= 0; --row) {
                const QModelIndex index = m_model->index(row, 0, parent);
                if (m_outlineView->isExpanded(index))
                    pending.push_back(index);
            }
            if (PZInterfaceTreeNode *node = parent.isValid() ? m_rows->nodeAt(parent) : nullptr)
                expanded.push_back(node->weak_from_this());
        }
    }
    return expanded;
}

void PZOutlineExpansion::expandNodes(const Nodes &nodes)
{
    if (!m_outlineView)
        return;
    QSet<const QObject *> wanted;
    for (const std::weak_ptr<PZInterfaceTreeNode> &entry : nodes) {
        if (const PZInterfaceTreeNodePtr node = entry.lock())
            wanted.insert(node.get());
    }
    // A node keeps its parent for life, and the parent of a saved row was expanded, so it was
    // saved as well: the saved rows are found among the children of saved rows, and no other
    // part of the tree is read.
    QModelIndexList rows;
    std::vector<const platform::TreeNode *> pending { m_treeController->arrangedObjects() };
    while (!pending.empty() && !wanted.isEmpty()) {
        const platform::TreeNode *node = pending.back();
        pending.pop_back();
        for (qsizetype row = 0; row < node->childCount(); ++row) {
            const platform::TreeNode *child = node->childAt(row);
            if (!wanted.remove(platform::objectValue(child->representedObject())))
                continue;
            rows.append(m_model->indexForNode(child));
            pending.push_back(child);
        }
    }
    m_outlineView->expandRows(rows);
}

// Opens every row with children. The view does so as it lays out its rows, in the one pass
// over them: no walk of the rows ahead, and no look-up of whether each is open already.
void PZOutlineExpansion::expandRowsWithChildren()
{
    if (m_outlineView)
        m_outlineView->expandAll();
}

// Opens the rows with children that are not open yet, laying out the rows only when there are
// some: a keystroke that changes no row (most rows open already) costs a walk of the rows.
void PZOutlineExpansion::expandClosedRowsWithChildren()
{
    if (!m_outlineView)
        return;
    QModelIndexList closed;
    std::vector<const platform::TreeNode *> pending { m_treeController->arrangedObjects() };
    while (!pending.empty()) {
        const platform::TreeNode *node = pending.back();
        pending.pop_back();
        for (qsizetype row = 0; row < node->childCount(); ++row) {
            const platform::TreeNode *child = node->childAt(row);
            if (child->childCount() == 0)
                continue;
            const QModelIndex index = m_model->indexForNode(child);
            if (!m_outlineView->isExpanded(index))
                closed.append(index);
            pending.push_back(child);
        }
    }
    m_outlineView->expandRows(closed);
}
