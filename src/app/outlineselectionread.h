#pragma once

#include "connection/interfacetreenode.h"
#include "platform/timedpass.h"

#include <QHash>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QModelIndexList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class PZInterface;

// The rows of a selection that hold the column, each once, in display order (a row before its
// children), read without sorting them and without a list per row: the parents of the ranges and
// their ancestors are noted, then the rows below them are walked depth first. Read in passes
// bounded in time: selecting every row of a large tree reads a hundred thousand rows.
class PZSelectedRowsWalk
{
public:
    PZSelectedRowsWalk(const QItemSelection &selection, int column);

    // How many rows the ranges hold, counting rows in two ranges twice.
    qsizetype count() const { return m_count; }
    // Reads while the pass allows, a range or a row an item; answers whether done.
    bool read(platform::TimedPass &pass);
    // Every row of the selection that holds the column, read in the caller's turn.
    static QModelIndexList rowsOf(const QItemSelection &selection, int column);
    QModelIndexList takeRows() { return std::exchange(m_rows, {}); }
    const QModelIndexList &rows() const { return m_rows; }

private:
    struct Frame
    {
        QModelIndex parent;
        int rowCount = 0;
        int nextRow = 0;
        // The selected runs of rows, in order, apart.
        QList<std::pair<int, int>> spans;
        qsizetype nextSpan = 0;
    };

    void note(const QItemSelectionRange &range);
    void push(const QModelIndex &parent);

    QItemSelection m_selection;
    int m_column;
    qsizetype m_count = 0;
    qsizetype m_nextRange = 0;
    bool m_started = false;
    // The runs of rows selected under each parent (the top level under an invalid index), and
    // the parents below the top level that have selected rows below them.
    QHash<QModelIndex, QList<std::pair<int, int>>> m_spans;
    QSet<QModelIndex> m_ancestors;
    std::vector<Frame> m_frames;
    QModelIndexList m_rows;
};

// The outline's selection read over turns of the event loop, a pass at a time: the selected
// rows, then their tree nodes, taken in display order for the interface it was started for.
// Owned by the outline controller, which runs the passes (platform::Passes), cancels them when
// it drops the read, and says when the rows changed meanwhile.
class PZOutlineSelectionRead
{
public:
    using NodeAt = std::function<PZInterfaceTreeNode *(const QModelIndex &row)>;

    // A read for the interface, of the selection as it will be at the first pass.
    void start(PZInterface *model);
    // No read is under way any more.
    void drop();
    bool isReading() const { return m_reading; }
    PZInterface *interface() const;
    // Reads the selection while the pass allows, afresh when the rows have changed since the
    // last pass (rowChanges counts them); true once every selected row's node is taken. The model's
    // selection is taken only when the walk begins: taking it merges every range, which for a
    // hundred thousand selected rows costs more than a pass may.
    bool readPass(const QItemSelectionModel &selectionModel, int column, quint64 rowChanges,
        const NodeAt &nodeAt, platform::TimedPass &pass);
    PZInterfaceTreeNodeList takeNodes() { return std::exchange(m_nodes, {}); }

    // The nodes of the rows, in their order: rows without a node are passed over.
    static void appendNodeAt(
        const QModelIndex &row, const NodeAt &nodeAt, PZInterfaceTreeNodeList &nodes);

private:
    bool m_reading = false;
    std::shared_ptr<PZSelectedRowsWalk> m_walk;
    QPointer<PZInterface> m_interface;
    quint64 m_rowChanges = 0;
    PZInterfaceTreeNodeList m_nodes;
    qsizetype m_taken = 0;
};
