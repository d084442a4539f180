/*
 * Turns loosely typed values into the geometry types the editors use. A value already of the
 * wanted type is taken as it is and a string is parsed. Anything else, including text that does
 * not parse, gives nullopt and not a zero rectangle or size.
 */
#include "editors/geometryvalues.h"

#include "platform/value.h"

namespace PZGeometryValues {

std::optional<platform::Rect> rectFromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<platform::Rect>())
        return value.value<platform::Rect>();
    platform::Rect rect;
    if (value.metaType() == QMetaType::fromType<QString>()
        && platform::parse(value.toString(), &rect))
        return rect;
    return std::nullopt;
}

std::optional<platform::Size> sizeFromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<platform::Size>())
        return value.value<platform::Size>();
    platform::Size size;
    if (value.metaType() == QMetaType::fromType<QString>()
        && platform::parse(value.toString(), &size))
        return size;
    return std::nullopt;
}

double singlePrecision(const QVariant &value)
{
    // For example, 0.1 comes back as about 0.1000000015.
    return double(float(platform::doubleValue(value)));
}

} // namespace PZGeometryValues
