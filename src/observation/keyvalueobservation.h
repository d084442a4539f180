#pragma once

#include "objectmodel/keyvalueobserving.h"
#include "observation/cancellable.h"
#include "observation/delayedinvocation.h"

#include <QPointer>
#include <QRecursiveMutex>
#include <QVariantMap>

#include <memory>
#include <optional>

// What PZBlockObservation and PZDelegateObservation share: one key-value observation of a key
// path of an object, its PZChangedObservingOption filter (only when old and new differ), its
// PZDelayedObservingOption (changes merged and delivered once, later, through a delayed
// invocation: the kind, new value and indexes of the latest, the old value of the first) and
// its cancelling. A subclass says how a change reaches its receiver. Held as a shared_ptr; it
// holds neither the observed object nor the receiver. Cancel it before dropping it.
class PZKeyValueObservation : public PZCancellable,
                              public platform::KeyValueObserver,
                              public std::enable_shared_from_this<PZKeyValueObservation>
{
public:
    ~PZKeyValueObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    QObject *object() const { return m_object; }
    QString keyPath() const { return m_keyPath; }
    quint64 options() const { return m_options; }
    const PZDelayedInvocationPtr &delayedInvocation() const { return m_delayedInvocation; }
    virtual QString description() const = 0;

    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) final;

protected:
    PZKeyValueObservation(QObject *object, const QString &keyPath, quint64 options);

    // Registers with the observed object; called once the shared_ptr holds the observation.
    // With the Initial option a change is delivered before it returns.
    void start();
    // For the subclass's destructor, while description() still answers.
    void reportIfNotCancelled() const;
    // "<ClassName: 0x…>{object=…, keyPath=…<more>}"
    QString describe(const QString &className, const QString &more = QString()) const;

    // A filter of the subclass's own, tried before the changed test.
    virtual bool accepts(const QString &keyPath, QObject *object, const QVariantMap &change);
    virtual void deliver(const QVariantMap &change) = 0;
    // Cancelling lets go of the receiver.
    virtual void dropReceiver() = 0;

private:
    void deliverMerged();

    QPointer<QObject> m_object;
    QString m_keyPath;
    quint64 m_options;
    bool m_cancelled = false;
    PZDelayedInvocationPtr m_delayedInvocation;
    std::optional<QVariantMap> m_lastChange;
    QRecursiveMutex m_lock;
};
