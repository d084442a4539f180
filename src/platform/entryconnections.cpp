/*
 * Keeps the connections made for one owner in a list keyed by sender address and signal method
 * index, so that a repeated request does not connect twice. connectOnce asks holds(), which drops
 * ended entries before it searches, and only then connects and records the result through add().
 * Entries are let go by sender or all together, the latter also on destruction.
 */
#include "platform/entryconnections.h"

#include <algorithm>

namespace platform {

EntryConnections::~EntryConnections()
{
    disconnectAll();
}

void EntryConnections::connectOnce(const char *where, const QObject *sender,
    const QMetaMethod &signal, QObject *context, std::function<void()> slot)
{
    if (!holds(sender, signal))
        add(sender, signal, connectEntry(where, sender, signal, context, std::move(slot)));
}

void EntryConnections::disconnect(const QObject *sender)
{
    // The predicate disconnects each matching entry as it is removed; the sender's address is only
    // compared here.
    m_entries.removeIf([sender](const Entry &entry) {
        if (entry.sender != sender)
            return false;
        QObject::disconnect(entry.connection);
        return true;
    });
}

void EntryConnections::disconnectAll()
{
    for (const Entry &entry : std::as_const(m_entries))
        QObject::disconnect(entry.connection);
    m_entries.clear();
}

// Connections that ended with their sender or context are forgotten first: another object may
// since have been made where the sender was.
bool EntryConnections::holds(const QObject *sender, const QMetaMethod &signal)
{
    m_entries.removeIf([](const Entry &entry) { return !entry.connection; });
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &entry) {
        return entry.sender == sender && entry.signal == signal.methodIndex();
    });
}

void EntryConnections::add(
    const QObject *sender, const QMetaMethod &signal, QMetaObject::Connection connection)
{
    // A failed connect is not recorded, so a later connectOnce for the same signal tries again.
    if (connection)
        m_entries.append({ sender, signal.methodIndex(), std::move(connection) });
}

} // namespace platform
