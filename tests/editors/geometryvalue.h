#pragma once

#include "platform/valuetypes.h"

#include <QVariant>

// Geometry compared as values: QCOMPARE prints them readably, where the platform's own toString
// overloads would stand in the way of QTest's.
template <typename T> QVariant geometry(const T &value)
{
    return QVariant::fromValue(value);
}
