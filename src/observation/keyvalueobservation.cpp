/*
 * Carries one key-value observation from registration through filtering to delivery. start()
 * registers this object with the observed one; observeValue() filters each change and either
 * delivers it at once or merges it into m_lastChange, which deliverMerged() later hands to the
 * subclass's deliver(). cancel() ends the registration and sets m_cancelled, which both of these
 * paths test before they deliver.
 */
#include "observation/keyvalueobservation.h"

#include "observation/keyvaluechangeaccessors.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/value.h"

namespace {
// Only its address matters: it is passed at registration and compared in observeValue() to
// recognise this class's own registrations.
char KeyValueObservationContext = 0;
}

PZKeyValueObservation::PZKeyValueObservation(
    QObject *object, const QString &keyPath, quint64 options)
    : m_object(object)
    , m_keyPath(keyPath)
    , m_options(options)
{
    PZParameterAssertText(object, "object");
    PZParameterAssertText(!keyPath.isEmpty(), "keyPath");
}

PZKeyValueObservation::~PZKeyValueObservation()
{
    if (m_delayedInvocation)
        m_delayedInvocation->cancel();
}

void PZKeyValueObservation::reportIfNotCancelled() const
{
    if (!m_cancelled)
        platform::reportCaughtFailure(
            QStringLiteral("Observation is not cancelled: %1").arg(description()));
}

QString PZKeyValueObservation::describe(const QString &className, const QString &more) const
{
    return QStringLiteral("<%1: 0x%2>{object=%3, keyPath=%4%5}")
        .arg(className)
        .arg(quintptr(this), 0, 16)
        .arg(platform::describe(platform::fromObject(m_object)), m_keyPath, more);
}

void PZKeyValueObservation::start()
{
    if (m_options & PZDelayedObservingOption) {
        // The block gets a weak pointer, so a pending invocation does not keep the observation
        // alive. shared_from_this() throws unless a shared_ptr already owns the object, so start()
        // cannot run from a constructor.
        std::weak_ptr<PZKeyValueObservation> weak = shared_from_this();
        m_delayedInvocation = PZDelayedInvocation::delayedInvocationWithBlock([weak] {
            if (const auto self = weak.lock())
                self->deliverMerged();
        });
    }
    // Registration comes last: with the Initial option a change arrives during this call, and
    // observeValue() then already needs m_delayedInvocation.
    platform::addObserver(m_object, this, m_keyPath, m_options, &KeyValueObservationContext);
}

void PZKeyValueObservation::cancel()
{
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    // Set before the removal, so that a nested cancel() on the same thread, which the recursive
    // mutex lets in, returns at once.
    m_cancelled = true;
    platform::removeObserver(m_object, this, m_keyPath, &KeyValueObservationContext);
    if (m_delayedInvocation)
        m_delayedInvocation->cancel();
    // A merged change still waiting is discarded, not delivered.
    m_lastChange.reset();
    m_object = nullptr;
    m_keyPath.clear();
    dropReceiver();
}

bool PZKeyValueObservation::accepts(const QString &, QObject *, const QVariantMap &)
{
    return true;
}

void PZKeyValueObservation::observeValue(
    const QString &keyPath, QObject *object, const QVariantMap &change, void *context)
{
    if (context != &KeyValueObservationContext || m_cancelled)
        return;
    if (!accepts(keyPath, object, change) || !PZChangedTestPasses(m_options, change))
        return;
    if (!(m_options & PZDelayedObservingOption)) {
        deliver(change);
        return;
    }
    // If the value goes from 1 to 2 and then from 2 to 3 before the invocation runs, one change
    // with old 1 and new 3 is delivered. An invocation already scheduled is left as it is.
    PZMergeKeyValueChange(m_lastChange, change);
    if (!m_delayedInvocation->isScheduled())
        m_delayedInvocation->schedule();
}

void PZKeyValueObservation::deliverMerged()
{
    if (m_cancelled)
        return;
    // Taken out and reset before the delivery, so that a change made by deliver() starts a new
    // merge and can be recognised afterwards by m_lastChange being set.
    const QVariantMap change = m_lastChange.value_or(QVariantMap());
    m_lastChange.reset();
    deliver(change);
    if (!m_lastChange || m_cancelled)
        return;
    // A change made during the delivery: the running invocation ignores a schedule, so it is
    // scheduled once this run has finished.
    std::weak_ptr<PZKeyValueObservation> weak = shared_from_this();
    platform::dispatchToMain([weak] {
        // Everything is tested again because, before this runs, the observation may have been
        // destroyed or cancelled, or another change may have scheduled the invocation.
        const auto self = weak.lock();
        if (self && !self->m_cancelled && self->m_lastChange
            && !self->m_delayedInvocation->isScheduled())
            self->m_delayedInvocation->schedule();
    });
}
