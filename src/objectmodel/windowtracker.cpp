/*
 * Follows the application's focus signals and derives the key and main windows from the active
 * window. Both signals lead to update(), which compares with the remembered windows and announces
 * only real changes.
 */
#include "objectmodel/windowtracker.h"

#include "platform/connectentry.h"

#include <QApplication>
#include <QWindow>

namespace platform {

namespace {

void repaint(QWidget *window)
{
    if (window)
        window->update();
}

} // namespace

WindowTracker *WindowTracker::instance()
{
    // The tracker is a child of qApp, so the application object must exist before the first call.
    static auto *tracker = new WindowTracker;
    return tracker;
}

WindowTracker::WindowTracker()
    : QObject(qApp)
{
    platform::connectEntry(
        "WindowTracker", qApp, &QApplication::focusChanged, this, &WindowTracker::update);
    platform::connectEntry(
        "WindowTracker", qApp, &QGuiApplication::focusWindowChanged, this, &WindowTracker::update);
    // Picks up a window that was already active before the signals were connected.
    update();
}

QWidget *WindowTracker::keyWindow() const
{
    return m_keyWindow;
}

QWidget *WindowTracker::mainWindow() const
{
    // A hidden main window is reported as none but stays remembered, so it counts again once it is
    // visible.
    if (m_mainWindow && !m_mainWindow->isVisible())
        return nullptr;
    return m_mainWindow;
}

bool WindowTracker::isKeyWindow(const QWidget *window)
{
    return window && window == QApplication::activeWindow();
}

bool WindowTracker::isMainWindow(const QWidget *window)
{
    return window && window == instance()->mainWindow();
}

bool WindowTracker::canBecomeMainWindow(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return type != Qt::Tool && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

void WindowTracker::update()
{
    QWidget *key = QApplication::activeWindow();
    if (key != m_keyWindow) {
        m_keyWindow = key;
        emit keyWindowChanged();
    }
    // When a tool window or pop-up becomes key, or no window is active, the main window stays as
    // it was.
    if (key && canBecomeMainWindow(key) && key != m_mainWindow) {
        // The old window is read before the member is overwritten, since both windows need
        // repainting; it is null if there was none or it has been destroyed.
        QWidget *old = m_mainWindow;
        m_mainWindow = key;
        repaint(old);
        repaint(key);
        emit mainWindowChanged();
    }
}

} // namespace platform
