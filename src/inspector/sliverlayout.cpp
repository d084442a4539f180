/*
 * Stacks row widgets in a parent widget and sets an optional label on the text baseline of an
 * anchor view. The setters change the state and invalidate the layout; Qt then asks for sizes and
 * calls setGeometry(), which places the rows before the label, since the label's place depends on
 * where the anchor ended up. The layout owns the items that wrap the widgets, not the widgets. An
 * event filter on the anchor moves the label again when the anchor moves or changes size by
 * itself.
 */
#include "inspector/sliverlayout.h"

#include "uikit/textbaseline.h"

#include <QEvent>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

PZSliverLayout::PZSliverLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

PZSliverLayout::~PZSliverLayout()
{
    clear();
}

void PZSliverLayout::clear()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    delete m_labelItem;
    m_labelItem = nullptr;
    m_label = nullptr;
    setBaselineAnchor({});
}

void PZSliverLayout::setRows(const QList<QWidget *> &rows, bool fullWidth)
{
    qDeleteAll(m_rows);
    m_rows.clear();
    for (QWidget *row : rows) {
        if (row->parentWidget() != parentWidget())
            row->setParent(parentWidget());
        m_rows.append(new QWidgetItem(row));
        // Reparenting hides a widget, so the row has to be shown again.
        row->show();
    }
    m_fullWidth = fullWidth;
    invalidate();
}

void PZSliverLayout::setLabel(QWidget *label)
{
    delete m_labelItem;
    m_labelItem = nullptr;
    m_label = label;
    if (label) {
        if (label->parentWidget() != parentWidget())
            label->setParent(parentWidget());
        m_labelItem = new QWidgetItem(label);
        label->show();
    }
    invalidate();
}

void PZSliverLayout::setBaselineAnchor(const BaselineAnchor &anchor)
{
    if (m_anchor.view)
        m_anchor.view->removeEventFilter(this);
    m_anchor = anchor;
    // The parent needs no filter, because its own resize already leads to setGeometry().
    if (m_anchor.view && m_anchor.view != parentWidget())
        m_anchor.view->installEventFilter(this);
    invalidate();
}

bool PZSliverLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor.view
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeLabel();
    return QLayout::eventFilter(watched, event);
}

void PZSliverLayout::addItem(QLayoutItem *item)
{
    // Rows come only through setRows; a widget added otherwise is not laid out.
    delete item;
}

QLayoutItem *PZSliverLayout::itemAt(int index) const
{
    if (index >= 0 && index < m_rows.size())
        return m_rows.at(index);
    // The label is numbered after the rows, and without one this gives the null that ends a walk
    // over the items. count() and takeAt() must keep the same numbering, since Qt uses it to find
    // and take out the item of a removed child widget.
    if (index == m_rows.size())
        return m_labelItem;
    return nullptr;
}

QLayoutItem *PZSliverLayout::takeAt(int index)
{
    // The item leaves the layout's list, and the caller now has to delete it.
    if (index >= 0 && index < m_rows.size())
        return m_rows.takeAt(index);
    if (index == m_rows.size() && m_labelItem) {
        QLayoutItem *item = m_labelItem;
        m_labelItem = nullptr;
        m_label = nullptr;
        return item;
    }
    return nullptr;
}

int PZSliverLayout::count() const
{
    return int(m_rows.size()) + (m_labelItem ? 1 : 0);
}

int PZSliverLayout::rowHeight(QLayoutItem *row, int width)
{
    if (row->hasHeightForWidth())
        return std::max(row->heightForWidth(width), row->minimumSize().height());
    // A widget without a size hint reports -1, which must not pull the next row upwards.
    return std::max(row->sizeHint().height(), 0);
}

int PZSliverLayout::heightForWidth(int width) const
{
    // At width 200 the rows get 200 - 82 - 5 = 113, or 200 - 4 - 5 = 191 when full-width.
    // setGeometry() must use the same sum, or the heights would not match the rows.
    const int rowWidth = std::max(0, width - editorInset() - TrailingInset);
    int height = 0;
    for (QLayoutItem *item : m_rows)
        height += rowHeight(item, rowWidth);
    // A label taller than all the rows together sets the height; without rows it does not count.
    if (m_label && !m_rows.isEmpty())
        height = std::max(height, m_label->sizeHint().height());
    return height;
}

QSize PZSliverLayout::sizeHint() const
{
    int width = 0;
    for (QLayoutItem *item : m_rows)
        width = std::max(width, item->widget()->sizeHint().width());
    width += editorInset() + TrailingInset;
    // The insets are in the width by now and heightForWidth() takes them off again: a widest row
    // of 100 gives 187, and the rows are measured at 100.
    return { width, heightForWidth(width) };
}

QSize PZSliverLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_rows)
        width = std::max(width, item->widget()->minimumSizeHint().width());
    // The height is 0 here because the real one depends on the width and comes from
    // heightForWidth().
    return { width + editorInset() + TrailingInset, 0 };
}

void PZSliverLayout::setGeometry(const QRect &rect)
{
    // Stores the rectangle that placeLabel() reads back through geometry().
    QLayout::setGeometry(rect);
    const int left = rect.x() + editorInset();
    const int width = std::max(0, rect.width() - editorInset() - TrailingInset);
    int y = rect.y();
    for (QLayoutItem *item : std::as_const(m_rows)) {
        const int height = rowHeight(item, width);
        item->widget()->setGeometry(left, y, width, height);
        y += height;
    }
    placeLabel();
}

void PZSliverLayout::placeLabel()
{
    if (!m_label)
        return;
    const QRect area = geometry();
    const int height = m_label->sizeHint().height();
    int top = area.y();
    QWidget *anchor = m_anchor.view;
    QWidget *sliver = parentWidget();
    // mapTo() needs an ancestor, so an anchor outside the sliver is not used and the label stays
    // at the top edge.
    if (anchor && sliver && (anchor == sliver || sliver->isAncestorOf(anchor))) {
        const double anchorTop = anchor == sliver ? 0 : anchor->mapTo(sliver, QPoint(0, 0)).y();
        // With the anchor's top at 10, its baseline 15 below that and an offset of 2, the
        // effective baseline is 23; a label whose own baseline is 12 down then gets its top at 11.
        const double editorBaseline = anchorTop + textbaseline::fromTop(anchor, anchor->height()) - m_anchor.offset;
        top = int(std::lround(editorBaseline - textbaseline::fromTop(m_label, height)));
    }
    m_label->setGeometry(area.x(), top, LabelWidth, height);
}
