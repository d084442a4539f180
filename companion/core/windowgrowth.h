#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <utility>

// Keeps a peer's write from growing the host's windows past the bound its frame writes have:
// a longer title or a larger font makes Qt's layouts widen a window with its contents, and a
// window of tens of thousands of units holds the host for seconds each time it is painted.
// Made before the write, it notes the windows the object shows in and their sizes; after it,
// outgrown() runs Qt's pending layout passes at once, before anything is painted, and tells
// whether one of them grew past the bound. The writer then undoes the write and calls
// restore(). Lives for one write.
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

    QList<std::pair<QPointer<QWidget>, QSize>> m_windows;
    // The most parents between a widget the object shows in and its window.
    int m_depth = 0;
};

} // namespace companion
