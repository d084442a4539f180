/*
 * Compares two variants through the platform's equality; the second function is the negation of
 * the first.
 */
#include "observation/objectsequal.h"

#include "platform/value.h"

bool PZObjectsEqual(const QVariant &a, const QVariant &b)
{
    return platform::isEqual(a, b);
}

bool PZObjectsDiffer(const QVariant &a, const QVariant &b)
{
    return !platform::isEqual(a, b);
}
