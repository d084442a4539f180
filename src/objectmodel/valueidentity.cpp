/*
 * Builds the key under which a value is matched: an object gives its address with an empty text,
 * anything else gives address 0 with its description.
 */
#include "objectmodel/valueidentity.h"

#include "platform/value.h"

namespace platform {

size_t qHash(const ValueIdentity &identity, size_t seed)
{
    return qHashMulti(seed, identity.object, identity.text);
}

ValueIdentity valueIdentity(const QVariant &value)
{
    if (const QObject *object = objectValue(value))
        return { quintptr(object), QString() };
    return { 0, describe(value) };
}

} // namespace platform
