#pragma once

#include <QScrollArea>

class PZFocusRingOverlayView;

// A scroll view that can draw a keyboard focus ring around itself, for content that shows
// focus on behalf of the whole view (a list inside a form, say).
class PZFocusedScrollView : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(
        bool showFocusRing READ showFocusRing WRITE setShowFocusRing NOTIFY showFocusRingChanged)

public:
    explicit PZFocusedScrollView(QWidget *parent = nullptr);

    bool showFocusRing() const { return m_showFocusRing; }
    void setShowFocusRing(bool show);

signals:
    void showFocusRingChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_showFocusRing = false;
    // The ring lies over the scroll view, viewport and scroll bars included.
    PZFocusRingOverlayView *m_ring;
};
