/*
 * Wraps a segmented control in a fixed margin and, on each layout pass, gives its segments equal
 * widths that together fill the view.
 */
#include "uikit/resizablesegmentedcontrolview.h"

#include "platform/assertion.h"
#include "uikit/segmentedcontrol.h"
#include "uikit/stacklayout.h"

PZResizableSegmentedControlView::PZResizableSegmentedControlView(
    PZSegmentedControl *segmentedControl, QWidget *parent)
    : PZView(parent)
{
    PZParameterAssertText(segmentedControl, "segmentedControl");
    m_segmentedControl = segmentedControl;
    resize(segmentedControl->sizeHint());
    // Ignored policies let the layout stretch or squeeze the control whatever its size hint, which
    // changes with the segment widths set below.
    segmentedControl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    // "H:|-2-[segmentedControl]-(2@100)-|", "V:|-2-[segmentedControl]-2-|": the control hugs
    // at priority 1, so it fills the row.
    auto *layout = new StackLayout(Qt::Horizontal, this);
    layout->setMargins(QMarginsF(2, 2, 2, 2));
    layout->addWidget(segmentedControl);
    StackLayout::ItemRule rule;
    rule.huggingPriority = 1;
    layout->setRule(segmentedControl, rule);
}

void PZResizableSegmentedControlView::layoutSubviews()
{
    if (m_segmentedControl && m_segmentedControl->segmentCount() > 0) {
        const int count = m_segmentedControl->segmentCount();
        // The 5 is the two margins of 2 plus the control's one extra point, and each segment also
        // has a 1-point line. A width of 305 with three segments gives 99 each, so the control's
        // hint is 1 + 3 * 100 = 301.
        const qreal each = (width() - 5) / qreal(count) - 1;
        for (int i = 0; i < count; ++i)
            m_segmentedControl->setWidth(each, i);
    }
    PZView::layoutSubviews();
}

QSize PZResizableSegmentedControlView::sizeHint() const
{
    if (!m_segmentedControl)
        return QSize(4, 4);
    return m_segmentedControl->sizeHint() + QSize(4, 4);
}

QSize PZResizableSegmentedControlView::minimumSizeHint() const
{
    if (!m_segmentedControl)
        return QSize(4, 4);
    return m_segmentedControl->minimumSizeHint() + QSize(4, 4);
}
