/*
 * Filters lists into new ones and leaves the input untouched; removal is a filter that keeps the
 * unequal elements.
 */
#include "observation/arrayadditions.h"

#include "platform/value.h"

namespace PZArrayAdditions {

QVariantList filter(
    const QVariantList &array, const std::function<bool(const QVariant &)> &predicate)
{
    QVariantList result;
    // The input's size is the upper bound, so appending needs no further allocation.
    result.reserve(array.size());
    for (const QVariant &element : array) {
        if (predicate(element))
            result.append(element);
    }
    return result;
}

QVariantList arrayByRemovingObject(const QVariantList &array, const QVariant &object)
{
    return filter(
        array, [&object](const QVariant &element) { return !platform::isEqual(element, object); });
}

} // namespace PZArrayAdditions
