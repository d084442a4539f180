#pragma once

#include "objectmodel/keyvalueobserving.h"
#include "observation/cancellable.h"

#include <QList>
#include <QPointer>
#include <QRecursiveMutex>
#include <QVariantMap>

#include <functional>
#include <memory>

// Observes a dotted key path hop by hop, as a tree of observations that mirrors the object graph
// along the path: each observes its first key on its object (Prior option alone, so every change
// arrives twice: before and after) and keeps one child observation per object that key-value
// observing follows the path onto (platform::keyPathContinuation: the object the key holds, or
// each object element of an array, past "@distinctUnionOfObjects"), rebuilt after every delivered
// change. An operator key is observed with the rest of its path as one hop, without children.
// Every change of any hop goes to the one block, with the observation (top or child) that
// received it. Only PZSettingOnlyObservingOption has an effect. A dictionary or other plain value
// along the path has no children: it is a value, and its changes arrive as changes of the key
// holding it.
//
//     auto observation = PZKeyPathObservation::observationWithObject(
//         model, QStringLiteral("items.name"), 0,
//         [](PZKeyPathObservation *, const QVariantMap &change) { ... });
class PZKeyPathObservation : public PZCancellable, public platform::KeyValueObserver
{
public:
    using Block = std::function<void(PZKeyPathObservation *observation, const QVariantMap &change)>;

    static std::shared_ptr<PZKeyPathObservation> observationWithObject(
        QObject *object, const QString &keyPath, quint64 options, Block block);

    PZKeyPathObservation(QObject *object, const QString &keyPath, quint64 options, Block block);
    ~PZKeyPathObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    QObject *object() const { return m_object; }
    QString keyPath() const { return m_keyPath; }
    quint64 options() const { return m_options; }
    QString key() const { return m_key; }
    // Empty when the path has a single component.
    QString restOfKeyPath() const { return m_restOfKeyPath; }
    const QList<std::shared_ptr<PZKeyPathObservation>> &observations() const
    {
        return m_observations;
    }
    QString description() const;

    // Cancels the children and builds them again from the current value of the first key.
    void updateObservers();
    void cancelObservations();

    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;

private:
    QPointer<QObject> m_object;
    QString m_keyPath;
    quint64 m_options;
    Block m_block;
    QString m_key;
    QString m_restOfKeyPath;
    // What is registered with key-value observing: the first key, or a whole operator path.
    QString m_observedKeyPath;
    QList<std::shared_ptr<PZKeyPathObservation>> m_observations;
    bool m_cancelled = false;
    QRecursiveMutex m_lock;
};
