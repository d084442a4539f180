#pragma once

#include "uikit/tokenfield.h"

#include <QMarginsF>

// A token field that publishes the distance of its first baseline from its bottom edge, so that
// a label beside it can sit on that baseline, and tells observers whenever that distance may
// have moved: after any change of its content (by the user or by code), its font or its width.
// Its height already follows its wrapped tokens at the width it is given.
class PZGrowingTokenField : public PZTokenField
{
    Q_OBJECT
    Q_PROPERTY(qreal baselineOffsetFromBottom READ baselineOffsetFromBottom NOTIFY
            baselineOffsetFromBottomChanged)

public:
    explicit PZGrowingTokenField(QWidget *parent = nullptr);

    // The width for which the preferred size was last computed; 0 before the first time.
    qreal widthForIntrinsicSize() const { return m_widthForIntrinsicSize; }
    // Space between the widget's edges and its tokens.
    QMarginsF drawingEdgeInsets() const;
    qreal baselineOffsetFromBottom() const;
    void invalidateBaselineOffsetFromBottom();

    QSize sizeHint() const override;

signals:
    void baselineOffsetFromBottomChanged();

protected:
    void contentDidChange() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    mutable qreal m_widthForIntrinsicSize = 0;
};
