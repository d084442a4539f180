#pragma once

#include "platform/entryconnections.h"
#include "platform/guard.h"
#include "platform/passes.h"

#include <QItemSelection>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <vector>

// A tree view that opens many rows for the price of one layout: the rows it expands together
// are only noted, and it lays out its rows once afterwards instead of once for each row opened
// among rows already laid out. "*" opens every row below the current one the same way, reading
// the rows below in passes of a few milliseconds, one per turn of the event loop, so that a tree
// of any size opens without blocking the window.
class PZOutlineView : public QTreeView
{
public:
    explicit PZOutlineView(QWidget *parent = nullptr);

    // Expands the rows, leaving the layout of the rows to layoutRows() or the next paint.
    void expandRows(const QModelIndexList &rows);
    // Lays out the rows now if a change left them to be laid out later.
    void layoutRows();
    // Expands the row and every row below it that has children, in passes; a later call, a
    // collapse of a row or a new model ends the passes under way.
    void expandRecursivelyInPasses(const QModelIndex &index);
    // Rows are still being read to be expanded.
    bool isExpandingInPasses() const { return !m_expansion.empty(); }
    // At most this many rows read per pass of "*" (0: as many as fit the pass's time).
    void setMaxRowsExpandedPerPass(int count) { m_expansionPasses.setMaxItemsPerPass(count); }

    // While its paint is held the view paints nothing: rows that change meanwhile show once it
    // is let go.
    void holdPaint();
    void releasePaint();

    void setModel(QAbstractItemModel *model) override;
    // Selects every row shown, as one range of rows per parent. The rows are read in passes
    // as "*" reads them, the first at once, and selected together once all are read; another
    // selection meanwhile ends the passes, and rows that come, go or open meanwhile have them
    // start over.
    void selectAll() override;
    // Rows are still being read to be selected.
    bool isSelectingAllInPasses() const { return m_selectingAll; }
    // At most this many rows read per pass of select all (0: as many as fit the pass's time).
    void setMaxRowsSelectedPerPass(int count) { m_selectAllPasses.setMaxItemsPerPass(count); }
    // Answers whether the model still has rows to bring in over the next turns of the event loop
    // (a large list arriving a share at a time). Meanwhile "*" and select all wait, and then
    // read the rows from the start, so that they take in every row that came.
    void setRowsArriving(std::function<bool()> arriving) { m_rowsArriving = std::move(arriving); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    // A pass of the work; each answers whether work is left.
    bool expansionPass(platform::TimedPass &pass);
    void cancelExpansion();
    // Whether a pass is to wait for rows still arriving.
    bool waitsForArrivingRows() const { return m_rowsArriving && m_rowsArriving(); }
    bool selectAllPass(platform::TimedPass &pass);
    void startSelectAll();
    void cancelSelectAll();
    void restartSelectAll();

    // A row being read, and the next of its children to read.
    struct Frame
    {
        QPersistentModelIndex parent;
        int nextRow = 0;
    };
    bool m_holdingPaint = false;
    std::function<bool()> m_rowsArriving;
    // The row "*" was pressed on; after a wait for arriving rows its rows are read again.
    QPersistentModelIndex m_expansionRoot;
    bool m_expansionRestarts = false;
    // Depth first: the rows whose children are being read, the deepest last.
    std::vector<Frame> m_expansion;
    // The rows found with children, expanded together once all are found.
    QList<QPersistentModelIndex> m_expandable;
    platform::Passes m_expansionPasses;

    // A parent whose rows are being read to be selected, and the next of them to read.
    struct SelectAllFrame
    {
        QModelIndex parent;
        int rowCount = 0;
        int nextRow = 0;
    };
    bool m_selectingAll = false;
    bool m_selectAllRestarts = false;
    platform::Guard m_applyingSelectAll;
    std::vector<SelectAllFrame> m_selectAllFrames;
    QItemSelection m_selectAllRanges;
    platform::Passes m_selectAllPasses;
    // What restarts or ends a select all, connected by the first one.
    platform::EntryConnections m_selectAllConnections;
};
