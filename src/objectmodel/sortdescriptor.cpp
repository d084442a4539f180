#include "objectmodel/sortdescriptor.h"

#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

namespace platform {

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNil = isNilOrNull(a);
    const bool bNil = isNilOrNull(b);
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
    const QVariant x = valueForKeyPath(a, key);
    const QVariant y = valueForKeyPath(b, key);
    const int order = comparator ? comparator(x, y) : compareValues(x, y);
    return ascending ? order : -order;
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
