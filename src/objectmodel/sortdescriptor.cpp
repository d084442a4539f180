/*
 * Orders values and objects by lists of key descriptors. Single comparisons and whole-list sorts
 * both end in compareKeyValues, so they agree on direction and comparator; they differ in when key
 * paths are read: compareBy reads them as it goes, sortedBy reads them all before sorting.
 */
#include "objectmodel/sortdescriptor.h"

#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace platform {

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNil = isNilOrNull(a);
    const bool bNil = isNilOrNull(b);
    // With a nil and b not, this gives 0 - 1 = -1, so a comes first; two nils give 0.
    if (aNil || bNil)
        return int(bNil) - int(aNil);
    if (isNumber(a) && isNumber(b)) {
        const double x = doubleValue(a);
        const double y = doubleValue(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.toString().localeAwareCompare(b.toString());
}

int SortDescriptor::compare(const QVariant &a, const QVariant &b) const
{
    return compareKeyValues(valueForKeyPath(a, key), valueForKeyPath(b, key));
}

int SortDescriptor::compareKeyValues(const QVariant &x, const QVariant &y) const
{
    // A custom comparator replaces the nil handling too, so it must accept nil values itself.
    const int order = comparator ? comparator(x, y) : compareValues(x, y);
    // Negating also reverses the nil order: descending puts nils last.
    return ascending ? order : -order;
}

QVariantList sortedBy(const SortDescriptors &descriptors, QVariantList objects)
{
    const qsizetype count = objects.size();
    const size_t keys = descriptors.size();
    if (keys == 0 || count < 2)
        return objects;
    // The key values of object i are at i * keys.
    std::vector<QVariant> values;
    values.reserve(size_t(count) * keys);
    for (const QVariant &object : std::as_const(objects)) {
        for (const SortDescriptor &descriptor : descriptors)
            values.push_back(valueForKeyPath(object, descriptor.key));
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (size_t key = 0; key < keys; ++key) {
            // With two keys, object 3 has its values at 6 and 7; a later key counts only when the
            // earlier ones tie.
            if (const int result = descriptors[key].compareKeyValues(
                    values[size_t(a) * keys + key], values[size_t(b) * keys + key]))
                return result < 0;
        }
        return false;
    });
    QVariantList sorted;
    sorted.reserve(count);
    for (const qsizetype index : order)
        sorted.append(std::move(objects[index]));
    return sorted;
}

int compareBy(const SortDescriptors &descriptors, const QVariant &a, const QVariant &b)
{
    for (const SortDescriptor &descriptor : descriptors) {
        if (const int order = descriptor.compare(a, b))
            return order;
    }
    return 0;
}

} // namespace platform
