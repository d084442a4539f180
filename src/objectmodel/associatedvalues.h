#pragma once

#include <QMetaObject>
#include <QObject>

#include <any>

// Values hung on any QObject under an untyped pointer key, held by the owner and released when
// it is destroyed. The class form hangs values on a class (its QMetaObject) and is kept apart
// from the instance form. Values are std::any, so any copyable C++ object fits; an empty
// std::any removes the value. Reads and writes are atomic; values are released outside the lock.
//
//     static const char kObservationsKey = 0;
//     platform::setAssociatedValue(owner, &kObservationsKey, QList<PZCancellablePtr>{obs});
//     auto list = platform::associatedValue<QList<PZCancellablePtr>>(owner, &kObservationsKey);
namespace platform {

void setAssociatedValue(QObject *owner, const void *key, std::any value);
std::any associatedValue(const QObject *owner, const void *key);

void setClassAssociatedValue(const QMetaObject *cls, const void *key, std::any value);
std::any classAssociatedValue(const QMetaObject *cls, const void *key);

// Calls read with the stored value (empty when there is none), under the lock: read only copies
// what it needs out of the value.
void readAssociatedValue(const QObject *owner, const void *key,
    void (*read)(const std::any &value, void *result), void *result);

// The value as a T, or a default T when there is none or it holds another type. Only the T is
// copied, so a lookup on a hot path allocates nothing.
template <typename T> T associatedValue(const QObject *owner, const void *key)
{
    T result {};
    readAssociatedValue(
        owner, key,
        [](const std::any &value, void *out) {
            if (const T *typed = std::any_cast<T>(&value))
                *static_cast<T *>(out) = *typed;
        },
        &result);
    return result;
}

template <typename T> T classAssociatedValue(const QMetaObject *cls, const void *key)
{
    const std::any value = classAssociatedValue(cls, key);
    const T *typed = std::any_cast<T>(&value);
    return typed ? *typed : T();
}

} // namespace platform
