#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// One key of an ordering: the key path whose values are compared, the direction, and the
// comparison (by default numbers numerically, strings by locale-aware comparison, other values
// by their text form). Controllers sort by a list of them, the first deciding first.
//
//     platform::SortDescriptor byName{QStringLiteral("displayName")};
namespace platform {

struct SortDescriptor
{
    // Answers < 0, 0 or > 0 as the first value orders before, with or after the second.
    using Comparator = std::function<int(const QVariant &, const QVariant &)>;

    QString key;
    bool ascending = true;
    Comparator comparator;

    // The order of two objects by this descriptor alone.
    int compare(const QVariant &a, const QVariant &b) const;
    // The order of two values of the key, as this descriptor orders them.
    int compareKeyValues(const QVariant &x, const QVariant &y) const;
};

using SortDescriptors = std::vector<SortDescriptor>;

// The order of two objects by a list of descriptors.
int compareBy(const SortDescriptors &descriptors, const QVariant &a, const QVariant &b);
// The objects in the order of the descriptors, equal ones as they came (a stable sort). Each
// object's value for each key is read once, not at every comparison.
QVariantList sortedBy(const SortDescriptors &descriptors, QVariantList objects);
// The platform's default comparison of two values; nil orders first.
int compareValues(const QVariant &a, const QVariant &b);

} // namespace platform

Q_DECLARE_METATYPE(platform::SortDescriptors)
