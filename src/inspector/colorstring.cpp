/*
 * Turns the text form of a colour into a platform colour by splitting it at white space and
 * letting the first field choose the route. A name from the numeric table has its remaining fields
 * read as numbers, in order, while the named space looks its two fields up in a colour list; other
 * names end in an inconsistency error. Field counts are asserted before the fields are used.
 */
#include "inspector/colorstring.h"

#include "inspector/inspectorconfiguration.h"
#include "platform/assertion.h"
#include "uikit/colorlists.h"

#include <QList>
#include <QRegularExpression>

namespace colorstring {

namespace {

struct NumericSpace
{
    const char *name;
    platform::Color::Space space;
    qsizetype componentCount; // alpha included
};

constexpr NumericSpace numericSpaces[] = {
    { "NSCalibratedWhiteColorSpace", platform::Color::CalibratedWhite, 2 },
    { "NSCalibratedRGBColorSpace", platform::Color::CalibratedRGB, 4 },
    { "NSDeviceWhiteColorSpace", platform::Color::DeviceWhite, 2 },
    { "NSDeviceRGBColorSpace", platform::Color::DeviceRGB, 4 },
    { "NSDeviceCMYKColorSpace", platform::Color::DeviceCMYK, 5 },
};

// Every separator ends a field, so doubled, leading and trailing separators make empty fields.
QStringList fields(const QString &text)
{
    // Matches one character, not a run, so a stray second blank shows up in the count:
    // "NSDeviceWhiteColorSpace 1  1" leaves three parts after the name, not two.
    static const QRegularExpression separator(QStringLiteral("\\s"));
    return text.split(separator);
}

// Leading blanks skipped, the longest leading number, 0 for none; the decimal point is "."
// whatever the user's locale.
double readNumber(const QString &field)
{
    return PZInspectorConfiguration::doubleFromText(field);
}

} // namespace

platform::Color colorFromString(const QString &text)
{
    // Only a null text stops here. An empty one splits into a single empty field and ends below as
    // an unsupported colour space.
    PZAssert(!text.isNull(), QStringLiteral("Incorrect color format: %1").arg(text));
    QStringList parts = fields(text);
    // Taking the name out leaves only components in `parts`, so "NSDeviceCMYKColorSpace 0 0 0 1 1"
    // is compared as 5 against 5.
    const QString spaceName = parts.takeFirst();
    for (const NumericSpace &numeric : numericSpaces) {
        if (spaceName != QLatin1String(numeric.name))
            continue;
        PZAssert(parts.size() == numeric.componentCount,
            QStringLiteral("Unexpected count of color components"));
        platform::Color color;
        color.space = numeric.space;
        for (const QString &part : parts)
            color.components.append(readNumber(part));
        return color;
    }
    if (spaceName == QLatin1String("NSNamedColorSpace")) {
        PZAssert(parts.size() == 2, QStringLiteral("Unexpected count of color components"));
        const PZColorList list = colorlists::colorListNamed(parts[0]);
        PZAssert(list.keys().contains(parts[1]),
            QStringLiteral("No color found in color list %1 with name %2").arg(parts[0], parts[1]));
        return platform::Color::named(parts[0], parts[1]);
    }
    // No return follows, so this call must not come back.
    platform::raiseInternalInconsistency(
        QStringLiteral("Unsupported color space %1").arg(spaceName));
}

} // namespace colorstring
