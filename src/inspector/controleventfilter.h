#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Hands an editor the events of parts of its view (a field, a viewport) while those parts and
// the controls they belong to are whole. A widget being destroyed still sends events (focus
// out, resize, leave) after its own class's destructor has run; an editor that read its guarded
// pointer to such a control then would use an object that is no longer of the control's class.
// So each part is remembered with its class and its control's class at installation, and the
// first event that finds either changed (or gone) removes the filter instead of reaching the
// editor. Owned by the editor, as a child object.
class PZControlEventFilter : public QObject
{
    Q_OBJECT

public:
    // The events go to `receiver`'s eventFilter, as if it were installed itself.
    explicit PZControlEventFilter(QObject *receiver);

    // Filters the part's events; the control is the widget the part belongs to (the part itself
    // for a field, the scroll view of a viewport).
    void filterEventsOf(QObject *part, QObject *control);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watched
    {
        QPointer<QObject> object;
        const QMetaObject *objectClass;
        QPointer<QObject> control;
        const QMetaObject *controlClass;

        bool isWhole() const;
    };

    QObject *m_receiver;
    QList<Watched> m_watched;
};
