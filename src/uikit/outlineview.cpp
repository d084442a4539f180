#include "uikit/outlineview.h"

#include "platform/connectentry.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

namespace {

// The longest a pass reads rows, well within a frame.
constexpr std::chrono::milliseconds passShare(8);

} // namespace

PZOutlineView::PZOutlineView(QWidget *parent)
    : QTreeView(parent)
    , m_expansionPasses(
          this, passShare, [this](platform::TimedPass &pass) { return expansionPass(pass); })
    , m_selectAllPasses(
          this, passShare, [this](platform::TimedPass &pass) { return selectAllPass(pass); })
{
    // A row of select all costs less than a reading of the clock.
    m_selectAllPasses.setClockStride(64);
    // A row the user closes meanwhile stays closed.
    platform::connectEntry(
        "PZOutlineView", this, &QTreeView::collapsed, this, &PZOutlineView::cancelExpansion);
}

void PZOutlineView::expandRows(const QModelIndexList &rows)
{
    if (rows.isEmpty())
        return;
    // While a layout is pending, expanding a row only notes it.
    scheduleDelayedItemsLayout();
    for (const QModelIndex &row : rows)
        expand(row);
}

void PZOutlineView::layoutRows()
{
    executeDelayedItemsLayout();
}

void PZOutlineView::holdPaint()
{
    if (std::exchange(m_holdingPaint, true))
        return;
    // A paint asked for before comes whatever the updates: it shows the rows as they are now.
    if (viewport()->isVisible())
        viewport()->repaint();
    setUpdatesEnabled(false);
}

void PZOutlineView::releasePaint()
{
    if (!std::exchange(m_holdingPaint, false))
        return;
    setUpdatesEnabled(true);
}

void PZOutlineView::setModel(QAbstractItemModel *model)
{
    cancelExpansion();
    cancelSelectAll();
    QTreeView::setModel(model);
}

// Qt's own select-all makes a range for each run of rows between two open rows and has the
// selection model widen each to whole rows, comparing it with every range widened before: over a
// large open tree that is minutes. Here each open parent's rows are one range across the columns,
// and the selection takes them as they are. Reading a hundred thousand open rows, and making a
// range for each parent, takes passes of its own.
void PZOutlineView::selectAll()
{
    cancelSelectAll();
    QAbstractItemModel *rows = model();
    QItemSelectionModel *selection = selectionModel();
    if (!rows || !selection || selectionMode() == SingleSelection || selectionMode() == NoSelection)
        return;
    // Rows that come, go or open meanwhile have the rows read again; another selection ends it.
    const char *const where = "PZOutlineView::selectAll";
    platform::EntryConnections &connections = m_selectAllConnections;
    for (const auto signal :
        { &QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved })
        connections.connectOnce(where, rows, signal, this, &PZOutlineView::restartSelectAll);
    connections.connectOnce(where, rows, &QAbstractItemModel::rowsAboutToBeMoved, this,
        &PZOutlineView::restartSelectAll);
    connections.connectOnce(where, rows, &QAbstractItemModel::modelAboutToBeReset, this,
        &PZOutlineView::restartSelectAll);
    connections.connectOnce(where, rows, &QAbstractItemModel::layoutAboutToBeChanged, this,
        &PZOutlineView::restartSelectAll);
    for (const auto signal : { &QTreeView::expanded, &QTreeView::collapsed })
        connections.connectOnce(where, this, signal, this, &PZOutlineView::restartSelectAll);
    connections.connectOnce(where, selection, &QItemSelectionModel::selectionChanged, this,
        &PZOutlineView::cancelSelectAll);
    m_selectingAll = true;
    startSelectAll();
    m_selectAllPasses.runPass();
}

void PZOutlineView::startSelectAll()
{
    m_selectAllRestarts = false;
    m_selectAllRanges.clear();
    m_selectAllFrames.clear();
    const QModelIndex root = rootIndex();
    m_selectAllFrames.push_back({ root, model()->rowCount(root), 0 });
}

void PZOutlineView::cancelSelectAll()
{
    if (m_applyingSelectAll.isLocked() || !m_selectingAll)
        return;
    m_selectingAll = false;
    m_selectAllFrames.clear();
    m_selectAllRanges.clear();
    m_selectAllPasses.cancel();
}

void PZOutlineView::restartSelectAll()
{
    if (m_selectingAll)
        m_selectAllRestarts = true;
}

bool PZOutlineView::selectAllPass(platform::TimedPass &pass)
{
    QAbstractItemModel *rows = model();
    QItemSelectionModel *selection = selectionModel();
    if (!m_selectingAll || !rows || !selection) {
        cancelSelectAll();
        return false;
    }
    if (waitsForArrivingRows()) {
        m_selectAllRestarts = true;
        return true;
    }
    if (m_selectAllRestarts)
        startSelectAll();
    while (!m_selectAllFrames.empty()) {
        if (!pass.next())
            return true;
        SelectAllFrame &frame = m_selectAllFrames.back();
        if (frame.nextRow == 0 && frame.rowCount > 0) {
            const int columns = rows->columnCount(frame.parent);
            if (columns > 0)
                m_selectAllRanges.append(QItemSelectionRange(rows->index(0, 0, frame.parent),
                    rows->index(frame.rowCount - 1, columns - 1, frame.parent)));
        }
        if (frame.nextRow >= frame.rowCount) {
            m_selectAllFrames.pop_back();
            continue;
        }
        const QModelIndex child = rows->index(frame.nextRow++, 0, frame.parent);
        if (isExpanded(child))
            m_selectAllFrames.push_back({ child, rows->rowCount(child), 0 });
    }
    const QItemSelection all = std::exchange(m_selectAllRanges, {});
    m_selectingAll = false;
    const platform::GuardLocker applying(m_applyingSelectAll);
    selection->select(all, QItemSelectionModel::ClearAndSelect);
    return false;
}

// Working out the region of every range of a large selection costs more than painting the rows
// shown.
void PZOutlineView::selectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    constexpr qsizetype manyRanges = 256;
    if (selected.size() + deselected.size() > manyRanges) {
        viewport()->update();
        return;
    }
    QTreeView::selectionChanged(selected, deselected);
}

void PZOutlineView::keyPressEvent(QKeyEvent *event)
{
    // Qt's own "*" opens the rows one by one, each laid out among the rows already open: a
    // large tree would block the window for minutes.
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        expandRecursivelyInPasses(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The rows below are read depth first, a pass at a time; reading a row's children may build
// them. Once every row is read, those with children are expanded at once and laid out once.
void PZOutlineView::expandRecursivelyInPasses(const QModelIndex &index)
{
    cancelExpansion();
    if (!model() || !index.isValid())
        return;
    const QModelIndex row = index.siblingAtColumn(0);
    m_expansionRoot = QPersistentModelIndex(row);
    m_expansionRestarts = false;
    m_expansion.push_back({ m_expansionRoot, 0 });
    if (!isExpanded(row))
        m_expandable.append(m_expansionRoot);
    m_expansionPasses.schedule();
}

void PZOutlineView::cancelExpansion()
{
    if (m_expansion.empty())
        return;
    m_expansion.clear();
    m_expandable.clear();
    m_expansionRoot = QPersistentModelIndex();
    m_expansionPasses.cancel();
}

bool PZOutlineView::expansionPass(platform::TimedPass &pass)
{
    QAbstractItemModel *rows = model();
    // Rows that come meanwhile may land among the rows read already: once all are in, the rows
    // are read from the start.
    if (rows && waitsForArrivingRows()) {
        m_expansionRestarts = true;
        return true;
    }
    if (std::exchange(m_expansionRestarts, false)) {
        m_expansion.clear();
        m_expandable.clear();
        if (m_expansionRoot.isValid()) {
            m_expansion.push_back({ m_expansionRoot, 0 });
            if (!isExpanded(m_expansionRoot))
                m_expandable.append(m_expansionRoot);
        }
    }
    while (!m_expansion.empty() && rows) {
        if (!pass.next())
            return true;
        Frame &frame = m_expansion.back();
        if (!frame.parent.isValid() || frame.nextRow >= rows->rowCount(frame.parent)) {
            m_expansion.pop_back();
            continue;
        }
        const QModelIndex child = rows->index(frame.nextRow++, 0, frame.parent);
        if (rows->rowCount(child) == 0)
            continue;
        if (!isExpanded(child))
            m_expandable.append(QPersistentModelIndex(child));
        m_expansion.push_back({ QPersistentModelIndex(child), 0 });
    }
    m_expansion.clear();
    m_expansionRoot = QPersistentModelIndex();
    const QList<QPersistentModelIndex> expandable = std::exchange(m_expandable, {});
    if (expandable.isEmpty())
        return false;
    // Expanded together: noted, then laid out once.
    scheduleDelayedItemsLayout();
    for (const QPersistentModelIndex &row : expandable) {
        if (row.isValid())
            expand(row);
    }
    executeDelayedItemsLayout();
    return false;
}
