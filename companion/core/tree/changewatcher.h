#pragma once

#include "companion/core/mapping/componentref.h"
#include "companion/core/mapping/qtmapping.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class QEvent;

// Notes which of the host's objects Qt said changed: children added or removed, shown,
// hidden, moved, resized, repainted, retitled, re-enabled, restyled, given another parent,
// actions added or changed… It listens to the events Qt sends the objects anyway (one filter
// on the application, no connection per object) and only notes the object and its parent,
// whose parts (a tab bar, a viewport, a header) stand for it. The tree read asks it which
// components to read again; what Qt does not announce is left to the reader's own checks.
namespace companion {

// The few values of a component that change most without an event (a label retitled, a value
// set, a line typed into while hidden), cheap to take: a component whose glance differs from
// the one taken when it was read is read again.
struct Glance
{
    QString text;
    size_t number = 0;

    bool operator==(const Glance &) const = default;
};
Glance glance(const ComponentRef &ref);

} // namespace companion

// Moved as bytes when a read's list of glances grows.
Q_DECLARE_TYPEINFO(companion::Glance, Q_RELOCATABLE_TYPE);

namespace companion {

class ChangeWatcher : public QObject
{
public:
    ChangeWatcher();
    ~ChangeWatcher() override;

    // A point in the run of changes: what was noted after it is newer.
    quint64 now() const { return m_clock; }
    // Whether the object was noted changed (at all, or after `since`).
    bool hasChanged(const QObject *object, quint64 since = 0) const
    {
        if (m_allChangedAt > since)
            return true;
        const auto found = m_changed.constFind(object);
        return found != m_changed.cend() && *found > since;
    }
    void noteChanged(const QObject *object);
    // Forgets what was noted up to `until`: the read that started then has taken it.
    void forget(quint64 until);
    // Counts the changes that may add or take away components or the icons they use.
    quint64 structureChanges() const { return m_structureChanges; }
    // The widgets made as windows or made windows since the last take: the only ones that may
    // have joined the top-level widgets (those that go merely go). Null when more came than are
    // kept: every widget must then be looked at again.
    std::optional<mapping::TopLevelList> takeNewWindows()
    {
        return std::exchange(m_newWindows, mapping::TopLevelList());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteNewWindow(QWidget *widget);

    // Objects are compared only, never followed: one that went and another that came at its
    // address is merely read again.
    QHash<const QObject *, quint64> m_changed;
    // Past this many objects noted (a host that makes and repaints many while no tree is read),
    // they are forgotten and every one counts as changed.
    static constexpr qsizetype maxNoted = 1 << 17;
    quint64 m_allChangedAt = 0;
    quint64 m_clock = 0;
    quint64 m_structureChanges = 0;
    // Past this many windows made while no tree is read, they are forgotten for a look at every
    // widget.
    static constexpr qsizetype maxNewWindows = 1024;
    std::optional<mapping::TopLevelList> m_newWindows = mapping::TopLevelList();
};

} // namespace companion
