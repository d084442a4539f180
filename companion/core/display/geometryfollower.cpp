/*
 * Turns Qt events and signals from a widget and its ancestors into one callback that carries no
 * detail. The watched chain is a snapshot taken by follow(): a parent change is reported but the
 * chain isn't rebuilt, so the owner must call follow() again, as HighlightOverlay::place() does.
 * release() undoes both filters and connections before a new chain is set up.
 */
#include "companion/core/display/geometryfollower.h"

#include "platform/connectentry.h"
#include "platform/guardedcall.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QWidget>

namespace companion {

GeometryFollower::GeometryFollower(std::function<void()> changed)
    : m_changed(std::move(changed))
{ }

GeometryFollower::~GeometryFollower()
{
    // Members die before the QObject base drops its connections, so they are cut here while
    // m_changed still exists.
    release();
}

void GeometryFollower::follow(QWidget *widget)
{
    QList<QWidget *> chain;
    // Stops at the first window even if that has a parent: for a button in a dialog owned by a
    // main window, the chain is button, dialog.
    for (QWidget *link = widget; link; link = link->isWindow() ? nullptr : link->parentWidget())
        chain.append(link);
    // Equal sizes also keep the index into m_watched in range; a destroyed widget's entry reads
    // null, so it never matches.
    bool same = chain.size() == m_watched.size();
    for (qsizetype i = 0; same && i < chain.size(); ++i)
        same = m_watched.at(i) == chain.at(i);
    if (same)
        return;
    release();
    for (QWidget *link : chain) {
        link->installEventFilter(this);
        platform::connectEntry(
            "companion.followGeometry", link, &QObject::destroyed, this, [this] { m_changed(); });
        m_watched.append(link);
    }
    if (auto *header = qobject_cast<QHeaderView *>(widget))
        followSections(header);
}

// A header's sections move within it without an event: a column resized, moved or scrolled
// changes where it shows, the header widget staying as it was.
void GeometryFollower::followSections(QHeaderView *header)
{
    const auto changed = [this] { m_changed(); };
    platform::connectEntry(
        "companion.followGeometry", header, &QHeaderView::sectionResized, this, changed);
    platform::connectEntry(
        "companion.followGeometry", header, &QHeaderView::sectionMoved, this, changed);
    platform::connectEntry(
        "companion.followGeometry", header, &QHeaderView::sectionCountChanged, this, changed);
    auto *view = qobject_cast<QAbstractScrollArea *>(header->parentWidget());
    if (!view)
        return;
    QScrollBar *scrollBar = header->orientation() == Qt::Horizontal ? view->horizontalScrollBar()
                                                                    : view->verticalScrollBar();
    platform::connectEntry(
        "companion.followGeometry", scrollBar, &QScrollBar::valueChanged, this, changed);
    m_scrollBar = scrollBar;
}

void GeometryFollower::release()
{
    for (const QPointer<QWidget> &link : std::as_const(m_watched)) {
        if (link) {
            link->removeEventFilter(this);
            // A followed header is itself a link, so this drops its section connections too; the
            // scroll bar is outside the chain and needs its own disconnect.
            disconnect(link, nullptr, this, nullptr);
        }
    }
    m_watched.clear();
    if (m_scrollBar)
        disconnect(m_scrollBar, nullptr, this, nullptr);
    m_scrollBar = nullptr;
}

bool GeometryFollower::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // The host sends these from within its own calls too.
        platform::isolatedCall("companion.followGeometry", [this] { m_changed(); });
        break;
    default:
        break;
    }
    // Never consumes the event: the widget still handles it, after this filter.
    return false;
}

} // namespace companion
