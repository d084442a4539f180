/*
 * Gives the line grey for an active or inactive state and answers, from the window tracker,
 * whether a view's window is key or main.
 */
#include "uikit/lines.h"

#include "objectmodel/windowtracker.h"

#include <QWidget>

namespace lines {

QColor lineColor(bool active)
{
    const float white = active ? 0.416f : 0.651f;
    return QColor::fromRgbF(white, white, white);
}

bool isKeyWindowOf(const QWidget *view)
{
    return platform::WindowTracker::isKeyWindow(view->window());
}

bool isMainWindowOf(const QWidget *view)
{
    return platform::WindowTracker::isMainWindow(view->window());
}

bool isKeyOrMainWindowOf(const QWidget *view)
{
    const QWidget *window = view->window();
    // A view that is itself a window and is not visible counts as active, without asking the
    // tracker.
    if (window == view && !view->isVisible())
        return true;
    return platform::WindowTracker::isKeyWindow(window)
        || platform::WindowTracker::isMainWindow(window);
}

} // namespace lines
