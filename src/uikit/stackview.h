#pragma once

#include "uikit/edgeinsets.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

// A column or row of the view's child widgets, in child order, laid out by the kit's stack
// rules: a fixed inset from the edges, a fixed gap between neighbours, optionally equal
// lengths; a hidden subview gives up its room. Insets, spacing and equal sizes are read at the
// next layout pass; callers set them before adding subviews.
class PZStackView : public PZView
{
    Q_OBJECT

public:
    PZEdgeInsets edgeInsets() const { return m_edgeInsets; }
    void setEdgeInsets(const PZEdgeInsets &insets);
    qreal spacing() const { return m_layout->stackSpacing(); }
    void setSpacing(qreal spacing);
    bool equalSizes() const { return m_layout->equalSizes(); }
    void setEqualSizes(bool equal);

    StackLayout *stackLayout() const { return m_layout; }
    // Rules of one subview beyond the stack's own (fixed length, hugging, cross margins).
    void setRule(QWidget *subview, const StackLayout::ItemRule &rule);

    // The baseline of the first subview, measured from the stack's bottom edge.
    qreal baselineOffsetFromBottom() const;

    void updateConstraints() override;

protected:
    PZStackView(Qt::Orientation orientation, QWidget *parent);
    void childEvent(QChildEvent *event) override;

private:
    PZEdgeInsets m_edgeInsets;
    StackLayout *m_layout;
};

class PZVerticalStackView : public PZStackView
{
    Q_OBJECT

public:
    explicit PZVerticalStackView(QWidget *parent = nullptr);
};

class PZHorizontalStackView : public PZStackView
{
    Q_OBJECT

public:
    explicit PZHorizontalStackView(QWidget *parent = nullptr);
};
