#pragma once

#include "platform/valuetypes.h"

#include <QVariant>

#include <optional>

// Reading and making the geometry values the geometry editors edit.
namespace PZGeometryValues {

// The rectangle or size a value holds (also in its textual form); none for anything else.
std::optional<platform::Rect> rectFromValue(const QVariant &value);
std::optional<platform::Size> sizeFromValue(const QVariant &value);
// A number from a field as the objects receive it: single precision, widened again; nil is 0.
double singlePrecision(const QVariant &value);

} // namespace PZGeometryValues
