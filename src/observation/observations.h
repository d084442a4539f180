#pragma once

#include "observation/blockobservation.h"
#include "observation/cancellable.h"
#include "observation/delegateobservation.h"
#include "observation/notificationobservation.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <type_traits>

// Observation contexts. Any QObject (the owner) files observations under a context, an opaque
// pointer compared by identity (never null; by convention the address of a file-level variable
// of the observing class), and later cancels all of one context at once. The owner holds the
// observations (an associated value per context, platform/associatedvalues.h) and releases them
// when it is destroyed; observations hold neither their owner nor what they observe. An owner
// that observes for itself names its member: the observation goes with the owner, so the member
// is only ever called on it while it lives. Used on the main thread.
//
//     static const char kContext = 0;
//     addObservationWithObject(this, model, QStringLiteral("title"), PZChangedObservingOption,
//         &Editor::update, &kContext);
//     ...
//     removeAllObservationsForContext(this, &kContext);

// The kit's observing options, combined with the key-value options (New 1, Old 2, Initial 4,
// Prior 8). Changed: deliver only when old and new differ. Setting-only: drop insertions,
// removals and replacements. Delayed: merge changes and deliver them once, later.
inline constexpr quint64 PZChangedObservingOption = 0x103;
inline constexpr quint64 PZSettingOnlyObservingOption = 0x200;
inline constexpr quint64 PZDelayedObservingOption = 0x400;

using PZObservationContext = const void *;

QList<PZCancellablePtr> observationsForContext(const QObject *owner, PZObservationContext context);
// An empty list removes the context.
void setObservations(
    QObject *owner, const QList<PZCancellablePtr> &observations, PZObservationContext context);
void addObservation(QObject *owner, PZCancellablePtr observation, PZObservationContext context);
// Cancels the context's observations in the order they were added, then drops them.
void removeAllObservationsForContext(QObject *owner, PZObservationContext context);

void addObservationWithObject(QObject *owner, QObject *object, const QString &keyPath,
    quint64 options, PZBlockObservation::Block block, PZObservationContext context);
void addObservationWithObject(QObject *owner, QObject *object, const QStringList &keyPaths,
    quint64 options, const PZBlockObservation::Block &block, PZObservationContext context);
void addObservationWithObject(QObject *owner, QObject *object, const QString &keyPath,
    quint64 options, QObject *observer, PZDelegateObservation::Selector selector,
    PZObservationContext context);
void addObservationWithObject(QObject *owner, QObject *object, const QStringList &keyPaths,
    quint64 options, QObject *observer, const PZDelegateObservation::Selector &selector,
    PZObservationContext context);

// The owner's member, called on each change of the key path (or of each of the key paths):
// with the change, or without.
template <typename Owner, typename Class, typename KeyPaths>
requires std::is_base_of_v<Class, Owner> &&(
    std::is_convertible_v<KeyPaths,
        QString> || std::is_convertible_v<KeyPaths, QStringList>)void addObservationWithObject(Owner
                                                                                                   *owner,
    QObject *object, const KeyPaths &keyPaths, quint64 options, void (Class::*member)(),
    PZObservationContext context)
{
    addObservationWithObject(owner, object, keyPaths, options,
        PZBlockObservation::Block(
            [owner, member](PZBlockObservation *, const QVariantMap &) { (owner->*member)(); }),
        context);
}
template <typename Owner, typename Class, typename KeyPaths>
requires std::is_base_of_v<Class, Owner> &&(
    std::is_convertible_v<KeyPaths,
        QString> || std::is_convertible_v<KeyPaths, QStringList>)void addObservationWithObject(Owner
                                                                                                   *owner,
    QObject *object, const KeyPaths &keyPaths, quint64 options,
    void (Class::*member)(const QVariantMap &change), PZObservationContext context)
{
    addObservationWithObject(owner, object, keyPaths, options,
        PZBlockObservation::Block([owner, member](PZBlockObservation *, const QVariantMap &change) {
            (owner->*member)(change);
        }),
        context);
}

// A null centre is the default centre; a null sender listens to every sender.
void addObservationWithCenter(QObject *owner, platform::NotificationCenter *center,
    const QString &name, QObject *object, PZNotificationObservation::Block block,
    PZObservationContext context);
void addObservationWithCenter(QObject *owner, platform::NotificationCenter *center,
    const QStringList &names, QObject *object, const PZNotificationObservation::Block &block,
    PZObservationContext context);

void addBindingWithObject(QObject *owner, QObject *object, const QString &bindingName,
    QObject *targetObject, const QString &keyPath, const QVariantMap &options,
    PZObservationContext context);
// One binding per entry of namesAndKeyPaths (binding name → key path string), in its order.
void addBindingWithObject(QObject *owner, QObject *object, QObject *targetObject,
    const QVariantMap &namesAndKeyPaths, const QVariantMap &options, PZObservationContext context);
