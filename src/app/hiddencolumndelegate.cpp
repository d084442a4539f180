/*
 * Shows a check state as an eye icon and flips it on a click. Nothing is kept per row: paint reads
 * Qt::CheckStateRole and editorEvent writes the opposite value back through the model, with
 * Checked meaning hidden in both.
 */
#include "app/hiddencolumndelegate.h"

#include "inspector/imagenamed.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int imageSide = 14;
} // namespace

PZHiddenColumnDelegate::PZHiddenColumnDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_visibleImage(imageNamed(u"PZVisibleOnTemplate"))
    , m_hiddenImage(imageNamed(u"PZVisibleOffTemplate"))
{ }

void PZHiddenColumnDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Without check box, text and icon, the style draws only the cell's background, such as the
    // selection, under the eye.
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return;
    const QIcon &image = state.toInt() == Qt::Checked ? m_hiddenImage : m_visibleImage;
    // Centres are whole pixels: in a 20 by 18 cell at the origin the centre is (9, 8), the icon's
    // own is (6, 6), so it is drawn from (3, 2), leaving 3 pixels at each side and 2 above and
    // below.
    const QRect place(QPoint(0, 0), QSize(imageSide, imageSide));
    image.paint(painter, QRect(option.rect.center() - place.center(), place.size()));
}

QSize PZHiddenColumnDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return { 20, 18 };
}

bool PZHiddenColumnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    const auto *click = static_cast<QMouseEvent *>(event);
    // Only a left release inside the cell counts, so dragging off the eye before letting go
    // changes nothing.
    if (click->button() != Qt::LeftButton || !option.rect.contains(click->position().toPoint()))
        return false;
    const bool hidden = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, hidden ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
