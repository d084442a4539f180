#include "companion/core/windowgrowth.h"

#include "companion/core/peerlimits.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace companion {

namespace {

qint64 area(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

bool grewPast(const QSize &before, const QSize &after)
{
    return (after.width() > limits::maxExtent && after.width() > before.width())
        || (after.height() > limits::maxExtent && after.height() > before.height())
        || (area(after) > limits::maxArea && area(after) > area(before));
}

} // namespace

WindowGrowth::WindowGrowth(QObject *object)
{
    // An action shows in the menus and tool bars it was added to.
    QList<QWidget *> widgets;
    if (auto *action = qobject_cast<QAction *>(object)) {
        for (QObject *associated : action->associatedObjects()) {
            if (auto *shown = qobject_cast<QWidget *>(associated))
                widgets.append(shown);
        }
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        widgets.append(widget);
    }
    for (QWidget *widget : std::as_const(widgets)) {
        int depth = 0;
        for (QWidget *parent = widget; parent && !parent->isWindow();
             parent = parent->parentWidget())
            ++depth;
        m_depth = std::max(m_depth, depth);
        QWidget *window = widget->window();
        const bool noted = std::any_of(m_windows.cbegin(), m_windows.cend(),
            [&](const auto &entry) { return entry.first == window; });
        if (!noted)
            m_windows.append({ window, window->size() });
    }
}

// Each widget's layout pass asks for its parent's in a new event, which Qt sends only on its
// next call: one call for each level between the widget and its window.
void WindowGrowth::runLayouts() const
{
    for (int level = 0; level <= m_depth; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool WindowGrowth::outgrown() const
{
    if (m_windows.isEmpty())
        return false;
    runLayouts();
    return std::any_of(m_windows.cbegin(), m_windows.cend(), [](const auto &entry) {
        return entry.first && grewPast(entry.second, entry.first->size());
    });
}

void WindowGrowth::restore() const
{
    runLayouts();
    for (const auto &[window, size] : m_windows) {
        if (!window || window->size() == size)
            continue;
        // Not a resize by the user.
        const bool resized = window->testAttribute(Qt::WA_Resized);
        window->resize(size);
        window->setAttribute(Qt::WA_Resized, resized);
    }
}

} // namespace companion
