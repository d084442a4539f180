#pragma once

#include <QVariant>
#include <QVariantList>

#include <functional>

// Small list helpers of the kit.
namespace PZArrayAdditions {

// The elements for which the predicate answers true, in the list's order.
QVariantList filter(
    const QVariantList &array, const std::function<bool(const QVariant &)> &predicate);
// The list without every occurrence of the object: objects are matched by identity, other
// values by platform::isEqual (so numbers across kinds).
QVariantList arrayByRemovingObject(const QVariantList &array, const QVariant &object);

} // namespace PZArrayAdditions
