#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

// Notifications by name. A post calls, synchronously on the posting thread, every observer
// registered for that name whose sender filter is empty or is the sender (an observer whose
// sender is destroyed hears nothing more); observers are
// called in the order they registered. Observers may add or remove observers while a post
// runs: a removed observer is not called afterwards, an added one not before the next post.
namespace platform {

struct Notification
{
    QString name;
    QObject *sender = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using ObserverId = quint64;
    using Handler = std::function<void(const Notification &)>;

    // The process-wide centre.
    static NotificationCenter *defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // Observes the name, from the sender only when one is given (any sender when null).
    ObserverId addObserver(const QString &name, QObject *sender, Handler handler);
    void removeObserver(ObserverId id);

    void post(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = {});

private:
    struct Entry
    {
        ObserverId id;
        QString name;
        QPointer<QObject> sender;
        bool filtersSender;
        Handler handler;
    };

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    ObserverId m_nextId = 1;
};

} // namespace platform
