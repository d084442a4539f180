#pragma once

#include "platform/connectentry.h"

#include <QList>
#include <QMetaMethod>

#include <functional>
#include <utility>

// The connections an object made through connectEntry to the signals of objects in its care
// (items, a view, a model), kept by sender and signal: each signal of a sender is connected
// once however often it is asked for, as Qt's unique connections do for members but not for
// the function objects connectEntry connects; and what was connected to a sender can be let go
// of when the sender leaves the object's care. Owned by the object the connections reach, as a
// member: they end when it is destroyed, before its children are, which must then not call
// back into it.
namespace platform {

class EntryConnections
{
public:
    EntryConnections() = default;
    ~EntryConnections();
    EntryConnections(const EntryConnections &) = delete;
    EntryConnections &operator=(const EntryConnections &) = delete;

    // connectEntry, unless the signal of the sender is connected already.
    template <typename Signal, typename Context, typename Slot>
    void connectOnce(const char *where,
        const typename QtPrivate::FunctionPointer<Signal>::Object *sender, Signal signal,
        Context *context, Slot slot)
    {
        const QMetaMethod method = QMetaMethod::fromSignal(signal);
        if (!holds(sender, method))
            add(sender, method, connectEntry(where, sender, signal, context, std::move(slot)));
    }
    void connectOnce(const char *where, const QObject *sender, const QMetaMethod &signal,
        QObject *context, std::function<void()> slot);

    // Ends the connections made to the sender's signals.
    void disconnect(const QObject *sender);
    void disconnectAll();

private:
    struct Entry
    {
        const QObject *sender;
        int signal;
        QMetaObject::Connection connection;
    };

    bool holds(const QObject *sender, const QMetaMethod &signal);
    void add(const QObject *sender, const QMetaMethod &signal, QMetaObject::Connection connection);

    QList<Entry> m_entries;
};

} // namespace platform
