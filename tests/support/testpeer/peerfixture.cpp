/*
 * Turns a JSON description into the data a test peer reports, and that data into a message. load()
 * hands the file's bytes to fromJson(), which fills a Fixture; property values go through
 * valueFromJson(), which recurses into arrays and dictionaries and asks valueTypeFrom() about
 * one-key objects. componentsResult() builds its tree from the current contents, so changes made
 * after loading are included. Failure is an empty optional, with the reason in *error if the
 * caller gave one; a component field that is missing is no failure and becomes empty, zero or
 * false.
 */
#include "testpeer/peerfixture.h"

#include "ocellan_version.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/fields.h"
#include "wire/names.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testpeer {
namespace {

QStringList stringsFrom(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &entry : value.toArray())
        strings.append(entry.toString());
    return strings;
}

QList<quint64> indexesFrom(const QJsonValue &value)
{
    QList<quint64> indexes;
    for (const QJsonValue &entry : value.toArray())
        indexes.append(quint64(entry.toInteger()));
    return indexes;
}

QList<double> numbersFrom(const QJsonValue &value)
{
    QList<double> numbers;
    for (const QJsonValue &entry : value.toArray())
        numbers.append(entry.toDouble());
    return numbers;
}

// An invalid result means the kind is not one of these, and the caller then reads the object as an
// ordinary dictionary.
QVariant valueTypeFrom(const QString &kind, const QJsonValue &value)
{
    const QList<double> n = numbersFrom(value);
    // Numbers left out count as 0: {"rect": [10, 20]} is a rectangle at 10, 20 with no size.
    const auto at = [&n](qsizetype i) { return i < n.size() ? n.at(i) : 0.0; };
    if (kind == QLatin1String("rect"))
        return QVariant::fromValue(platform::Rect { { at(0), at(1) }, { at(2), at(3) } });
    if (kind == QLatin1String("point"))
        return QVariant::fromValue(platform::Point { at(0), at(1) });
    if (kind == QLatin1String("size"))
        return QVariant::fromValue(platform::Size { at(0), at(1) });
    if (kind == QLatin1String("range"))
        return QVariant::fromValue(platform::Range { quint64(at(0)), quint64(at(1)) });
    // Three numbers give an opaque colour: [1, 0, 0] has alpha 1, while [1, 0, 0, 0.5] keeps its
    // 0.5.
    if (kind == QLatin1String("color"))
        return QVariant::fromValue(
            platform::Color::rgb(at(0), at(1), at(2), n.size() > 3 ? at(3) : 1.0));
    if (kind == QLatin1String("font")) {
        // Read from the array itself, because numbersFrom() would turn the font's name into 0.
        const QJsonArray parts = value.toArray();
        return QVariant::fromValue(
            platform::Font { parts.at(0).toString(), parts.at(1).toDouble() });
    }
    if (kind == QLatin1String("data"))
        return QByteArray::fromBase64(value.toString().toLatin1());
    // Lets a whole number stay a double: {"double": 3} gives 3.0, where a bare 3 becomes a qint64.
    if (kind == QLatin1String("double"))
        return value.toDouble();
    if (kind == QLatin1String("unsigned"))
        return quint64(value.toInteger());
    return {};
}

} // namespace

QVariant Fixture::valueFromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return platform::nullObject();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The value decides the type: 3 and 3.0 both become the integer 3, and 0.5 stays a double.
        if (number == double(qint64(number)))
            return qint64(number);
        return number;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &entry : value.toArray())
            list.append(valueFromJson(entry));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // Tried before the dictionary reading, so an object whose sole key is a kind, such as
        // {"size": [4, 2]}, is always taken as the value type. With a second key beside it, the
        // same entry is part of a dictionary and its value a plain list.
        if (object.size() == 1) {
            const QVariant typed = valueTypeFrom(object.begin().key(), object.begin().value());
            if (typed.isValid())
                return typed;
        }
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), valueFromJson(it.value()));
        return map;
    }
    case QJsonValue::Undefined:
        break;
    }
    // Reached for a value that is absent; fromJson() turns it into an empty property map.
    return {};
}

std::optional<Fixture> Fixture::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    Fixture fixture;
    // Converted by Qt alone, so the one-key value types have no meaning inside the information.
    fixture.info = root.value(QStringLiteral("info")).toObject().toVariantMap();
    if (!fixture.info.contains(QStringLiteral("version")))
        fixture.info.insert(QStringLiteral("version"), QStringLiteral(OCELLAN_SHORT_VERSION));
    fixture.imageResources = stringsFrom(root.value(QStringLiteral("imageResources")));
    fixture.soundResources = stringsFrom(root.value(QStringLiteral("soundResources")));
    fixture.roots = indexesFrom(root.value(QStringLiteral("roots")));
    for (const QJsonValue &entry : root.value(wire::key::components).toArray()) {
        const QJsonObject object = entry.toObject();
        FixtureComponent component;
        component.index = quint64(object.value(wire::key::index).toInteger());
        component.instance = quint64(object.value(wire::key::instance).toInteger());
        component.className = object.value(wire::key::className).toString();
        component.superclasses = object.value(wire::key::superclasses).toString();
        component.bundlePath = object.value(wire::key::bundlePath).toString();
        component.types = stringsFrom(object.value(wire::key::types));
        component.categories = stringsFrom(object.value(wire::key::categories));
        component.properties = valueFromJson(object.value(wire::key::properties)).toMap();
        component.children = indexesFrom(object.value(QStringLiteral("children")));
        component.parent = quint64(object.value(wire::key::parent).toInteger());
        component.layoutManaged = object.value(wire::key::layoutManaged).toBool();
        component.readOnly = stringsFrom(object.value(QStringLiteral("readOnly")));
        // Keyed by index: a second component with the same index replaces the first, and one
        // without an index is stored under 0.
        fixture.components.insert(component.index, component);
    }
    return fixture;
}

std::optional<Fixture> Fixture::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromJson(file.readAll(), error);
}

QVariantMap Fixture::componentsResult(const QByteArray &image) const
{
    QVariantList rootIndexes;
    for (quint64 index : roots)
        rootIndexes.append(index);
    QVariantMap dictionaries;
    for (const FixtureComponent &component : components) {
        QVariantList children;
        for (quint64 child : component.children)
            children.append(child);
        // Keys are the index in decimal, so component 12 is found under "12". A component's own
        // entry for components lists its children's indexes, while the one at the top level holds
        // these dictionaries. A parent of 0 is sent as the null object. The readOnly list is not
        // sent; the peer consults it when a write arrives.
        dictionaries.insert(QString::number(component.index),
            QVariantMap {
                { wire::key::index, component.index },
                { wire::key::instance, component.instance },
                { wire::key::className, component.className },
                { wire::key::superclasses, component.superclasses },
                { wire::key::bundlePath, component.bundlePath },
                { wire::key::types, wire::variantList(component.types) },
                { wire::key::categories, wire::variantList(component.categories) },
                { wire::key::properties, component.properties },
                { wire::key::components, children },
                { wire::key::parent,
                    component.parent ? QVariant(component.parent) : platform::nullObject() },
                { wire::key::layoutManaged, component.layoutManaged },
                { wire::key::image, image },
            });
    }
    return { { wire::key::result, wire::command::getComponents },
        { wire::key::rootComponents, rootIndexes }, { wire::key::components, dictionaries } };
}

} // namespace testpeer
