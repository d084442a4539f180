/*
 * Delivers key-value changes to an observer object by calling a stored function with it. The base
 * class is given the object, key path and options; this class keeps the receiver and supplies the
 * overrides that hand it a change, let go of it and name it in the description.
 */
#include "observation/delegateobservation.h"

#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/value.h"

std::shared_ptr<PZDelegateObservation> PZDelegateObservation::observationWithObject(
    QObject *object, const QString &keyPath, quint64 options, QObject *observer, Selector selector)
{
    auto observation = std::make_shared<PZDelegateObservation>(
        object, keyPath, options, observer, std::move(selector));
    // Started once construction is complete, so that virtual calls to deliver() reach this class.
    observation->start();
    return observation;
}

PZDelegateObservation::PZDelegateObservation(
    QObject *object, const QString &keyPath, quint64 options, QObject *observer, Selector selector)
    : PZKeyValueObservation(object, keyPath, options)
    , m_observer(observer)
    , m_selector(std::move(selector))
{
    PZParameterAssertText(observer, "observer");
    PZParameterAssertText(m_selector, "selector");
}

PZDelegateObservation::~PZDelegateObservation()
{
    // Called from this destructor, while virtual calls still resolve to this class and m_observer
    // still exists.
    reportIfNotCancelled();
}

QString PZDelegateObservation::description() const
{
    return describe(QStringLiteral("PZDelegateObservation"),
        QStringLiteral(", observer=%1").arg(platform::describe(platform::fromObject(m_observer))));
}

void PZDelegateObservation::deliver(const QVariantMap &change)
{
    // Copies: the observer may cancel the observation, which drops them. Guarded: an observer
    // that fails is reported, and the sender and the other observers carry on.
    const Selector selector = m_selector;
    const QPointer<QObject> observer = m_observer;
    // Both are empty after dropReceiver(); the observer alone is null once it has been destroyed.
    if (selector && observer)
        platform::isolatedCall(
            "PZDelegateObservation delivery", [&] { selector(observer, this, change); });
}

void PZDelegateObservation::dropReceiver()
{
    m_observer = nullptr;
    m_selector = nullptr;
}
