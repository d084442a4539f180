#pragma once

#include "inspector/inspectorenumerationproperty.h"

#include <QPointer>

#include "uikit/resizablesegmentedcontrolview.h"
#include "uikit/segmentedcontrol.h"

#include <QLabel>

// The segmented enumeration editor: one segment of equal width per entry, showing the entry's
// image, with its title as the tool tip. Hidden entries get a segment too, disabled ones a
// disabled segment, and nothing separates the groups. The segment whose value equals the
// owner's value is selected; none is for no selection, multiple values or a value no segment
// carries. Clicking a segment writes its value to every selected object. The value observed at
// install is shown on the next run-loop pass.
class PZInspectorImageEnumerationProperty : public PZInspectorEnumerationProperty
{
    Q_OBJECT

public:
    explicit PZInspectorImageEnumerationProperty(QObject *owner);
    ~PZInspectorImageEnumerationProperty() override;

    PZSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    PZResizableSegmentedControlView *resizableSegmentedControlView() const
    {
        return m_resizableSegmentedControlView;
    }
    QLabel *label() const { return m_label; }
    // What the control is to select: a segment index, nil or a selection marker.
    QVariant selectedIndex() const { return m_selectedIndex; }
    // The segments' values in segment order.
    QVariantList representedObjects() const { return m_representedObjects; }

    // The value of the segment; nil out of range.
    QVariant valueForSegment(int segment) const;
    // The first segment whose value equals the value; -1 when none does.
    int segmentForValue(const QVariant &value) const;

    void updateView() override;
    void userDidChangeValue(QObject *sender) override;
    QWidget *viewForBaselineAlignment() override;

protected:
    void loadView() override;
    void rebuildView() override;
    QWidget *enumerationControl() const override;
    QWidget *captionView() const override;
    void observeValue() override;

private:
    void setSelectedIndex(const QVariant &index);

    QPointer<PZSegmentedControl> m_segmentedControl;
    QPointer<PZResizableSegmentedControlView> m_resizableSegmentedControlView;
    QPointer<QLabel> m_label;
    QVariant m_selectedIndex;
    QVariantList m_representedObjects;
};
