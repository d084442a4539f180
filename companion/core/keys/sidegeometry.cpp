/*
 * Takes the measures a write may disturb beside its key, and puts them back when a later write
 * undoes it. A SideGeometry is built before the write, as the old sizes can't be read afterwards.
 * Once the write is done, SideGeometryLedger::taken() measures the same widgets again: it keeps
 * the differences as a new entry or, where the write reverses the last one kept for that key,
 * gives them back and drops that entry. Widgets are held by QPointer and checked before they are
 * measured again or given back, because a write may destroy them.
 */
#include "companion/core/keys/sidegeometry.h"

#include "platform/value.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QTabWidget>

#include <algorithm>

namespace companion {

namespace {

// The measures noted of one write: a list's every row height would cost the write as much as
// the list's length, so a header with more sections than this is left as it is.
constexpr int maxSectionsNoted = 1'024;
constexpr qsizetype maxMeasures = 4'096;

} // namespace

SideGeometry::SideGeometry(QObject *object)
{
    // An action shows in the menus and tool bars it was added to.
    if (auto *action = qobject_cast<QAction *>(object)) {
        for (QObject *associated : action->associatedObjects()) {
            if (auto *shown = qobject_cast<QWidget *>(associated))
                noteShown(shown);
        }
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        noteShown(widget);
    }
}

// The order counts twice. Sections, by far the most numerous, come last, so for one widget the
// bound on measures cuts them before its window, docks and pages. Changes are also given back in
// this order: a window before its docks, which its resize lays out again.
void SideGeometry::noteShown(QWidget *widget)
{
    QWidget *window = widget->window();
    note(window, Kind::Window);
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window)) {
        for (QDockWidget *dock :
            mainWindow->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly))
            note(dock, Kind::Dock);
    }
    // The climb takes in the window itself and ends there, so tab widgets in a parent window are
    // not noted.
    for (QWidget *level = widget; level;
         level = level->isWindow() ? nullptr : level->parentWidget()) {
        if (qobject_cast<QTabWidget *>(level))
            note(level, Kind::CurrentPage);
    }
    // findChildren() searches every depth but leaves out the widget itself, which may be the
    // header.
    QList<QHeaderView *> headers = widget->findChildren<QHeaderView *>();
    if (auto *header = qobject_cast<QHeaderView *>(widget))
        headers.prepend(header);
    for (QHeaderView *header : std::as_const(headers)) {
        if (header->count() > maxSectionsNoted)
            continue;
        for (int section = 0; section < header->count(); ++section)
            note(header, Kind::Section, section);
    }
}

void SideGeometry::note(QWidget *widget, Kind kind, int part)
{
    if (m_measures.size() >= maxMeasures)
        return;
    const MeasureKey key { widget, kind, part };
    // An action shown in two tool bars reaches their window twice; the first measure stands.
    if (m_positions.contains(key))
        return;
    m_positions.insert(key, m_measures.size());
    m_measures.append({ widget, kind, part, measure(widget, kind, part) });
}

std::optional<QSize> SideGeometry::valueBefore(const Measure &measure) const
{
    const auto position
        = m_positions.constFind({ measure.widget.data(), measure.kind, measure.part });
    if (position == m_positions.cend())
        return std::nullopt;
    return m_measures.at(*position).value;
}

// Each kind fits in a QSize so that one comparison serves them all: a section 120 wide is (120,
// 0), the third page (2, 0).
QSize SideGeometry::measure(QWidget *widget, Kind kind, int part)
{
    switch (kind) {
    case Kind::Window:
    case Kind::Dock:
        return widget->size();
    case Kind::Section:
        return QSize(static_cast<QHeaderView *>(widget)->sectionSize(part), 0);
    case Kind::CurrentPage:
        return QSize(static_cast<QTabWidget *>(widget)->currentIndex(), 0);
    }
    return {};
}

void SideGeometry::giveBack(const Measure &measure)
{
    QWidget *widget = measure.widget;
    const QSize size = measure.value;
    switch (measure.kind) {
    case Kind::Window: {
        // Not a resize by the user.
        const bool resized = widget->testAttribute(Qt::WA_Resized);
        widget->resize(size);
        // resize() sets this attribute, and Qt would then no longer fit a window not yet shown to
        // its content.
        widget->setAttribute(Qt::WA_Resized, resized);
        break;
    }
    case Kind::Dock: {
        auto *dock = static_cast<QDockWidget *>(widget);
        auto *mainWindow = qobject_cast<QMainWindow *>(dock->parentWidget());
        if (dock->isFloating() || !mainWindow) {
            dock->resize(size);
            break;
        }
        // A docked dock widget is as wide, or as high, as its side of the window gives it.
        const Qt::DockWidgetArea area = mainWindow->dockWidgetArea(dock);
        // A dock of 200 by 600 on the left gets its width of 200 back; at the bottom it would get
        // its height of 600.
        const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
        mainWindow->resizeDocks({ dock }, { across ? size.width() : size.height() },
            across ? Qt::Horizontal : Qt::Vertical);
        break;
    }
    case Kind::Section:
        static_cast<QHeaderView *>(widget)->resizeSection(measure.part, size.width());
        break;
    case Kind::CurrentPage: {
        auto *tabs = static_cast<QTabWidget *>(widget);
        // Pages may have been removed since, so the noted index can lie past the end.
        if (size.width() < tabs->count())
            tabs->setCurrentIndex(size.width());
        break;
    }
    }
}

void SideGeometryLedger::taken(const ComponentRef &ref, const QString &key, const QVariant &held,
    const QVariant &written, const SideGeometry &before)
{
    std::erase_if(m_writes, [](const Write &write) { return !write.component.isValid(); });
    const auto last = std::find_if(m_writes.rbegin(), m_writes.rend(), [&](const Write &write) {
        return write.component.object == ref.object && write.component.role == ref.role
            && write.component.part == ref.part && write.component.holder == ref.holder
            && write.key == key;
    });
    // An undo mirrors the entry: after a write from 300 to 100, it is one that finds 100 and
    // leaves 300.
    if (last != m_writes.rend() && platform::isEqual(last->written, held)
        && platform::isEqual(last->held, written)) {
        // Judged by what this write found: it lays the application out again itself.
        for (const Change &change : std::as_const(last->changes)) {
            // A measure this write did not note gives nullopt, which equals no size, so it is left
            // alone.
            if (change.before.widget && before.valueBefore(change.before) == change.after)
                SideGeometry::giveBack(change.before);
        }
        // The base of a reverse iterator lies one past its element, hence the step. With the entry
        // gone, the write before it on the same key is the next that can be undone.
        m_writes.erase(std::next(last).base());
        return;
    }
    QList<Change> changes;
    for (const SideGeometry::Measure &measure : before.m_measures) {
        if (!measure.widget)
            continue;
        const QSize after = SideGeometry::measure(measure.widget, measure.kind, measure.part);
        if (after != measure.value)
            changes.append({ measure, after });
    }
    if (changes.isEmpty())
        return;
    if (m_writes.size() >= maxWrites)
        m_writes.pop_front();
    m_writes.push_back({ ref, key, held, written, std::move(changes) });
}

} // namespace companion
