#include "companion/core/admission/windowgrowth.h"

#include "companion/core/base/peerlimits.h"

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

// Whether a measure the write changed went past its bound: for a window, past the bound or past
// what it was, which may be more (the window's buffer grows with it); for a view, past the bound
// from within it, as a view the application made larger than the bound is drawn only where its
// window shows it.
bool wentPast(qint64 before, qint64 after, qint64 bound, bool window)
{
    return after > bound && after > before && (window || before <= bound);
}

bool grewPast(const QSize &before, const QSize &after, bool window)
{
    return wentPast(before.width(), after.width(), limits::maxExtent, window)
        || wentPast(before.height(), after.height(), limits::maxExtent, window)
        || wentPast(area(before), area(after), limits::maxArea, window);
}

} // namespace

WindowGrowth::WindowGrowth(QObject *object)
{
    // An action shows in the menus and tool bars it was added to.
    if (auto *action = qobject_cast<QAction *>(object)) {
        for (QObject *associated : action->associatedObjects()) {
            if (auto *shown = qobject_cast<QWidget *>(associated))
                m_shown.append(shown);
        }
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        m_shown.append(widget);
    }
    // What the application's own pending layouts grow is not the write's doing.
    runLayouts();
    for (const QPointer<QWidget> &widget : std::as_const(m_shown)) {
        note(widget);
        note(widget->window());
    }
}

void WindowGrowth::note(QWidget *widget)
{
    const bool noted = std::any_of(
        m_sizes.cbegin(), m_sizes.cend(), [&](const auto &entry) { return entry.first == widget; });
    if (!noted)
        m_sizes.append({ widget, widget->size() });
}

// Each widget's layout pass asks for its parent's in a new event: the events are sent from
// each widget up to its window, each level's after the one below it has posted it.
void WindowGrowth::runLayouts() const
{
    for (const QPointer<QWidget> &widget : m_shown) {
        for (QWidget *level = widget; level;
             level = level->isWindow() ? nullptr : level->parentWidget())
            QCoreApplication::sendPostedEvents(level, QEvent::LayoutRequest);
    }
}

bool WindowGrowth::outgrown() const
{
    if (m_sizes.isEmpty())
        return false;
    runLayouts();
    return std::any_of(m_sizes.cbegin(), m_sizes.cend(), [](const auto &entry) {
        return entry.first && grewPast(entry.second, entry.first->size(), entry.first->isWindow());
    });
}

void WindowGrowth::restore() const
{
    runLayouts();
    for (const auto &[widget, size] : m_sizes) {
        if (!widget || !widget->isWindow() || widget->size() == size)
            continue;
        // Not a resize by the user.
        const bool resized = widget->testAttribute(Qt::WA_Resized);
        widget->resize(size);
        widget->setAttribute(Qt::WA_Resized, resized);
    }
}

} // namespace companion
