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

// The value as a T, or a default T when there is none or it holds another type.
template <typename T> T associatedValue(const QObject *owner, const void *key)
{
    const std::any value = associatedValue(owner, key);
    const T *typed = std::any_cast<T>(&value);
    return typed ? *typed : T();
}

template <typename T> T classAssociatedValue(const QMetaObject *cls, const void *key)
{
    const std::any value = classAssociatedValue(cls, key);
    const T *typed = std::any_cast<T>(&value);
    return typed ? *typed : T();
}

} // namespace platform
