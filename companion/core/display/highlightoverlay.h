#pragma once

#include "companion/core/mapping/componentref.h"
#include "platform/timer.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

// A translucent frame drawn over one component in the host's window: the widget under the
// pointer in selection mode, or the component selected in Ocellan. It lets every mouse
// event through and is never reported as a component. Owned by whoever shows it; it lives
// as a child of the window it covers, so it also goes when that window goes. It follows the
// component: when the covered widget or one of its parents moves, resizes, shows, hides or
// changes parent, the frame is placed again at the next turn of the event loop (once for
// however many such changes came in that turn).
namespace companion {

class GeometryFollower;

// While one lives, every highlight frame paints nothing: a grab of the window a frame covers
// shows the application alone. The frames stay shown, so the screen does not flicker: they
// leave nothing out of the window's own painting. GUI thread only.
class HighlightsLeftOutOfGrabs
{
public:
    HighlightsLeftOutOfGrabs();
    ~HighlightsLeftOutOfGrabs();
    HighlightsLeftOutOfGrabs(const HighlightsLeftOutOfGrabs &) = delete;
    HighlightsLeftOutOfGrabs &operator=(const HighlightsLeftOutOfGrabs &) = delete;

    static bool active();
};

class HighlightOverlay
{
public:
    explicit HighlightOverlay(const QColor &color);
    ~HighlightOverlay();
    HighlightOverlay(const HighlightOverlay &) = delete;
    HighlightOverlay &operator=(const HighlightOverlay &) = delete;

    // Covers the area the component shows, and keeps covering it; hides while it shows none.
    void cover(const ComponentRef &ref);
    // Hides the frame and stops following the component.
    void hide();
    // The widget drawn over the covered area, for tests; nullptr while hidden.
    QWidget *frame() const;

private:
    void place();
    void placeLater();

    QColor m_color;
    QPointer<QWidget> m_frame;
    ComponentRef m_ref;
    std::unique_ptr<GeometryFollower> m_follower;
    platform::Timer m_placeTimer;
};

} // namespace companion
