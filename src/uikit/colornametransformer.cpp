/*
 * Translates between colours and their display names, in both directions, through two hash tables
 * built on first use from the available colour lists. Both tables walk the lists in the same order
 * and keep the first entry they meet, so an earlier list wins over a later one. Nil and marker
 * values are handled before the type check, and a value of another type raises an error.
 */
#include "uikit/colornametransformer.h"

#include "platform/assertion.h"
#include "platform/value.h"
#include "uikit/colorlists.h"

#include <QCoreApplication>
#include <QHash>

namespace {

using platform::Color;

// The titles of the system colour keys; they are also the keys of the translations.
const QHash<QString, QString> &titles()
{
    // Built once by the lambda and then shared; the other tables here follow the same pattern.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const char *const keys[][2] = {
            { "alternateSelectedControlColor", "Alternate Selected Control Color" },
            { "alternateSelectedControlTextColor", "Alternate Selected Control Text Color" },
            { "controlAlternatingRowColor", "Control Alternating Row Color" },
            { "controlBackgroundColor", "Control Background Color" },
            { "controlColor", "Control Color" },
            { "controlDarkShadowColor", "Control Dark Shadow Color" },
            { "controlHighlightColor", "Control Highlight Color" },
            { "controlLightHighlightColor", "Control Light Highlight Color" },
            { "controlShadowColor", "Control Shadow Color" },
            { "controlTextColor", "Control Text Color" },
            { "disabledControlTextColor", "Disabled Control Text Color" },
            { "gridColor", "Grid Color" },
            { "headerColor", "Header Color" },
            { "headerTextColor", "Header Text Color" },
            { "highlightColor", "Highlight Color" },
            { "keyboardFocusIndicatorColor", "Keyboard Focus Indicator Color" },
            { "knobColor", "Knob Color" },
            { "scrollBarColor", "Scroll Bar Color" },
            { "secondarySelectedControlColor", "Secondary Selected Control Color" },
            { "selectedControlColor", "Selected Control Color" },
            { "selectedControlTextColor", "Selected Control Text Color" },
            { "selectedKnobColor", "Selected Knob Color" },
            { "selectedMenuItemColor", "Selected Menu Item Color" },
            { "selectedMenuItemTextColor", "Selected Menu Item Text Color" },
            { "selectedTextBackgroundColor", "Selected Text Background Color" },
            { "selectedTextColor", "Selected Text Color" },
            { "shadowColor", "Shadow Color" },
            { "textBackgroundColor", "Text Background Color" },
            { "textColor", "Text Color" },
            { "windowBackgroundColor", "Window Background Color" },
            { "windowFrameColor", "Window Frame Color" },
            { "windowFrameTextColor", "Window Frame Text Color" },
        };
        for (const auto &entry : keys)
            t.insert(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
        return t;
    }();
    return table;
}

// A key without a title stands for itself: "controlColor" becomes "Control Color", while "Sea
// Foam" stays as it is. The result is then translated, and the tables below keep that text, so a
// translator installed after their first use does not change the names.
QString displayName(const QString &key)
{
    const QString text = titles().value(key, key);
    return QCoreApplication::translate("PZColorNameTransformer", text.toUtf8().constData());
}

// Colours compare as numbers, so their look-up key is their space and numeric components.
QString colorKey(const Color &color)
{
    // Seventeen significant digits tell any two different doubles apart. Negative zero equals zero
    // but would print as "-0", so it is replaced by plain zero. The catalogue and colour names are
    // part of the key, which keeps named colours apart from each other.
    QString key = QString::number(int(color.space));
    for (double component : color.components)
        key += u' ' + QString::number(component == 0 ? 0.0 : component, 'g', 17);
    return key + u' ' + color.catalogName + u' ' + color.colorName;
}

const QHash<QString, QString> &nameTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> names;
        names.reserve(200);
        for (const PZColorList &list : colorlists::availableColorLists()) {
            for (const auto &[key, color] : list.entries) {
                const QString colorId = colorKey(color);
                // The check matters because insert would replace the earlier name. Pure white is
                // "White" in one list and "Snow" in a later one, so its name is "White".
                if (!names.contains(colorId))
                    names.insert(colorId, displayName(key));
            }
        }
        return names;
    }();
    return table;
}

const QHash<QString, Color> &colorTable()
{
    static const QHash<QString, Color> table = [] {
        QHash<QString, Color> colors;
        colors.reserve(200);
        for (const PZColorList &list : colorlists::availableColorLists()) {
            for (const auto &[key, color] : list.entries) {
                const QString name = displayName(key);
                // Here names collide instead of values: "Magenta" is in two lists, and the earlier
                // one, with components 1, 0, 1, is kept.
                if (!colors.contains(name))
                    colors.insert(name, color);
            }
        }
        return colors;
    }();
    return table;
}

// Does not return, which is why the callers go on to read the value without a return of their own.
[[noreturn]] void cannotTransform(const QVariant &value)
{
    platform::raiseInternalInconsistency(QStringLiteral("Cannot transform value (%1).")
                                             .arg(QString::fromLatin1(value.metaType().name())));
}

} // namespace

// Nil gives an invalid variant and a marker passes through unchanged; both would fail the type
// check if it came first.
QVariant PZColorNameTransformer::transformedValue(const QVariant &value) const
{
    if (platform::isNilOrNull(value))
        return {};
    if (platform::isMarker(value))
        return value;
    if (value.metaType() != QMetaType::fromType<Color>())
        cannotTransform(value);
    // A colour that is in none of the lists gives an empty string, not an invalid variant. The
    // match is exact, so a component that differs by a rounding error finds no name.
    return nameTable().value(colorKey(value.value<Color>()), QString());
}

QVariant PZColorNameTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (platform::isNilOrNull(value))
        return {};
    if (platform::isMarker(value))
        return value;
    if (value.metaType() != QMetaType::fromType<QString>())
        cannotTransform(value);
    // An unknown name gives black, so the result alone does not show whether the name was found. A
    // round trip can also change the name: "Snow" gives white, and white gives "White".
    return QVariant::fromValue(colorTable().value(value.toString(), Color::rgb(0, 0, 0)));
}

void PZColorNameTransformer::registerTransformer()
{
    // The static makes the registration run on the first call; later calls do nothing.
    static const bool registered = [] {
        platform::ValueTransformer::setValueTransformer(
            PZColorNameTransformerName, std::make_shared<PZColorNameTransformer>());
        return true;
    }();
    Q_UNUSED(registered);
}
