#pragma once

#include "platform/valuetypes.h"
#include "uikit/view.h"

#include <QPointer>

// The grey box of the autoresizing example: an unflipped superview (origin at the bottom left)
// that resizes its one red subview by the subview's mask whenever it changes size, always from
// the subview's frame at the box's rest size, so that a looping animation never drifts.
class PZAutoresizingExampleView : public PZView
{
    Q_OBJECT

public:
    explicit PZAutoresizingExampleView(QWidget *parent = nullptr);

    PZView *subview() const { return m_subview; }
    quint64 subviewMask() const { return m_mask; }
    // The subview's mask and its frame when the box has the rest size; a zero frame hides it.
    void setSubviewFrame(quint64 mask, const platform::Rect &frame, const platform::Size &restSize);
    // The subview's frame now, origin at the bottom left.
    platform::Rect subviewFrame() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSubview();

    QPointer<PZView> m_subview;
    quint64 m_mask = 0;
    platform::Rect m_restFrame;
    platform::Size m_restSize;
};
