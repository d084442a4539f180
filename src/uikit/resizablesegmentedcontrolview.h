#pragma once

#include "uikit/view.h"

#include <QPointer>

class PZSegmentedControl;

// Holds a segmented control 2 points in from its edges and shares its width out evenly
// between the segments whenever the view is laid out, so the control stretches with the view.
class PZResizableSegmentedControlView : public PZView
{
    Q_OBJECT

public:
    // Takes the control as its subview; the control must not be null.
    explicit PZResizableSegmentedControlView(
        PZSegmentedControl *segmentedControl, QWidget *parent = nullptr);

    PZSegmentedControl *segmentedControl() const { return m_segmentedControl; }

    void layoutSubviews() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QPointer<PZSegmentedControl> m_segmentedControl;
};
