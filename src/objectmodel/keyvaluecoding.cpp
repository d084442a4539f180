/*
 * Reads and writes values by key and dotted path across objects, dictionaries and arrays. A path
 * is cut at its first dot and the rest is handed on to the value found there, whose type decides
 * how the next step goes. An object's key is read by valueForKey() and stored by setValue(), which
 * wraps the store in change announcements where the class wants them. A write inside a dictionary
 * builds a changed copy and stores that on the object that owns it.
 */
#include "objectmodel/keyvaluecoding.h"

#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/object.h"
#include "objectmodel/objectmodellog.h"
#include "platform/log.h"
#include "platform/peertext.h"

#include <QDebug>
#include <QHash>
#include <QMetaProperty>

#include <optional>
#include <utility>

namespace platform {
namespace {

// Cuts at the first dot: "a.b.c" gives "a" and "b.c", while "a" gives "a" and an empty rest, which
// callers take as the sign of the last key.
std::pair<QString, QString> splitFirst(const QString &keyPath)
{
    const qsizetype dot = keyPath.indexOf(u'.');
    if (dot < 0)
        return { keyPath, QString() };
    return { keyPath.left(dot), keyPath.mid(dot + 1) };
}

// A path of one key and no operator, the most common kind: read without splitting it.
bool isSingleKey(const QString &keyPath)
{
    return !keyPath.startsWith(u'@') && !keyPath.contains(u'.');
}

// The Q_PROPERTY of the object's class for the key (invalid when there is none), looked up once
// per class and key on each thread: the same few keys of the same classes are read over and
// over, a tree's children once per node. The keys remembered are bounded, whatever the keys
// asked for.
QMetaProperty declaredProperty(const QObject *object, const QString &key)
{
    constexpr qsizetype remembered = 1024;
    using ClassKey = std::pair<const QMetaObject *, QString>;
    thread_local QHash<ClassKey, QMetaProperty> properties;
    // The last one answered first: a walk over a tree asks for one key of one class in a row.
    thread_local std::pair<ClassKey, QMetaProperty> last;
    const QMetaObject *metaObject = object->metaObject();
    if (last.first.first == metaObject && last.first.second == key)
        return last.second;
    const ClassKey classKey { metaObject, key };
    auto found = properties.constFind(classKey);
    // A key without a property is remembered too, as an invalid QMetaProperty, so repeated misses
    // skip the search. At 1024 entries the whole table is dropped before the next insert.
    if (found == properties.cend()) {
        if (properties.size() >= remembered)
            properties.clear();
        const int index = metaObject->indexOfProperty(key.toLatin1().constData());
        found = properties.insert(
            classKey, index < 0 ? QMetaProperty() : metaObject->property(index));
    }
    last = { classKey, *found };
    return last.second;
}

// Objects travel as QObject*, whatever pointer type the property declares. Anything else is
// passed on as it was read, without a copy.
QVariant normalized(QVariant &&value)
{
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return fromObject(value.value<QObject *>());
    return std::move(value);
}

void warnUndefinedKey(const QObject *object, const QString &key)
{
    PZLog(objectmodelLog,
        QStringLiteral("%1 is not key value coding-compliant for the key %2")
            .arg(QString::fromLatin1(object->metaObject()->className()),
                platform::escapedText(key)));
}

// Only an exact QVariantList counts. A QStringList is a plain value here: it is not mapped over,
// and "@count" on it answers nil.
bool isList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList;
}
bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

// Keeps the first of equal members, in order, and drops nil and null: [a, null, b, a] gives [a,
// b]. Each value is compared with the members kept so far, so many distinct values cost quadratic
// time.
QVariantList distinctMembers(const QVariantList &values)
{
    QVariantList members;
    for (const QVariant &value : values) {
        if (isNilOrNull(value))
            continue;
        const bool known = std::any_of(members.cbegin(), members.cend(),
            [&](const QVariant &member) { return isEqual(member, value); });
        if (!known)
            members.append(value);
    }
    return members;
}

QVariant applyOperator(const QVariant &value, const QString &name, const QString &rest)
{
    if (name == CountOperator) {
        if (isList(value))
            return qint64(value.toList().size());
        if (isMap(value))
            return qint64(value.toMap().size());
        return QVariant();
    }
    if (name == DistinctUnionOfObjectsOperator && isList(value)) {
        const QVariant mapped = rest.isEmpty() ? value : valueForKeyPath(value, rest);
        return distinctMembers(mapped.toList());
    }
    PZLog(objectmodelLog, QStringLiteral("Unsupported collection operator %1").arg(name));
    return QVariant();
}

QVariant mapOverList(const QVariantList &list, const QString &keyPath)
{
    QVariantList result;
    result.reserve(list.size());
    // Nil becomes the null object so that answer i still belongs to element i: titles "A", none
    // and "C" give three entries, not two.
    for (const QVariant &element : list)
        result.append(nullForNil(valueForKeyPath(element, keyPath)));
    return result;
}

// The dictionary with the value written at the key path, or nothing when the write went to an
// object inside it (or could not be made) and the dictionary itself is unchanged.
std::optional<QVariantMap> writtenInto(
    QVariantMap map, const QVariant &value, const QString &keyPath)
{
    // Works on a copy, level by level: writing 2 at "a.b" in {a: {b: 1}} first gives {b: 2}, which
    // is then put under "a".
    const auto [first, rest] = splitFirst(keyPath);
    if (rest.isEmpty()) {
        if (value.isValid())
            map.insert(first, value);
        else
            map.remove(first);
        return map;
    }
    const QVariant child = map.value(first);
    if (QObject *object = objectValue(child)) {
        setValueForKeyPath(object, value, rest);
        return std::nullopt;
    }
    // Levels that do not exist are not created: "a.b" written into an empty dictionary changes
    // nothing.
    if (!isMap(child))
        return std::nullopt;
    const auto written = writtenInto(child.toMap(), value, rest);
    if (!written)
        return std::nullopt;
    map.insert(first, *written);
    return map;
}

} // namespace

QVariant valueForKey(const QObject *object, const QString &key)
{
    if (!object)
        return QVariant();
    const auto *model = qobject_cast<const Object *>(object);
    QVariant value;
    // The class's key table goes first, so it hides a Q_PROPERTY of the same name. A true result
    // ends the search even when the value is nil.
    if (model && model->readKey(key, value))
        return normalized(std::move(value));
    const QMetaProperty property = declaredProperty(object, key);
    if (property.isValid())
        return normalized(property.read(object));
    if (model)
        return model->valueForUndefinedKey(key);
    warnUndefinedKey(object, key);
    return QVariant();
}

QVariant valueForKey(const QVariant &value, const QString &key)
{
    if (const QObject *object = objectValue(value))
        return valueForKey(object, key);
    if (isMap(value))
        return key == CountOperator ? QVariant(qint64(value.toMap().size()))
                                    : value.toMap().value(key);
    if (isList(value))
        return key == CountOperator ? QVariant(qint64(value.toList().size()))
                                    : mapOverList(value.toList(), key);
    return QVariant();
}

QVariant valueForKeyPath(const QVariant &value, const QString &keyPath)
{
    if (isSingleKey(keyPath))
        return isList(value) ? mapOverList(value.toList(), keyPath) : valueForKey(value, keyPath);
    const auto [first, rest] = splitFirst(keyPath);
    // An object can stand for a collection: if its collection key is "items", "@count" on the
    // object counts its items.
    if (first.startsWith(u'@')) {
        if (const auto *model = qobject_cast<const Object *>(objectValue(value))) {
            const QString collectionKey = model->collectionKeyForOperators();
            if (!collectionKey.isEmpty())
                return applyOperator(valueForKey(model, collectionKey), first, rest);
        }
    }
    // A dictionary goes on to valueForKey(), which answers "@count" itself and looks other names
    // up as entries.
    if (first.startsWith(u'@') && !isMap(value))
        return applyOperator(value, first, rest);
    // The whole path goes to each element, as an array uses up no key: "tags.@count" over two
    // elements with 3 and 1 tags gives [3, 1], not a total.
    if (isList(value))
        return mapOverList(value.toList(), keyPath);
    const QVariant child = valueForKey(value, first);
    return rest.isEmpty() ? child : valueForKeyPath(child, rest);
}

QVariant valueForKeyPath(const QObject *object, const QString &keyPath)
{
    // A single key goes to the object itself, without wrapping it in a value first.
    if (isSingleKey(keyPath))
        return valueForKey(object, keyPath);
    return valueForKeyPath(fromObject(const_cast<QObject *>(object)), keyPath);
}

void setValue(QObject *object, const QVariant &value, const QString &key)
{
    if (!object)
        return;
    auto *model = qobject_cast<Object *>(object);
    QVariant current;
    // Read only to learn whether the table has the key; the value is not used.
    const bool inTable = model && model->readKey(key, current);
    const QMetaProperty property = inTable ? QMetaProperty() : declaredProperty(object, key);
    if (!inTable && !property.isValid()) {
        if (model)
            model->setValueForUndefinedKey(value, key);
        else
            warnUndefinedKey(object, key);
        return;
    }
    // Refused before the announcement, so observers do not hear of a write that is not made.
    if (property.isValid() && !property.isWritable()) {
        warnUndefinedKey(object, key);
        return;
    }
    const bool automatic = !model || model->automaticallyNotifiesObserversForKey(key);
    // On a plain QObject, a NOTIFY signal fired by the write announces the same change again,
    // nested in this pair. Observances count the depth (1, 2, 1, 0) and deliver the change at 0,
    // so observers hear it once, with the value from before the write as the old one.
    if (automatic)
        willChangeValue(object, key);
    if (inTable)
        model->writeKey(key, nilForNull(value));
    else
        property.write(object, toQtValue(nilForNull(value)));
    if (automatic)
        didChangeValue(object, key);
}

void setValueForKeyPath(QObject *object, const QVariant &value, const QString &keyPath)
{
    if (!object)
        return;
    const auto [first, rest] = splitFirst(keyPath);
    if (rest.isEmpty()) {
        setValue(object, value, first);
        return;
    }
    const QVariant child = valueForKey(object, first);
    if (QObject *childObject = objectValue(child)) {
        setValueForKeyPath(childObject, value, rest);
    } else if (isMap(child)) {
        // Without a result, an object inside took the write or none was made, so this key is not
        // set and not announced.
        if (const auto written = writtenInto(child.toMap(), value, rest))
            setValue(object, *written, first);
    } else if (isList(child)) {
        // Each element that is an object gets the value; for others objectValue() gives null and
        // the call returns at once.
        for (const QVariant &element : child.toList())
            setValueForKeyPath(objectValue(element), value, rest);
    }
}

} // namespace platform
