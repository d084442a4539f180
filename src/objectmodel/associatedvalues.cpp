/*
 * Keeps values of any type for objects and meta-objects, under keys compared by address, in one
 * store behind one mutex. An object's first stored value creates its entry and hooks its
 * destruction; class entries have no such hook and stay. Writers move a replaced value out, to be
 * destroyed after unlocking, while readers copy a value or lend it to a callback under the lock.
 */
#include "objectmodel/associatedvalues.h"

#include "platform/connectentry.h"

#include <QHash>
#include <QMutex>

namespace platform {
namespace {

using Values = QHash<const void *, std::any>;

// Owners are keys only: an owner's entry is created with a hook on its destruction and erased
// by that hook, so no entry outlives its owner.
struct Store
{
    QMutex mutex;
    QHash<const QObject *, Values> instances;
    QHash<const QMetaObject *, Values> classes;
};

// Created on first use, which the language makes thread-safe.
Store &store()
{
    static Store instance;
    return instance;
}

void releaseOwner(const QObject *owner)
{
    Values released;
    {
        QMutexLocker locker(&store().mutex);
        released = store().instances.take(owner);
    }
    // Destroyed outside the lock: a value's destructor may use the store again.
}

// Hands the old value back, as the caller holds the lock. An empty value erases the key but leaves
// the owner's entry, so a later store does not hook the owner again.
template <typename Key>
std::any storeValue(QHash<Key, Values> &table, Key owner, const void *key, std::any &&value)
{
    std::any previous;
    Values &values = table[owner];
    auto it = values.find(key);
    if (it != values.end()) {
        previous = std::move(*it);
        if (value.has_value())
            *it = std::move(value);
        else
            values.erase(it);
    } else if (value.has_value()) {
        values.insert(key, std::move(value));
    }
    return previous;
}

} // namespace

void setAssociatedValue(QObject *owner, const void *key, std::any value)
{
    if (!owner)
        return;
    // Declared outside the locked block, so its destructor may use the store.
    std::any previous;
    bool first = false;
    {
        QMutexLocker locker(&store().mutex);
        first = !store().instances.contains(owner);
        // Clearing a value of an unknown owner must not create an entry.
        if (first && !value.has_value())
            return;
        previous = storeValue(
            store().instances, static_cast<const QObject *>(owner), key, std::move(value));
    }
    if (first)
        platform::connectEntry("associated values", owner, &QObject::destroyed, owner,
            [owner] { releaseOwner(owner); });
}

std::any associatedValue(const QObject *owner, const void *key)
{
    QMutexLocker locker(&store().mutex);
    const auto values = store().instances.constFind(owner);
    return values == store().instances.cend() ? std::any() : values->value(key);
}

// The callback runs under a mutex that is not recursive: calling the store from it would deadlock.
// The reference holds just during the call.
void readAssociatedValue(const QObject *owner, const void *key,
    void (*read)(const std::any &value, void *result), void *result)
{
    static const std::any none;
    QMutexLocker locker(&store().mutex);
    const auto values = store().instances.constFind(owner);
    if (values == store().instances.cend()) {
        read(none, result);
        return;
    }
    const auto value = values->constFind(key);
    read(value == values->cend() ? none : *value, result);
}

void setClassAssociatedValue(const QMetaObject *cls, const void *key, std::any value)
{
    if (!cls)
        return;
    // Declared before the locker and therefore destroyed after it, once the mutex is free.
    std::any previous;
    QMutexLocker locker(&store().mutex);
    previous = storeValue(store().classes, cls, key, std::move(value));
}

std::any classAssociatedValue(const QMetaObject *cls, const void *key)
{
    QMutexLocker locker(&store().mutex);
    const auto values = store().classes.constFind(cls);
    return values == store().classes.cend() ? std::any() : values->value(key);
}

} // namespace platform
