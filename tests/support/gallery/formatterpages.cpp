/*
 * Adds pages that show the Attributes pane over stub formatters: one page for each of three number
 * formatter behaviours, one with two behaviours selected together, and one for a byte count
 * formatter. A page function fills one property map per component, and attributesOver() passes
 * attributesPaneOver() a function that turns each map into a stub. The maps and stubs are made
 * inside the page functions, so adding a page stores just what it needs to make them later.
 */
#include "gallery.h"

#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "stublayoutowner.h"

namespace {

// A number formatter as a target reports it, set up for the behaviour given.
QVariantMap numberFormatter(int behavior)
{
    // Apart from pzFormatterBehavior each entry is fixed, so the number formatter pages differ in
    // that value alone and two components made here agree on the rest.
    return {
        { QStringLiteral("pzFormatterBehavior"), behavior },
        { QStringLiteral("positiveFormat"), QStringLiteral("#,##0.00") },
        { QStringLiteral("negativeFormat"), QStringLiteral("-#,##0.00") },
        { QStringLiteral("attributedStringForZero"), QStringLiteral("0") },
        { QStringLiteral("pzTenOhMinimum"), 0 },
        { QStringLiteral("pzMinimumDefaultValue"), 0 },
        { QStringLiteral("pzMaximumDefaultValue"), 1000 },
        { QStringLiteral("thousandSeparator"), QStringLiteral(",") },
        { QStringLiteral("pzShowsNegativeNumbersInRed"), true },
        { QStringLiteral("hasThousandSeparators"), true },
        { QStringLiteral("pzLocalizesFormat"), false },
        { QStringLiteral("pzStyle"), 1 },
        { QStringLiteral("minimum"), 0 },
        { QStringLiteral("lenient"), false },
        { QStringLiteral("paddingPosition"), 0 },
        { QStringLiteral("formatWidth"), 0 },
        { QStringLiteral("paddingCharacter"), QStringLiteral(" ") },
        { QStringLiteral("roundingMode"), 4 },
        { QStringLiteral("roundingIncrement"), 0.5 },
        { QStringLiteral("multiplier"), 1 },
        { QStringLiteral("groupingSize"), 3 },
        { QStringLiteral("secondaryGroupingSize"), 0 },
        { QStringLiteral("usesGroupingSeparator"), true },
        { QStringLiteral("allowsFloats"), true },
        { QStringLiteral("generatesDecimalNumbers"), false },
        { QStringLiteral("alwaysShowsDecimalSeparator"), false },
        { QStringLiteral("minimumIntegerDigits"), 1 },
        { QStringLiteral("maximumIntegerDigits"), 42 },
        { QStringLiteral("minimumFractionDigits"), 2 },
        { QStringLiteral("maximumFractionDigits"), 2 },
        { QStringLiteral("decimalSeparator"), QStringLiteral(".") },
        { QStringLiteral("currencyDecimalSeparator"), QStringLiteral(".") },
        { QStringLiteral("groupingSeparator"), QStringLiteral(",") },
        { QStringLiteral("currencyCode"), QStringLiteral("EUR") },
    };
}

// The Attributes pane of the whole layout over the components, as the components inspector
// shows it.
QWidget *attributesOver(const QStringList &types, const QList<QVariantMap> &components)
{
    // The lambda holds copies of types and components, so it does not depend on how long the
    // caller's arguments live. The stubs are made under the owner it is given.
    return attributesPaneOver(
        [types, components](QObject *owner) {
            QList<PZStubComponent *> stubs;
            for (const QVariantMap &properties : components)
                stubs.append(new PZStubComponent(types, {}, properties, owner));
            return stubs;
        },
        700);
}

} // namespace

void addFormatterPages(Gallery &gallery)
{
    const QStringList numberFormatterType = { QStringLiteral("NSNumberFormatter") };
    // The names end up in the page titles. Gallery::showPage() takes the first title containing
    // its text, so among these pages "10.4" finds the default one, added before the custom one.
    const QList<QPair<QString, int>> behaviors = { { QStringLiteral("10.0"), 1000 },
        { QStringLiteral("10.4 default"), 1041 }, { QStringLiteral("10.4 custom"), 1040 } };
    // The page functions outlive this loop and the locals above, hence the captures by value.
    for (const auto &[name, value] : behaviors)
        gallery.addPage(QStringLiteral("Built-in layout: Number Formatter, behaviour ") + name,
            [numberFormatterType, value] {
                return attributesOver(numberFormatterType, { numberFormatter(value) });
            });
    gallery.addPage(QStringLiteral("Built-in layout: Number Formatter, behaviours that differ"),
        [numberFormatterType] {
            // Two components at once, with behaviours 1000 and 1040 and all other properties
            // equal, so the inspector meets one property without a common value.
            return attributesOver(
                numberFormatterType, { numberFormatter(1000), numberFormatter(1040) });
        });
    gallery.addPage(QStringLiteral("Built-in layout: Byte Count Formatter"), [] {
        const QVariantMap formatter = {
            { QStringLiteral("allowedUnits"), 16 },
            { QStringLiteral("countStyle"), 0 },
            { QStringLiteral("allowsNonnumericFormatting"), true },
            { QStringLiteral("includesUnit"), true },
            { QStringLiteral("includesCount"), true },
            { QStringLiteral("includesActualByteCount"), false },
            { QStringLiteral("adaptive"), true },
            { QStringLiteral("zeroPadsFractionDigits"), false },
            { QStringLiteral("pzShouldShowActualByteCount"), false },
        };
        return attributesOver({ QStringLiteral("NSByteCountFormatter") }, { formatter });
    });
}
