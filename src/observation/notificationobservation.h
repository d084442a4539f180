#pragma once

#include "observation/cancellable.h"
#include "platform/notificationcenter.h"

#include <QPointer>
#include <QRecursiveMutex>

#include <functional>
#include <memory>

// One registration with a notification centre whose matching notifications go to a block, from
// creation until cancel(). Holds neither the centre nor the sender.
//
//     auto observation = PZNotificationObservation::observationWithCenter(
//         nullptr, QStringLiteral("SomethingDidChange"), nullptr,
//         [](PZNotificationObservation *, const platform::Notification &) { ... });
class PZNotificationObservation : public PZCancellable
{
public:
    using Block = std::function<void(
        PZNotificationObservation *observation, const platform::Notification &notification)>;

    // A null centre is the default centre; a null sender listens to every sender.
    static std::shared_ptr<PZNotificationObservation> observationWithCenter(
        platform::NotificationCenter *center, const QString &name, QObject *object, Block block);

    PZNotificationObservation(
        platform::NotificationCenter *center, const QString &name, QObject *object, Block block);
    ~PZNotificationObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    platform::NotificationCenter *center() const { return m_center; }
    QString name() const { return m_name; }
    QObject *object() const { return m_object; }
    // "<PZNotificationObservation: 0x…>{name=…, object=…}"
    QString description() const;

private:
    void observeNotification(const platform::Notification &notification);

    platform::NotificationCenter *m_center;
    QString m_name;
    QPointer<QObject> m_object;
    Block m_block;
    platform::NotificationCenter::ObserverId m_observerId = 0;
    bool m_cancelled = false;
    QRecursiveMutex m_lock;
};
