/*
 * Gives menu rows a separate column for the check mark by telling the base style that the icon
 * column is wider than it is. Measuring and drawing widen the row in the same way, so the text
 * starts where the measured size expects it. The base style then draws a row stripped of its mark
 * and icon, and both are painted over it here. Separators and other kinds of item go to the base
 * style untouched.
 */
#include "uikit/checkcolumnmenustyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

namespace {

// The mark takes 4 to 18 from the item's left edge, and the icon starts at iconOffset, 22, which
// leaves a gap of 4 between them.
constexpr int checkInset = 4;
constexpr int checkWidth = 14;
// What the check column adds to the style's own column of icons.
constexpr int checkColumnWidth = 18;

// Accepts null, which qstyleoption_cast gives for an option of another type.
bool hasCheckColumn(const QStyleOptionMenuItem *item)
{
    return item
        && (item->menuItemType == QStyleOptionMenuItem::Normal
            || item->menuItemType == QStyleOptionMenuItem::DefaultItem
            || item->menuItemType == QStyleOptionMenuItem::SubMenu);
}

// The item as the base style lays it out: its icon column widened by the check column.
QStyleOptionMenuItem widened(const QStyleOptionMenuItem &item)
{
    // Works on a copy because the caller's option is const and its own icon and check state are
    // still needed after the base style has drawn.
    QStyleOptionMenuItem copy = item;
    copy.maxIconWidth += checkColumnWidth;
    return copy;
}

QColor markColor(const QStyleOptionMenuItem &item)
{
    if (!(item.state & QStyle::State_Enabled))
        return item.palette.color(QPalette::Disabled, QPalette::Text);
    return item.palette.color(
        item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

void drawCheckMark(QPainter *painter, const QRectF &area, const QColor &color)
{
    const QPointF centre = area.center();
    QPainterPath mark;
    mark.moveTo(centre + QPointF(-4.5, 0.5));
    mark.lineTo(centre + QPointF(-1.5, 3.5));
    mark.lineTo(centre + QPointF(4.5, -3.5));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(mark);
    painter->restore();
}

} // namespace

PZCheckColumnMenuStyle::PZCheckColumnMenuStyle(QObject *owner)
{
    setParent(owner);
}

QRect PZCheckColumnMenuStyle::checkRect(const QRect &item, Qt::LayoutDirection direction)
{
    // Mirrored for right-to-left menus: in an item at x 0 that is 200 wide, the mark starts at 4
    // from left to right, and at 200 - 4 - 14 = 182 from right to left.
    return visualRect(
        direction, item, QRect(item.x() + checkInset, item.y(), checkWidth, item.height()));
}

void PZCheckColumnMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element != CE_MenuItem || !hasCheckColumn(item)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base style draws the row, text and submenu arrow; the mark and the icon are drawn
    // here, side by side in the widened column.
    QStyleOptionMenuItem row = widened(*item);
    // With the icon and check state left in, the base style would draw its own versions as well.
    // The widened maxIconWidth stays, so the column is still reserved.
    row.icon = QIcon();
    row.checkType = QStyleOptionMenuItem::NotCheckable;
    row.checked = false;
    QProxyStyle::drawControl(element, &row, painter, widget);

    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked)
        drawCheckMark(painter, checkRect(item->rect, item->direction), markColor(*item));
    if (item->icon.isNull())
        return;
    // Asked through proxy() so that a style wrapped around this one can still change the icon
    // size.
    const int size = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
    const QRect icon = visualRect(item->direction, item->rect,
        QRect(item->rect.x() + iconOffset, item->rect.y() + (item->rect.height() - size) / 2, size,
            size));
    const bool enabled = item->state & State_Enabled;
    const QIcon::Mode mode = !enabled  ? QIcon::Disabled
        : item->state & State_Selected ? QIcon::Active
                                       : QIcon::Normal;
    item->icon.paint(painter, icon, Qt::AlignCenter, mode, QIcon::Off);
}

QSize PZCheckColumnMenuStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !hasCheckColumn(item))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QStyleOptionMenuItem row = widened(*item);
    return QProxyStyle::sizeFromContents(type, &row, size, widget);
}
