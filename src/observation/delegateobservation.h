#pragma once

#include "observation/keyvalueobservation.h"

#include <functional>
#include <memory>

// The twin of PZBlockObservation that delivers to an observer object through a "selector": a
// function called with the observer, the observation and the change (make one from a member
// function with selector()). The changed and delayed options work as there; there is no
// setting-only filter and no mutation warning. Holds neither the observed object nor the
// observer; a delivery whose observer is gone does nothing.
//
//     auto observation = PZDelegateObservation::observationWithObject(
//         model, QStringLiteral("title"), 0, this,
//         PZDelegateObservation::selector(&Editor::titleDidChange));
class PZDelegateObservation : public PZKeyValueObservation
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

    QObject *observer() const { return m_observer; }
    QString description() const override;

private:
    void deliver(const QVariantMap &change) override;
    void dropReceiver() override;

    QPointer<QObject> m_observer;
    Selector m_selector;
};

using PZDelegateObservationPtr = std::shared_ptr<PZDelegateObservation>;
