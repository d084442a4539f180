#pragma once

#include <QVariant>

// Nil-safe comparison: two nils are equal; otherwise the platform's equality (numbers across
// kinds, collections by content, objects by identity). Models and editors write a value only
// when it differs from the one held.
bool PZObjectsEqual(const QVariant &a, const QVariant &b);
bool PZObjectsDiffer(const QVariant &a, const QVariant &b);
