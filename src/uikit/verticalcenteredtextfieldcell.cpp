/*
 * Paints an item in two passes: the style draws everything but the text, then the text is measured
 * and drawn as a centred block. The editor's rectangle comes from the same centring function.
 * While the base class places the editor, a guard switches that centring off.
 */
#include "uikit/verticalcenteredtextfieldcell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

PZVerticalCenteredTextFieldCell::PZVerticalCenteredTextFieldCell(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QRect PZVerticalCenteredTextFieldCell::centeredRect(const QRect &bounds, int contentHeight)
{
    // A negative height, such as the -1 of an invalid size hint, means the height is unknown and
    // leaves the bounds alone.
    if (contentHeight < 0 || bounds.height() <= contentHeight)
        return bounds;
    // With bounds 40 high at top 10 and content 16 high, 24 is removed and the result starts at
    // 22. An odd remainder leaves its extra pixel below.
    const int removed = bounds.height() - contentHeight;
    return QRect(bounds.left(), bounds.top() + removed / 2, bounds.width(), contentHeight);
}

QRect PZVerticalCenteredTextFieldCell::drawingRectForBounds(
    const QRect &bounds, int contentHeight) const
{
    if (m_editingOrSelecting.isLocked())
        return bounds;
    return centeredRect(bounds, contentHeight);
}

void PZVerticalCenteredTextFieldCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The row's background and selection over the whole row, the text as one centred block.
    const QString text = item.text;
    // The text is kept aside and cleared, or the style would draw it as well and it would appear
    // twice.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect textArea
        = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    const int flags = Qt::TextWordWrap | (int(item.displayAlignment) & Qt::AlignHorizontal_Mask);
    // The measuring rectangle is 1 << 20 pixels high so that wrapped text is limited by width
    // alone; the width is kept at 1 or more for very narrow cells.
    const QRect needed = QFontMetrics(item.font).boundingRect(
        QRect(0, 0, std::max(textArea.width(), 1), 1 << 20), flags, text);
    const QRect drawing = drawingRectForBounds(textArea, needed.height());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group
        = (option.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    painter->save();
    // Text taller than the area gets the area itself as its rectangle, so it starts at the top and
    // is cut off at the bottom.
    painter->setClipRect(textArea);
    painter->setFont(item.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(drawing, flags | Qt::AlignTop, text);
    painter->restore();
}

void PZVerticalCenteredTextFieldCell::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem centred = option;
    // Computed before the guard is locked; afterwards drawingRectForBounds would return the whole
    // row.
    centred.rect = drawingRectForBounds(option.rect, editor->sizeHint().height());
    // The base places the editor by its own rules; the rectangle it gets is already centred.
    const platform::GuardLocker editing(m_editingOrSelecting);
    QStyledItemDelegate::updateEditorGeometry(editor, centred, index);
}
