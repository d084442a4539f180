/*
 * Paints an item view's row in two passes: the style draws the background and selection with text
 * and icon taken out, then the image and the elided text are drawn over it. imageRect and textRect
 * divide the row for painting, textRect also places the editor, and sizeHint adds the same image
 * width, so their spacing has to change together.
 */
#include "uikit/imageandtextfieldcell.h"

#include <QImage>
#include <QPixmap>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int imageGap = 2;
// The image's gap and one more point before the text.
constexpr int imageExtra = 3;

} // namespace

PZImageAndTextFieldCell::PZImageAndTextFieldCell(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QFont PZImageAndTextFieldCell::smallSystemFont()
{
    QFont font = QApplication::font();
    // A 9-point application font gives 8 points; one of 7.5 stops at the floor of 7.
    font.setPointSizeF(std::max(font.pointSizeF() - 1, 7.0));
    return font;
}

QIcon PZImageAndTextFieldCell::imageOf(const QModelIndex &index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    // A null image falls through to the icon test and, failing that, to the cell's own image.
    if (decoration.metaType().id() == QMetaType::QImage) {
        const QImage image = decoration.value<QImage>();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull())
            return icon;
    }
    return m_image;
}

QRect PZImageAndTextFieldCell::imageRect(const QRect &cell, const QModelIndex &index) const
{
    if (imageOf(index).isNull() || cell.width() < m_imageSize.width() + imageGap)
        return QRect();
    // A 16-high image in a 21-high row starts 2 below its top, as the half is cut off.
    const int y = cell.top() + (cell.height() - m_imageSize.height()) / 2;
    return QRect(QPoint(cell.left() + imageGap, y), m_imageSize);
}

QRect PZImageAndTextFieldCell::textRect(const QRect &cell, const QModelIndex &index) const
{
    if (imageOf(index).isNull())
        return cell;
    if (cell.width() < m_imageSize.width() + imageGap)
        return QRect();
    // With a 16-wide image the text area starts 19 from the left: 2 of gap, 16 of image and 1
    // more.
    return cell.adjusted(m_imageSize.width() + imageExtra, 0, 0, 0);
}

void PZImageAndTextFieldCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Kept before the style's copy is cleared; otherwise the style would draw the text as well.
    const QString text = item.text;
    item.text.clear();
    item.icon = QIcon();
    item.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The row's selection and background first, as every other row of the view.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect cell = item.rect;
    const QRect imageArea = imageRect(cell, index);
    const QRect textArea = textRect(cell, index);
    // Also met when the row is too narrow for its image: only the background is drawn then.
    if (textArea.isEmpty())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    if (!imageArea.isEmpty()) {
        imageOf(index).paint(painter, imageArea, Qt::AlignCenter,
            enabled ? (selected ? QIcon::Selected : QIcon::Normal) : QIcon::Disabled);
    }
    painter->save();
    painter->setFont(smallSystemFont());
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // These 2 points on each side are the 4 that sizeHint adds to the text's width.
    const QRect inner = textArea.adjusted(2, 0, -2, 0);
    const QString shown
        = QFontMetrics(smallSystemFont()).elidedText(text, Qt::ElideRight, inner.width());
    painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter->restore();
}

QSize PZImageAndTextFieldCell::sizeHint(
    const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QFontMetrics metrics(smallSystemFont());
    const QString text = index.data(Qt::DisplayRole).toString();
    // A text 50 wide with a 16-wide image asks for 50 + 4 + 16 + 3 = 73.
    QSize size(metrics.horizontalAdvance(text) + 4, std::max(metrics.height() + 2, 17));
    if (!imageOf(index).isNull())
        size.rwidth() += m_imageSize.width() + imageExtra;
    return size;
}

void PZImageAndTextFieldCell::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The editor covers the text only, never the image; item views place their editors here.
    editor->setGeometry(textRect(option.rect, index));
}
