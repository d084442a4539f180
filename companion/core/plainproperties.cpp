/*
 * Takes a snapshot of an object's simple property values and later writes back those that differ.
 * Values are kept by property index, so restore() needs an object with the same property layout as
 * the one read.
 */
#include "companion/core/plainproperties.h"

#include <QMetaProperty>
#include <QObject>

namespace companion {

namespace {

bool isPlain(const QMetaProperty &property)
{
    // A value that cannot be both read and written could not be put back.
    if (!property.isReadable() || !property.isWritable())
        return false;
    // Enums have type ids of their own, which the switch below would not match.
    if (property.isEnumType())
        return true;
    switch (property.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

PlainProperties::PlainProperties(const QObject *object)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    for (int index = 0; index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (isPlain(property))
            m_values.append({ index, property.read(object) });
    }
}

void PlainProperties::restore(QObject *object) const
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    for (const auto &[index, value] : m_values) {
        const QMetaProperty property = meta->property(index);
        // Compared at its turn, so a value that an earlier write already brought back is not set
        // again.
        if (property.read(object) != value)
            property.write(object, value);
    }
}

} // namespace companion
