#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QVariant>

// Key-value coding: reading and writing values by key and by dotted key path, on any QObject
// and through the values it holds.
//
// A key of a QObject is answered, in this order, by the class's own key table
// (platform::Object::readKey / writeKey), by a Q_PROPERTY of that name, and else by the
// undefined-key hooks (platform::Object::valueForUndefinedKey / setValueForUndefinedKey; for
// other QObjects: nil, and a write is dropped with a warning). Objects come back as QObject*
// in the variant (platform::objectValue), whatever the property's declared pointer type.
//
// Values along a path: a dictionary (QVariantMap) answers its entries (nil when absent); an
// array (QVariantList) maps the rest of the path over its elements, nil answers becoming the
// null object; the operators "@count" and "@distinctUnionOfObjects.<rest>" apply to the array
// before them. Writing through a dictionary writes the changed dictionary back to the object
// that holds it, so observers of that key, and of "dict.entry", hear of it; writing nil into a
// dictionary removes the entry.
//
//     platform::setValueForKeyPath(component, QStringLiteral("properties.title"), title);
//     int n = platform::valueForKeyPath(model, QStringLiteral("items.@count")).toInt();
//
// A write to a Q_PROPERTY whose class notifies automatically (Object::
// automaticallyNotifiesObserversForKey, true for plain QObjects) is wrapped in will/did change
// announcements for that key.
namespace platform {

// The collection operators a key path may name.
inline constexpr QLatin1StringView CountOperator("@count");
inline constexpr QLatin1StringView DistinctUnionOfObjectsOperator("@distinctUnionOfObjects");

QVariant valueForKey(const QObject *object, const QString &key);
QVariant valueForKeyPath(const QObject *object, const QString &keyPath);
void setValue(QObject *object, const QVariant &value, const QString &key);
void setValueForKeyPath(QObject *object, const QVariant &value, const QString &keyPath);

// The same on any value (an object, a dictionary or an array); nil and other values answer nil.
QVariant valueForKey(const QVariant &value, const QString &key);
QVariant valueForKeyPath(const QVariant &value, const QString &keyPath);

} // namespace platform
