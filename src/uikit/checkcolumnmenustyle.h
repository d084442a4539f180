#pragma once

#include <QProxyStyle>

// The look of a menu whose checked item may carry an icon or a submenu: a column of its own
// for the check mark, before the icons, so that a checked item shows a clear mark beside its
// icon in every style (some styles only frame a checked item's icon). Owned by the menu it is
// made for, and shared by that menu's submenus.
class PZCheckColumnMenuStyle : public QProxyStyle
{
public:
    // Where an item's icon starts, from the left of the item.
    static constexpr int iconOffset = 22;

    explicit PZCheckColumnMenuStyle(QObject *owner);

    // The rectangle of the check mark of an item in that rectangle.
    static QRect checkRect(const QRect &item, Qt::LayoutDirection direction);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
        const QWidget *widget) const override;
};
