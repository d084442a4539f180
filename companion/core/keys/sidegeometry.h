#pragma once

#include "companion/core/mapping/componentref.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <deque>
#include <optional>

class QWidget;

// What a write changes beside its key, given back when the write is undone. Qt lays the
// application out again after a write, and what the new value made larger or smaller stays so
// when the value goes back: a maximum size shrinks its window, a larger font widens a dock and
// the columns of the lists in it, hiding the current page's tab shows another page. A write
// notes those measures before and after it; a later write that gives the key the value it held
// before (Ocellan's undo), while the component still holds the written value, puts back each
// measure that is still as the write left it, so that a window the person resized since keeps
// its size. GUI thread only.
namespace companion {

// The measures a write to an object may change beside its key: the size of each window the
// object shows in and of that window's dock widgets, the sections of the headers at or under
// the object, and the current page of the tab widgets it is in.
class SideGeometry
{
public:
    explicit SideGeometry(QObject *object);

private:
    friend class SideGeometryLedger;

    enum class Kind { Window, Dock, Section, CurrentPage };
    struct Measure
    {
        QPointer<QWidget> widget;
        Kind kind;
        int part; // a section's logical index
        QSize value; // a page or section size as the width
    };
    struct MeasureKey
    {
        const QWidget *widget;
        Kind kind;
        int part;

        bool operator==(const MeasureKey &) const = default;
        friend size_t qHash(const MeasureKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.widget, int(key.kind), key.part);
        }
    };

    void noteShown(QWidget *widget);
    void note(QWidget *widget, Kind kind, int part = 0);
    // The value this noted of the same measure, if it noted it.
    std::optional<QSize> valueBefore(const Measure &measure) const;
    static QSize measure(QWidget *widget, Kind kind, int part);
    static void giveBack(const Measure &measure);

    QList<Measure> m_measures;
    // Where each measure is in the list.
    QHash<MeasureKey, qsizetype> m_positions;
};

// The side geometry of a peer's writes, kept to give back when it undoes them. One per peer,
// owned by its session, as its pop-up choices are: a peer gives back only what its own writes
// changed. Only writes that changed something beside their key are kept, the last
// maxWrites of them.
class SideGeometryLedger
{
public:
    static constexpr qsizetype maxWrites = 64;

    // A write to the component's key was taken: the key read `held` before it and reads
    // `written` now; `before` was noted before it. When it gives back the value the key held
    // before the last write noted of it, while the key held what that write left, it puts back
    // the measures that write changed and this one found as that write left them; otherwise it
    // notes what this write changed.
    void taken(const ComponentRef &ref, const QString &key, const QVariant &held,
        const QVariant &written, const SideGeometry &before);

private:
    struct Change
    {
        SideGeometry::Measure before;
        QSize after;
    };
    struct Write
    {
        ComponentRef component;
        QString key;
        QVariant held;
        QVariant written;
        QList<Change> changes;
    };

    std::deque<Write> m_writes;
};

} // namespace companion
