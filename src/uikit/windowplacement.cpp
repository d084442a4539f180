/*
 * Fits a window into the available area of a screen, allowing for the frame around it. The margins
 * of that frame are taken off the area first, because setGeometry() places the window without its
 * frame. The size is settled before the position, which depends on it.
 */
#include "uikit/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

QScreen *screenOf(const QRect &geometry)
{
    if (QScreen *screen = QGuiApplication::screenAt(geometry.center()))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QPoint offset = screen->availableGeometry().center() - geometry.center();
        // Squared distances are enough to compare, and 64 bits hold them: an offset of 50000
        // squares to 2500000000, past a 32-bit int.
        const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
        if (distance < shortest) {
            shortest = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// The frame the window manager adds around the window: the one it has, or before it has had
// one, a title bar and borders as the style draws them.
QMargins frameMargins(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    if (outer != inner)
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QMargins(border, titleBar + border, border, border);
}

} // namespace

void PZPlaceWindowWithinScreen(QWidget *window)
{
    if (!window)
        return;
    QRect geometry = window->geometry();
    QScreen *screen = window->testAttribute(Qt::WA_Moved) ? screenOf(geometry)
                                                          : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect room = available.marginsRemoved(frameMargins(window));
    // The minimum size is itself cut to the room, so the result never exceeds the room and
    // std::clamp below gets a lower bound no greater than its upper one.
    geometry.setSize(geometry.size()
                         .boundedTo(room.size())
                         .expandedTo(window->minimumSize().boundedTo(room.size())));
    if (!window->testAttribute(Qt::WA_Moved))
        geometry.moveCenter(room.center());
    // QRect::right() is left + width - 1, hence the + 1: in a room from 0 to 1919, a width of 800
    // allows a left of at most 1120.
    geometry.moveLeft(
        std::clamp(geometry.left(), room.left(), room.right() - geometry.width() + 1));
    geometry.moveTop(std::clamp(geometry.top(), room.top(), room.bottom() - geometry.height() + 1));
    if (geometry != window->geometry())
        window->setGeometry(geometry);
}
