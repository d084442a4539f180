/*
 * Turns an item selection into rows in display order and then into tree nodes, in slices that stop
 * when a TimedPass runs out and resume at the next call. PZSelectedRowsWalk files the ranges under
 * their parents, then walks down from the top level with a stack of frames. PZOutlineSelectionRead
 * drives one such walk: start(), then readPass() until it returns true, then takeNodes(). Progress
 * lives in members, so a pass may end between any two items.
 */
#include "app/outlineselectionread.h"

#include "connection/interface.h"

#include <algorithm>

PZSelectedRowsWalk::PZSelectedRowsWalk(const QItemSelection &selection, int column)
    : m_selection(selection)
    , m_column(column)
{
    for (const QItemSelectionRange &range : selection) {
        if (range.isValid() && column >= range.left() && column <= range.right())
            m_count += range.height();
    }
}

bool PZSelectedRowsWalk::read(platform::TimedPass &pass)
{
    while (m_nextRange < m_selection.size()) {
        if (!pass.next())
            return false;
        note(m_selection.at(m_nextRange++));
    }
    // Done once, however many passes follow. note() makes an entry for the top level as soon as
    // one range holds the column; without it there is nothing to walk, and constFirst() is never
    // called on an empty selection.
    if (!m_started) {
        m_started = true;
        if (m_spans.contains(QModelIndex()))
            push(QModelIndex());
    }
    while (!m_frames.empty()) {
        if (!pass.next())
            return false;
        Frame &frame = m_frames.back();
        if (frame.nextRow >= frame.rowCount) {
            m_frames.pop_back();
            continue;
        }
        const int row = frame.nextRow++;
        // Rows and runs both ascend, so the cursor only moves forward. With runs 2–4 and 7–7, row
        // 5 passes the first run and is not selected, as 7 is beyond it.
        while (frame.nextSpan < frame.spans.size() && frame.spans.at(frame.nextSpan).second < row)
            ++frame.nextSpan;
        const QAbstractItemModel *model = m_selection.constFirst().model();
        const QModelIndex child = model->index(row, 0, frame.parent);
        if (frame.nextSpan < frame.spans.size() && frame.spans.at(frame.nextSpan).first <= row)
            m_rows.append(child.siblingAtColumn(m_column));
        // Comes after the row itself is appended, which puts it before its children. Branches with
        // no selected rows are not entered. push() may reallocate m_frames, so the frame reference
        // must not be used after it.
        if (m_ancestors.contains(child))
            push(child);
    }
    return true;
}

QModelIndexList PZSelectedRowsWalk::rowsOf(const QItemSelection &selection, int column)
{
    PZSelectedRowsWalk walk(selection, column);
    platform::TimedPass whole = platform::TimedPass::unbounded();
    walk.read(whole);
    return walk.takeRows();
}

void PZSelectedRowsWalk::note(const QItemSelectionRange &range)
{
    if (!range.isValid() || m_column < range.left() || m_column > range.right())
        return;
    QModelIndex parent = range.parent();
    m_spans[parent].append({ range.top(), range.bottom() });
    // The climb stops at an ancestor already noted, since those above it were noted with it.
    while (parent.isValid() && !m_ancestors.contains(parent)) {
        m_ancestors.insert(parent);
        parent = parent.parent();
    }
    // The subscript creates an empty entry, so the walk starts at the top level even when only
    // deeper rows are selected.
    if (!parent.isValid())
        m_spans[QModelIndex()];
}

void PZSelectedRowsWalk::push(const QModelIndex &parent)
{
    Frame frame;
    frame.parent = parent;
    frame.rowCount = m_selection.constFirst().model()->rowCount(parent);
    QList<std::pair<int, int>> spans = m_spans.take(parent);
    std::sort(spans.begin(), spans.end());
    for (const auto &span : std::as_const(spans)) {
        // The + 1 joins runs that touch as well as those that overlap: 2–4 and 5–6 become 2–6. The
        // maximum keeps 1–9 whole when 3–4 follows. Each row thus falls in one run at most.
        if (!frame.spans.isEmpty() && span.first <= frame.spans.last().second + 1)
            frame.spans.last().second = std::max(frame.spans.last().second, span.second);
        else
            frame.spans.append(span);
    }
    m_frames.push_back(std::move(frame));
}

void PZOutlineSelectionRead::start(PZInterface *model)
{
    // Must come first, as it resets the very fields set below.
    drop();
    m_reading = true;
    m_interface = model;
}

PZInterface *PZOutlineSelectionRead::interface() const
{
    return m_interface;
}

void PZOutlineSelectionRead::drop()
{
    m_reading = false;
    m_walk.reset();
    m_nodes.clear();
    m_taken = 0;
    m_interface.clear();
}

bool PZOutlineSelectionRead::readPass(const QItemSelectionModel &selectionModel, int column,
    quint64 rowChanges, const NodeAt &nodeAt, platform::TimedPass &pass)
{
    // Rows found before a change may no longer be right, so the walk and the nodes taken so far
    // are discarded together; keeping the nodes would list them twice.
    if (!m_walk || m_rowChanges != rowChanges) {
        m_walk = std::make_shared<PZSelectedRowsWalk>(selectionModel.selection(), column);
        m_rowChanges = rowChanges;
        m_nodes.clear();
        m_taken = 0;
    }
    // A finished walk returns true again without using up the pass, so later calls go straight on
    // from m_taken.
    if (!m_walk->read(pass))
        return false;
    const QModelIndexList &rows = m_walk->rows();
    for (; m_taken < rows.size(); ++m_taken) {
        if (!pass.next())
            return false;
        appendNodeAt(rows.at(m_taken), nodeAt, m_nodes);
    }
    return true;
}

void PZOutlineSelectionRead::appendNodeAt(
    const QModelIndex &row, const NodeAt &nodeAt, PZInterfaceTreeNodeList &nodes)
{
    PZInterfaceTreeNode *node = nodeAt(row);
    // The list shares ownership of its nodes. A node that no shared pointer owns is skipped like a
    // missing one, so there may be fewer nodes than rows.
    if (PZInterfaceTreeNodePtr shared = node ? node->weak_from_this().lock() : nullptr)
        nodes.append(shared);
}
