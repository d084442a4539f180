#pragma once

#include "companion/core/componentref.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

// A translucent frame drawn over one component in the host's window: the widget under the
// pointer in selection mode, or the component selected in Ocellan. It lets every mouse
// event through and is never reported as a component. Owned by whoever shows it; it lives
// as a child of the window it covers, so it also goes when that window goes.
namespace companion {

class HighlightOverlay
{
public:
    explicit HighlightOverlay(const QColor &color);
    ~HighlightOverlay();
    HighlightOverlay(const HighlightOverlay &) = delete;
    HighlightOverlay &operator=(const HighlightOverlay &) = delete;

    // Covers the area the component shows; hides when it shows none.
    void cover(const ComponentRef &ref);
    void hide();
    // The widget drawn over the covered area, for tests; nullptr while hidden.
    QWidget *frame() const;

private:
    QColor m_color;
    QPointer<QWidget> m_frame;
};

} // namespace companion
