/*
 * Turns a variant into one display line. The tests run from the top and the first match wins; nil
 * and markers come first, so the later cases handle real values. Composite kinds are built from
 * simpler ones: a rectangle from a point and a size, and these, like ranges and unlisted colours,
 * from one number formatter. A value that matches no test is described by the platform.
 */
#include "inspector/valuetext.h"

#include "inspector/fontdescription.h"
#include "inspector/inspectordateproperty.h"
#include "observation/unitnumberformatter.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/colornametransformer.h"

#include <QStringList>

namespace {

// The longest text shown of a string.
constexpr qsizetype maxStringCharacters = 80;

QString number(const QVariant &value)
{
    // Built on the first call and shared by later ones, so plain numbers, geometry and colour
    // components all come out in one style.
    static const PZUnitNumberFormatter formatter(PZUnitNumberFormatter::DecimalStyle);
    return formatter.editingStringForObjectValue(value);
}

QString quoted(const QString &string)
{
    // Cut first: a peer's string may be megabytes long.
    return QStringLiteral("\u201c%1\u201d").arg(platform::shownLine(string, maxStringCharacters));
}

QString point(const platform::Point &point)
{
    return PZValueText::tr("X %1, Y %2").arg(number(point.x), number(point.y));
}

QString size(const platform::Size &size)
{
    return PZValueText::tr("Width %1, Height %2").arg(number(size.width), number(size.height));
}

// A colour the colour lists hold by its name there; any other by its own name or components.
QString color(const QVariant &value)
{
    // The lookup by name is dereferenced at once, so the transformer has to be registered before
    // it.
    PZColorNameTransformer::registerTransformer();
    const QString name = platform::ValueTransformer::valueTransformer(PZColorNameTransformerName)
                             ->transformedValue(value)
                             .toString();
    if (!name.isEmpty())
        return name;
    // With no name from the transformer, a colour in the Named space gives its own name and any
    // other its components, parted by commas.
    const auto colour = value.value<platform::Color>();
    if (colour.space == platform::Color::Named)
        return colour.colorName;
    QStringList components;
    for (const double component : colour.components)
        components.append(number(component));
    return components.join(QStringLiteral(", "));
}

// Compares the exact stored type: a variant that could merely be converted to T does not match.
template <typename T> bool holds(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<T>();
}

} // namespace

QString PZValueText::text(const QVariant &value)
{
    if (platform::isNilOrNull(value))
        return tr("no value");
    if (platform::isMarker(value))
        return platform::describe(value);
    // Tested ahead of isNumber, so a bool reads on or off whatever that test says of it.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? tr("on") : tr("off");
    if (platform::isNumber(value))
        return number(value);
    if (value.metaType().id() == QMetaType::QString)
        return quoted(value.toString());
    if (holds<platform::Point>(value))
        return point(value.value<platform::Point>());
    if (holds<platform::Size>(value))
        return size(value.value<platform::Size>());
    if (holds<platform::Rect>(value)) {
        const auto rect = value.value<platform::Rect>();
        return tr("%1, %2").arg(point(rect.origin), size(rect.size));
    }
    if (holds<platform::Range>(value)) {
        const auto range = value.value<platform::Range>();
        return tr("Location %1, Length %2").arg(number(range.location), number(range.length));
    }
    if (holds<platform::Color>(value))
        return color(value);
    if (holds<platform::Font>(value))
        return FontDescription::fromFont(value.value<platform::Font>()).text();
    if (holds<platform::Date>(value)) {
        // Converted first, because toString writes the time in whatever zone the date holds.
        const QDateTime date = value.value<platform::Date>().toDateTime().toLocalTime();
        return date.toString(PZInspectorDateProperty::displayFormat());
    }
    if (holds<platform::AttributedString>(value))
        return quoted(value.value<platform::AttributedString>().string);
    return platform::describe(value);
}
