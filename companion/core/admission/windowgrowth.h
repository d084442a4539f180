#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <utility>

// Keeps a peer's write from growing the host's windows, or the views it writes to, past the
// bound its frame writes have: a longer title or a larger font makes Qt's layouts widen a
// window with its contents, a view's frame is painted whole, and a window or a view of tens of
// thousands of units holds the host for seconds each time it is painted. Made before the write,
// it lets the layouts the application left pending in the object's windows settle, then notes
// the widgets the object shows as, their windows and their sizes; after it, outgrown() runs
// the layout passes the write asked for at once, before anything is painted, and tells whether
// one of them grew past the bound: a window past the bound or past its own size beyond it, a
// view from within the bound to past it. The writer then undoes the write and calls restore().
// Lives for one write.
namespace companion {

class WindowGrowth
{
public:
    explicit WindowGrowth(QObject *object);

    bool outgrown() const;
    // Gives each window back the size it had, once the write is undone.
    void restore() const;

private:
    void runLayouts() const;
    void note(QWidget *widget);

    // The widgets the object shows as: the layout passes run are those from each of them up to
    // its window, and no other widget's.
    QList<QPointer<QWidget>> m_shown;
    // Those widgets and their windows, each with the size it had before the write.
    QList<std::pair<QPointer<QWidget>, QSize>> m_sizes;
};

} // namespace companion
