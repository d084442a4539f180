#pragma once

#include "uikit/edgeinsets.h"

#include <QLayout>
#include <QList>
#include <QSizeF>

// The geometry rules of an action bar's item views, left to right: each view vertically
// centred on the bar and kept inside the bar's and its item's top and bottom insets; the
// first at the bar's left inset plus its item's left inset, each next one after the previous
// view's right edge plus the previous item's right inset and its own left inset; a width or
// height limit of the item (above 0) bounds its view's own size. Room left at the right goes to
// views that expand horizontally (up to their maximum width) and otherwise stays empty; a bar
// too narrow takes it from them first.
class ActionBarLayout : public QLayout
{
    Q_OBJECT

public:
    // The rules of one item's view.
    struct ItemConstraints
    {
        QSizeF minSize { 0, 0 };
        QSizeF maxSize { 0, 0 };
        PZEdgeInsets insets;
        bool operator==(const ItemConstraints &) const = default;
    };

    explicit ActionBarLayout(QWidget *bar);
    ~ActionBarLayout() override;

    PZEdgeInsets barInsets() const { return m_barInsets; }
    // Replaces the views and their rules; both lists have one entry per item, in order.
    void setConstraints(const PZEdgeInsets &barInsets, const QList<QWidget *> &views,
        const QList<ItemConstraints> &constraints);
    QList<ItemConstraints> constraints() const { return m_constraints; }

    // The frame the rules give each view in a bar of that size.
    QList<QRectF> geometryForSize(const QSizeF &size) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<qreal> widthHints() const;
    qreal heightHint(int index) const;

    QList<QLayoutItem *> m_items;
    QList<ItemConstraints> m_constraints;
    PZEdgeInsets m_barInsets;
};
