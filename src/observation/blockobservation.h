#pragma once

#include "observation/cancellable.h"
#include "observation/delayedinvocation.h"
#include "platform/keyvalueobserving.h"

#include <QPointer>
#include <QRecursiveMutex>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// One key-value observation of a key path of an object, delivered to a block after the kit's
// filters: PZChangedObservingOption (only when old and new differ), PZSettingOnlyObservingOption
// (settings only) and PZDelayedObservingOption (changes merged and delivered once, later,
// through a delayed invocation: the kind, new value and indexes of the latest, the old value of
// the first). Held as a shared_ptr, as a rule by an owner's context store (observations.h);
// it holds neither the observed object nor the owner. Cancel it before dropping it.
//
//     auto observation = PZBlockObservation::observationWithObject(
//         model, QStringLiteral("title"), PZChangedObservingOption,
//         [](PZBlockObservation *, const QVariantMap &change) { ... });
//     ...
//     observation->cancel();
class PZBlockObservation : public PZCancellable,
                           public platform::KeyValueObserver,
                           public std::enable_shared_from_this<PZBlockObservation>
{
public:
    using Block = std::function<void(PZBlockObservation *observation, const QVariantMap &change)>;

    // Registered on return; with the Initial option the block has already been called once.
    static std::shared_ptr<PZBlockObservation> observationWithObject(
        QObject *object, const QString &keyPath, quint64 options, Block block);

    PZBlockObservation(QObject *object, const QString &keyPath, quint64 options, Block block);
    // Reports "Observation is not cancelled: %@" when dropped uncancelled.
    ~PZBlockObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    QObject *object() const { return m_object; }
    QString keyPath() const { return m_keyPath; }
    quint64 options() const { return m_options; }
    const PZDelayedInvocationPtr &delayedInvocation() const { return m_delayedInvocation; }
    // "<PZBlockObservation: 0x…>{object=…, keyPath=…}"
    QString description() const;

    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;

private:
    void start();
    void deliver(const QVariantMap &change);
    void deliverMerged();

    QPointer<QObject> m_object;
    QString m_keyPath;
    quint64 m_options;
    Block m_block;
    bool m_cancelled = false;
    PZDelayedInvocationPtr m_delayedInvocation;
    std::optional<QVariantMap> m_lastChange;
    QRecursiveMutex m_lock;
};

using PZBlockObservationPtr = std::shared_ptr<PZBlockObservation>;
