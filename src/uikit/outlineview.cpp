#include "uikit/outlineview.h"

#include "platform/dispatch.h"
#include "platform/guardedcall.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace {

// The longest a pass reads rows, well within a frame.
constexpr qint64 expansionPassMilliseconds = 8;

} // namespace

PZOutlineView::PZOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    // A row the user closes meanwhile stays closed.
    connect(this, &QTreeView::collapsed, this, [this] { cancelExpansion(); });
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

void PZOutlineView::setModel(QAbstractItemModel *model)
{
    cancelExpansion();
    QTreeView::setModel(model);
}

// Qt's own select-all makes a range for each run of rows between two open rows and has the
// selection model widen each to whole rows, comparing it with every range widened before: over a
// large open tree that is minutes. Here each open parent's rows are one range across the columns,
// and the selection takes them as they are.
void PZOutlineView::selectAll()
{
    QAbstractItemModel *rows = model();
    QItemSelectionModel *selection = selectionModel();
    if (!rows || !selection || selectionMode() == SingleSelection || selectionMode() == NoSelection)
        return;
    QItemSelection all;
    std::vector<QModelIndex> parents { rootIndex() };
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        const int count = rows->rowCount(parent);
        const int columns = rows->columnCount(parent);
        if (count == 0 || columns == 0)
            continue;
        all.append(QItemSelectionRange(
            rows->index(0, 0, parent), rows->index(count - 1, columns - 1, parent)));
        for (int row = count - 1; row >= 0; --row) {
            const QModelIndex child = rows->index(row, 0, parent);
            if (isExpanded(child))
                parents.push_back(child);
        }
    }
    selection->select(all, QItemSelectionModel::ClearAndSelect);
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
    m_expansion.push_back({ QPersistentModelIndex(row), 0 });
    if (!isExpanded(row))
        m_expandable.append(QPersistentModelIndex(row));
    const quint64 generation = ++m_expansionGeneration;
    platform::dispatchToMain(this, [this, generation] {
        if (generation == m_expansionGeneration)
            platform::guardedCall("PZOutlineView", [this] { expansionPass(); });
    });
}

void PZOutlineView::cancelExpansion()
{
    if (m_expansion.empty())
        return;
    m_expansion.clear();
    m_expandable.clear();
    ++m_expansionGeneration;
}

void PZOutlineView::expansionPass()
{
    QAbstractItemModel *rows = model();
    QElapsedTimer pass;
    pass.start();
    while (!m_expansion.empty() && rows) {
        if (pass.elapsed() >= expansionPassMilliseconds) {
            const quint64 generation = m_expansionGeneration;
            platform::dispatchToMain(this, [this, generation] {
                if (generation == m_expansionGeneration)
                    platform::guardedCall("PZOutlineView", [this] { expansionPass(); });
            });
            return;
        }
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
    const QList<QPersistentModelIndex> expandable = std::exchange(m_expandable, {});
    if (expandable.isEmpty())
        return;
    // Expanded together: noted, then laid out once.
    scheduleDelayedItemsLayout();
    for (const QPersistentModelIndex &row : expandable) {
        if (row.isValid())
            expand(row);
    }
    executeDelayedItemsLayout();
}
