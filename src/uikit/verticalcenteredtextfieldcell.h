#pragma once

#include "platform/guard.h"

#include <QStyledItemDelegate>

// Draws and edits a row's text as one block centred vertically in the row: in a row taller
// than its text, the text and the editor sit in the middle instead of at the top.
class PZVerticalCenteredTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PZVerticalCenteredTextFieldCell(QObject *parent = nullptr);

    // True only while the cell places an editor; the rectangle is then not centred again.
    bool isEditingOrSelecting() const { return m_editingOrSelecting.isLocked(); }

    // The given rectangle cut to the text's height and centred in it; a rectangle no taller
    // than that height is returned unchanged.
    static QRect centeredRect(const QRect &bounds, int contentHeight);
    QRect drawingRectForBounds(const QRect &bounds, int contentHeight) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    mutable platform::Guard m_editingOrSelecting;
};
