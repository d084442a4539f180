#pragma once

#include "uikit/edgeinsets.h"

#include <QLineEdit>

// A one-line text field whose text rectangle is inset by a padding on each side, for drawing,
// editing, selecting and hit testing: a press in the padding is no hit and goes to whatever
// lies under it (the font editor puts its picker button over the field's right end). A field
// that is not selectable shows its text only.
class PZPaddedTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit PZPaddedTextField(QWidget *parent = nullptr);

    PZEdgeInsets textRectPadding() const { return m_padding; }
    void setTextRectPadding(const PZEdgeInsets &padding);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);

    // The rectangle the text takes inside the bounds.
    QRectF titleRectForBounds(const QRectF &bounds) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool isHit(const QPointF &point) const;

    PZEdgeInsets m_padding;
    bool m_selectable = true;
};
