/*
 * Matches posts to observers by name and sender. A post notes the ids of the matching entries
 * under the mutex, then looks each one up again and runs its handler with the mutex released, so
 * handlers can call back into the center without deadlock.
 */
#include "platform/notificationcenter.h"

namespace platform {

NotificationCenter *NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return &center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(
    const QString &name, QObject *sender, Handler handler)
{
    QMutexLocker locker(&m_mutex);
    const ObserverId id = m_nextId++;
    // The flag is kept apart from the pointer because the QPointer turns null when the sender
    // dies, which would otherwise look like an observer of any sender.
    m_entries.append(Entry { id, name, sender, sender != nullptr, std::move(handler) });
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    QMutexLocker locker(&m_mutex);
    m_entries.removeIf([id](const Entry &entry) { return entry.id == id; });
}

void NotificationCenter::post(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    QList<ObserverId> matching;
    {
        QMutexLocker locker(&m_mutex);
        for (const Entry &entry : std::as_const(m_entries)) {
            // An observer of a sender that is gone hears nothing more, sender-less posts included.
            const bool fromSender
                = !entry.filtersSender || (entry.sender && entry.sender == sender);
            if (entry.name == name && fromSender)
                matching.append(entry.id);
        }
    }
    const Notification notification { name, sender, userInfo };
    for (ObserverId id : std::as_const(matching)) {
        Handler handler;
        {
            QMutexLocker locker(&m_mutex);
            auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                [id](const Entry &entry) { return entry.id == id; });
            if (it == m_entries.cend())
                continue;
            // A copy, so the handler outlives its entry if it removes itself while running.
            handler = it->handler;
        }
        handler(notification);
    }
}

} // namespace platform
