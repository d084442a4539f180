#include "companion/core/display/selectionmode.h"

#include "companion/core/mapping/qtmapping.h"
#include "platform/guardedcall.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace companion {

SelectionMode::SelectionMode(PickHandler onPick, QObject *parent)
    : QObject(parent)
    , m_onPick(std::move(onPick))
    , m_overlay(QColor(30, 110, 230))
{ }

SelectionMode::~SelectionMode()
{
    setEnabled(false);
}

void SelectionMode::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        qApp->installEventFilter(this);
    } else {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
        m_overlay.hide();
    }
}

// Each mouse move while picking comes here, those the host sends from within its own calls
// too: the work runs isolated, capturing two pointers, which the call's function keeps without
// allocating.
void SelectionMode::hover(QWidget *widget, const QPoint &globalPosition)
{
    const std::pair<QWidget *, QPoint> at { widget, globalPosition };
    platform::isolatedCall("companion.hover",
        [this, &at] { m_overlay.cover(mapping::componentAt(at.first, at.second)); });
}

bool SelectionMode::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_enabled || !widget || mapping::isPlumbing(widget->window()))
        return false;
    switch (event->type()) {
    // The filter sees the events the host sends from within its own calls too: what it does
    // runs isolated, so nothing thrown unwinds into the host.
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        hover(widget, mouse->globalPosition().toPoint());
        // A drag after a swallowed press belongs to the pick, not to the widget.
        return mouse->buttons() != Qt::NoButton;
    }
    case QEvent::Enter:
        hover(widget, QCursor::pos());
        return false;
    case QEvent::MouseButtonPress:
        platform::isolatedCall("companion.reportPick", [&] {
            const ComponentRef picked = mapping::componentAt(
                widget, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            m_overlay.cover(picked);
            if (picked.isValid() && m_onPick)
                m_onPick(picked);
        });
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace companion
