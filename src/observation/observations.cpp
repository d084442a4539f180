/*
 * Keeps each owner's observations in lists stored on the owner itself, one list per context
 * pointer. The functions that create block, delegate, notification and binding observations all
 * end in addObservation(), which reads the list, appends to it and stores it again. The overloads
 * taking several key paths, names or bindings loop over the single ones.
 * removeAllObservationsForContext() cancels what a list holds and then clears it.
 */
#include "observation/observations.h"

#include "objectmodel/associatedvalues.h"
#include "observation/bindingobservation.h"
#include "platform/assertion.h"

QList<PZCancellablePtr> observationsForContext(const QObject *owner, PZObservationContext context)
{
    PZParameterAssertText(context != nullptr, "context != NULL");
    return platform::associatedValue<QList<PZCancellablePtr>>(owner, context);
}

void setObservations(
    QObject *owner, const QList<PZCancellablePtr> &observations, PZObservationContext context)
{
    PZParameterAssertText(context != nullptr, "context != NULL");
    // An empty std::any clears the entry, so no empty list stays on the owner.
    platform::setAssociatedValue(
        owner, context, observations.isEmpty() ? std::any() : std::any(observations));
}

void addObservation(QObject *owner, PZCancellablePtr observation, PZObservationContext context)
{
    QList<PZCancellablePtr> observations = observationsForContext(owner, context);
    // The stored list is let go of before the append, so that the append does not copy a list
    // still shared with it: adding many observations one at a time costs their number, not its
    // square.
    if (!observations.isEmpty())
        platform::setAssociatedValue(owner, context, std::any());
    observations.append(std::move(observation));
    setObservations(owner, observations, context);
}

void removeAllObservationsForContext(QObject *owner, PZObservationContext context)
{
    // The loop works on its own copy, which also keeps the observations alive, so a cancel() that
    // leads to a change of the stored list cannot disturb it.
    const QList<PZCancellablePtr> observations = observationsForContext(owner, context);
    for (const PZCancellablePtr &observation : observations)
        observation->cancel();
    // Dropped only after cancelling: a PZNotificationObservation, for one, reports a failure when
    // it is destroyed uncancelled.
    setObservations(owner, {}, context);
}

void addObservationWithObject(QObject *owner, QObject *object, const QString &keyPath,
    quint64 options, PZBlockObservation::Block block, PZObservationContext context)
{
    // The observation is created before addObservation() reads the list, so anything its creation
    // files under the same context comes before it.
    addObservation(owner,
        PZBlockObservation::observationWithObject(object, keyPath, options, std::move(block)),
        context);
}

// Each key path gets an independent observation with its own copy of the block. Delayed merging is
// therefore per key path: changes to two paths lead to two deliveries, not one. An empty list adds
// nothing.
void addObservationWithObject(QObject *owner, QObject *object, const QStringList &keyPaths,
    quint64 options, const PZBlockObservation::Block &block, PZObservationContext context)
{
    // The element is a QString, so this picks the single-path overload and does not recurse.
    for (const QString &keyPath : keyPaths)
        addObservationWithObject(owner, object, keyPath, options, block, context);
}

void addObservationWithObject(QObject *owner, QObject *object, const QString &keyPath,
    quint64 options, QObject *observer, PZDelegateObservation::Selector selector,
    PZObservationContext context)
{
    addObservation(owner,
        PZDelegateObservation::observationWithObject(
            object, keyPath, options, observer, std::move(selector)),
        context);
}

// As with blocks, each key path gets its own observation; the selector is copied for each of them,
// which is why it is not moved.
void addObservationWithObject(QObject *owner, QObject *object, const QStringList &keyPaths,
    quint64 options, QObject *observer, const PZDelegateObservation::Selector &selector,
    PZObservationContext context)
{
    for (const QString &keyPath : keyPaths)
        addObservationWithObject(owner, object, keyPath, options, observer, selector, context);
}

void addObservationWithCenter(QObject *owner, platform::NotificationCenter *center,
    const QString &name, QObject *object, PZNotificationObservation::Block block,
    PZObservationContext context)
{
    addObservation(owner,
        PZNotificationObservation::observationWithCenter(center, name, object, std::move(block)),
        context);
}

// Two names make two registrations, and each passes its own observation to its copy of the block,
// so a block that cancels its argument ends only the one for that name.
void addObservationWithCenter(QObject *owner, platform::NotificationCenter *center,
    const QStringList &names, QObject *object, const PZNotificationObservation::Block &block,
    PZObservationContext context)
{
    for (const QString &name : names)
        addObservationWithCenter(owner, center, name, object, block, context);
}

void addBindingWithObject(QObject *owner, QObject *object, const QString &bindingName,
    QObject *targetObject, const QString &keyPath, const QVariantMap &options,
    PZObservationContext context)
{
    addObservation(owner,
        PZBindingObservation::bindingWithObject(
            object, bindingName, targetObject, keyPath, options),
        context);
}

void addBindingWithObject(QObject *owner, QObject *object, QObject *targetObject,
    const QVariantMap &namesAndKeyPaths, const QVariantMap &options, PZObservationContext context)
{
    // QVariantMap iterates in key order, so the bindings are added sorted by name, for example
    // "maximum" before "minimum" before "value", whatever order the caller inserted them in.
    for (auto it = namesAndKeyPaths.cbegin(); it != namesAndKeyPaths.cend(); ++it)
        addBindingWithObject(
            owner, object, it.key(), targetObject, it.value().toString(), options, context);
}
