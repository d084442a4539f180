#pragma once

#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QTreeView>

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

    void setModel(QAbstractItemModel *model) override;
    // Selects every row shown, as one range of rows per parent.
    void selectAll() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void expansionPass();
    void cancelExpansion();

    // A row being read, and the next of its children to read.
    struct Frame
    {
        QPersistentModelIndex parent;
        int nextRow = 0;
    };
    // Depth first: the rows whose children are being read, the deepest last.
    std::vector<Frame> m_expansion;
    // The rows found with children, expanded together once all are found.
    QList<QPersistentModelIndex> m_expandable;
    quint64 m_expansionGeneration = 0;
};
