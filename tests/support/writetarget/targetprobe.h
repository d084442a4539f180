#pragma once

#include <QHash>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QVariantMap>

#include <memory>
#include <vector>

// What the write round trip asks of the target, from the test's own process: the target
// connects to the local socket the test names (OCELLAN_WRITETARGET_CONTROL) and answers its
// frames (controlframes.h):
// - "mark": notes the state of every object it watches and how many times each of their signals
//   has fired, and answers true;
// - "changes": answers true, the values of that state that differ from those marked (as
//   "name: before -> after") and the signals that fired since the mark (as "signal xN").
// The state of an object is each property the application can set, by the object's path and the
// property's name, as text, and what Qt keeps outside properties (a combo box's items, a view's
// model, header and columns, a document as HTML). The objects watched are the widgets, actions,
// models and documents of the target's windows when the probe starts. Owned by the target's
// main().
class TargetProbe
{
public:
    explicit TargetProbe(const QString &serverName);

private:
    struct Watched
    {
        QPointer<QObject> object;
        QString path;
    };

    void watch(QObject *object);
    void readFrames();
    QVariantList answer(const QVariantList &frame);
    QHash<QString, QString> state() const;
    QHash<QString, qsizetype> signalCounts() const;

    QLocalSocket m_socket;
    std::vector<Watched> m_watched;
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
    QHash<QString, QString> m_markedState;
    QHash<QString, qsizetype> m_markedCounts;
};
