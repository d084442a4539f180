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

// The twin of PZBlockObservation that delivers to an observer object through a "selector": a
// function called with the observer, the observation and the change (make one from a member
// function with selector()). The changed and delayed options work as there; there is no
// setting-only filter and no mutation warning. Holds neither the observed object nor the
// observer; a delivery whose observer is gone does nothing.
//
//     auto observation = PZDelegateObservation::observationWithObject(
//         model, QStringLiteral("title"), 0, this,
//         PZDelegateObservation::selector(&Editor::titleDidChange));
class PZDelegateObservation : public PZCancellable,
                              public platform::KeyValueObserver,
                              public std::enable_shared_from_this<PZDelegateObservation>
{
public:
    using Selector = std::function<void(
        QObject *observer, PZDelegateObservation *observation, const QVariantMap &change)>;

    template <typename T>
    static Selector selector(void (T::*method)(PZDelegateObservation *, const QVariantMap &))
    {
        return [method](QObject *observer, PZDelegateObservation *observation,
                   const QVariantMap &change) {
            (static_cast<T *>(observer)->*method)(observation, change);
        };
    }

    static std::shared_ptr<PZDelegateObservation> observationWithObject(QObject *object,
        const QString &keyPath, quint64 options, QObject *observer, Selector selector);

    PZDelegateObservation(QObject *object, const QString &keyPath, quint64 options,
        QObject *observer, Selector selector);
    ~PZDelegateObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    QObject *object() const { return m_object; }
    QString keyPath() const { return m_keyPath; }
    quint64 options() const { return m_options; }
    QObject *observer() const { return m_observer; }
    const PZDelayedInvocationPtr &delayedInvocation() const { return m_delayedInvocation; }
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
    QPointer<QObject> m_observer;
    Selector m_selector;
    bool m_cancelled = false;
    PZDelayedInvocationPtr m_delayedInvocation;
    std::optional<QVariantMap> m_lastChange;
    QRecursiveMutex m_lock;
};

using PZDelegateObservationPtr = std::shared_ptr<PZDelegateObservation>;
