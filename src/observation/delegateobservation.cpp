#include "observation/delegateobservation.h"

#include "observation/keyvaluechangeaccessors.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/keyvaluechange.h"
#include "platform/value.h"

namespace {
char DelegateObservationContext = 0;
}

std::shared_ptr<PZDelegateObservation> PZDelegateObservation::observationWithObject(
    QObject *object, const QString &keyPath, quint64 options, QObject *observer, Selector selector)
{
    auto observation = std::make_shared<PZDelegateObservation>(
        object, keyPath, options, observer, std::move(selector));
    observation->start();
    return observation;
}

PZDelegateObservation::PZDelegateObservation(
    QObject *object, const QString &keyPath, quint64 options, QObject *observer, Selector selector)
    : m_object(object)
    , m_keyPath(keyPath)
    , m_options(options)
    , m_observer(observer)
    , m_selector(std::move(selector))
{
    PZParameterAssertText(object, "object");
    PZParameterAssertText(!keyPath.isEmpty(), "keyPath");
    PZParameterAssertText(observer, "observer");
    PZParameterAssertText(m_selector, "selector");
}

PZDelegateObservation::~PZDelegateObservation()
{
    if (!m_cancelled)
        platform::reportDestructorFailure(
            QStringLiteral("Observation is not cancelled: %1").arg(description()));
    if (m_delayedInvocation)
        m_delayedInvocation->cancel();
}

void PZDelegateObservation::start()
{
    if (m_options & PZDelayedObservingOption) {
        std::weak_ptr<PZDelegateObservation> weak = shared_from_this();
        m_delayedInvocation = PZDelayedInvocation::delayedInvocationWithBlock([weak] {
            if (const auto self = weak.lock())
                self->deliverMerged();
        });
    }
    platform::addObserver(m_object, this, m_keyPath, m_options, &DelegateObservationContext);
}

void PZDelegateObservation::cancel()
{
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_delayedInvocation)
        m_delayedInvocation->cancel();
    m_lastChange.reset();
    platform::removeObserver(m_object, this, m_keyPath, &DelegateObservationContext);
    m_object = nullptr;
    m_keyPath.clear();
    m_observer = nullptr;
    m_selector = nullptr;
}

QString PZDelegateObservation::description() const
{
    return QStringLiteral("<PZDelegateObservation: 0x%1>{object=%2, keyPath=%3, observer=%4}")
        .arg(quintptr(this), 0, 16)
        .arg(platform::describe(platform::fromObject(m_object)), m_keyPath,
            platform::describe(platform::fromObject(m_observer)));
}

void PZDelegateObservation::observeValue(
    const QString &, QObject *, const QVariantMap &change, void *context)
{
    if (context != &DelegateObservationContext || m_cancelled)
        return;
    if (!PZChangedTestPasses(m_options, change))
        return;
    if (!(m_options & PZDelayedObservingOption)) {
        deliver(change);
        return;
    }
    PZMergeKeyValueChange(m_lastChange, change);
    if (!m_delayedInvocation->isScheduled())
        m_delayedInvocation->schedule();
}

void PZDelegateObservation::deliver(const QVariantMap &change)
{
    // Copies: the observer may cancel the observation, which drops them.
    const Selector selector = m_selector;
    const QPointer<QObject> observer = m_observer;
    if (selector && observer)
        selector(observer, this, change);
}

void PZDelegateObservation::deliverMerged()
{
    if (m_cancelled)
        return;
    const QVariantMap change = m_lastChange.value_or(QVariantMap());
    m_lastChange.reset();
    deliver(change);
    if (!m_lastChange || m_cancelled)
        return;
    // A change made during the delivery: the running invocation ignores a schedule, so it is
    // scheduled once this run has finished.
    std::weak_ptr<PZDelegateObservation> weak = shared_from_this();
    platform::dispatchToMain([weak] {
        const auto self = weak.lock();
        if (self && !self->m_cancelled && self->m_lastChange
            && !self->m_delayedInvocation->isScheduled())
            self->m_delayedInvocation->schedule();
    });
}
