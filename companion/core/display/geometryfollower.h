#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QHeaderView;
class QScrollBar;
class QWidget;

// Watches one widget and its parents up to its window, and calls back whenever one of them
// moves, resizes, shows, hides, changes parent or goes: all that can change where the widget
// shows in its window. Of a header, it also watches its sections resize, move or scroll. It only
// listens to the events Qt sends those widgets anyway; it never polls. Following another widget
// stops watching the previous ones.
namespace companion {

class GeometryFollower : public QObject
{
public:
    explicit GeometryFollower(std::function<void()> changed);
    ~GeometryFollower() override;

    // Follows this widget (none: stops following). Following the same widget through the same
    // parents again changes nothing.
    void follow(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();
    void followSections(QHeaderView *header);

    std::function<void()> m_changed;
    QList<QPointer<QWidget>> m_watched;
    // The scroll bar that scrolls a followed header's sections.
    QPointer<QScrollBar> m_scrollBar;
};

} // namespace companion
