/*
 * Notes an object's plain property values by meta-object index, then compares and writes back
 * through the same indexes, so both calls need the same object.
 */
#include "companion/core/keys/plainproperties.h"

#include "platform/value.h"

#include <QMetaProperty>
#include <QObject>

namespace companion {

namespace {

// Tests a default value of the declared type, so no getter runs for a property left out.
bool isPlain(const QMetaProperty &property)
{
    if (!property.isReadable() || !property.isWritable())
        return false;
    // Numbers and flags are plain; what an object or a list holds may be neither copied nor
    // compared cheaply.
    return property.isEnumType() || platform::isNumber(QVariant(property.metaType()));
}

} // namespace

PlainProperties::PlainProperties(const QObject *object)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    // Starting at 0 takes in inherited properties, base classes first.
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
        // Reads afresh each turn, so a value that an earlier write-back shifted is still put
        // right; equal ones are spared their setter's side effects.
        if (property.read(object) != value)
            property.write(object, value);
    }
}

} // namespace companion
