/*
 * Turns a "property" element into an editor: a table maps the type text to a builder, and the
 * builder reads the element's attributes into an ordered settings list and hands that list, with a
 * class name, to generator.createProperty(). The builders keep no state between calls and work
 * only from the generator and configuration they are given. Attributes that choose a class or an
 * enumerator key are read before the settings, so their faults are reported first. Bad text ends
 * in configuration.fail(), which the code here relies on not to return.
 */
#include "inspector/descriptionpropertybuilders.h"

#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/descriptionsettings.h"
#include "inspector/inspectorproperty.h"
#include "inspector/optiongroup.h"
#include "uikit/colorlists.h"

#include <QVariant>

// The builders of the kit's property types. Each reads the attributes that choose its class
// first, then gives the shared settings (with "bits" or "bitMask" between enabledKeyPath and
// actionSelector) and its own, in the description's order.
namespace {

using namespace Qt::StringLiterals;
using Configuration = PZInspectorConfiguration;
using Generator = PZDeclarativeInspectorGenerator;
using Settings = PZDescriptionSettings;
using Built = std::unique_ptr<PZInspectorProperty>;

// The number editor's limits when a description does not give them: not the editor's own, but
// zero and the largest single-precision float.
constexpr double DescriptionMinimum = 0;
constexpr double DescriptionMaximum = 3.4028234663852886e38;

Built createBooleanProperty(Generator &generator, const Configuration &configuration)
{
    // "bits" is read without a fallback, so the extra list handed to commonSettings() is empty
    // when the element has no such attribute. The generator then decides where the extra settings
    // go among the shared ones.
    return generator.createProperty(configuration, u"PZInspectorBooleanProperty",
        generator.commonSettings(
            configuration, Settings(configuration).unsignedInteger(PZSetting::bits)));
}

Built createActionProperty(Generator &generator, const Configuration &configuration)
{
    // The attribute's presence alone picks the menu class; its text is not looked at here.
    if (!configuration.hasValueNamed(u"menuItemsKeyPath"_s))
        return generator.createProperty(
            configuration, u"PZInspectorActionProperty", generator.commonSettings(configuration));
    // menuItemsKeyPath goes ahead of the shared settings, unlike the own settings of the other
    // builders, which follow them. Its read without a fallback still adds an entry, since the
    // check above has established that the attribute is there.
    return generator.createProperty(configuration, u"PZInspectorMenuActionProperty",
        Settings(configuration)
            .text(PZSetting::menuItemsKeyPath)
            .append(generator.commonSettings(configuration)));
}

// The enumerator's key of the element's text among the accepted texts; the failure with the
// message otherwise.
QString keyOf(const Configuration &configuration, const QString &name, const QString &fallback,
    const QList<std::pair<QLatin1StringView, QLatin1StringView>> &keys, const QString &message)
{
    // Lower-casing makes the match ignore case: formatStyle="Decimal" becomes "decimal" and
    // answers "FormatStyleDecimal". The accepted texts must therefore be written in lower case.
    // The fallback goes through the same search, so it has to be one of them too, or an element
    // without the attribute would fail.
    const QString text = configuration.stringValueNamed(name, fallback).toLower();
    for (const auto &[accepted, key] : keys)
        if (text == accepted)
            return key;
    // There is no value to return after this call, so fail() must leave the function by itself.
    // The message shows the lower-cased text.
    configuration.fail(message.arg(text));
}

Built createNumberProperty(Generator &generator, const Configuration &configuration)
{
    // The style is resolved before the slider and both before the settings, so an element with a
    // bad formatStyle and a bad slider reports the style.
    const QString style = keyOf(configuration, u"formatStyle"_s, u"integer"_s,
        { { "integer"_L1, "FormatStyleInteger"_L1 }, { "decimal"_L1, "FormatStyleDecimal"_L1 } },
        u"Unsupported format style: %1"_s);
    const QString slider = keyOf(configuration, u"slider"_s, u"none"_s,
        { { "none"_L1, "SliderTypeNone"_L1 }, { "circular"_L1, "SliderTypeCircular"_L1 },
            { "linear"_L1, "SliderTypeLinear"_L1 } },
        u"Unsupported value: %1"_s);
    // Each read after the shared settings has a fallback, so the list has the same own entries for
    // every number element. One that says nothing gets minimum 0, the largest float as maximum,
    // increment 1, an integer style and no slider. The style and slider are appended as enumerator
    // keys, already looked up, not as the attribute's text.
    return generator.createProperty(configuration, u"PZInspectorNumberProperty",
        Settings(configuration)
            .append(generator.commonSettings(configuration))
            .localizedText(PZSetting::placeholder, QString())
            .number(PZSetting::minimum, DescriptionMinimum)
            .text(PZSetting::minimumKeyPath, QString())
            .number(PZSetting::maximum, DescriptionMaximum)
            .text(PZSetting::maximumKeyPath, QString())
            .number(PZSetting::increment, 1)
            .text(PZSetting::incrementKeyPath, QString())
            .flag(PZSetting::nilValueControlIsOffWhenNil, true)
            .text(PZSetting::nonNilValueKeyPath, QString())
            .localizedText(PZSetting::nonNilValueTitle, QString())
            .append(PZSetting::formatStyle, style)
            .text(PZSetting::formatUnit, QString())
            .append(PZSetting::sliderType, slider));
}

Built createStringProperty(Generator &generator, const Configuration &configuration)
{
    // Read first because it decides both the class and whether "editable" belongs in the list.
    const bool attributed = configuration.booleanValueNamed(u"attributed"_s, false);
    Settings settings(configuration);
    settings.append(generator.commonSettings(configuration));
    // The attributed class is given no "editable" entry at all, so an editable attribute on such
    // an element is not read by this builder.
    if (!attributed)
        settings.flag(PZSetting::editable, true);
    settings.localizedText(PZSetting::placeholder, QString())
        .flag(PZSetting::allowsNilValues, false);
    return generator.createProperty(configuration,
        attributed ? u"PZInspectorAttributedStringProperty" : u"PZInspectorStringProperty",
        settings);
}

// Walks two levels of child elements, option-group and then option, keeping the order in which the
// configuration lists them. A group without options is still added, since it may name key paths
// instead, and an element without groups gives an empty list.
PZOptionGroupDescriptions optionGroups(Generator &generator, const Configuration &configuration)
{
    PZOptionGroupDescriptions groups;
    for (const Configuration &groupElement : configuration.configurationsNamed(u"option-group"_s)) {
        PZOptionGroupDescription group;
        for (const Configuration &optionElement : groupElement.configurationsNamed(u"option"_s)) {
            PZOption option;
            option.setTitle(optionElement.localizedStringValueNamed(u"title"_s, QString()));
            option.setImage(generator.imageValueNamed(optionElement, u"image"_s));
            option.setHidden(optionElement.booleanValueNamed(u"hidden"_s, false));
            option.setEnabled(optionElement.booleanValueNamed(u"enabled"_s, true));
            // An option that leaves out its value gets 0. Equal values are kept as separate
            // options.
            option.setValue(QVariant::fromValue(optionElement.integerValueNamed(u"value"_s, 0)));
            group.options.append(option);
        }
        group.enumeratedValuesKeyPath
            = groupElement.stringValueNamed(u"enumeratedValuesKeyPath"_s, QString());
        group.enumeratedDisplayValuesKeyPath
            = groupElement.stringValueNamed(u"enumeratedDisplayValuesKeyPath"_s, QString());
        groups.append(group);
    }
    return groups;
}

Built createEnumerationProperty(Generator &generator, const Configuration &configuration)
{
    // Compared as written, without the lower-casing of keyOf(): "Popup" fails here. className may
    // be a view because it only points at string literals, which live as long as the program.
    const QString style = configuration.stringValueNamed(u"style"_s, u"popup"_s);
    QStringView className;
    if (style == "popup"_L1)
        className = u"PZInspectorTextEnumerationProperty";
    else if (style == "segmented"_L1)
        className = u"PZInspectorImageEnumerationProperty";
    else
        configuration.fail(u"Unsupported style: %1"_s.arg(style));
    // The inner Settings carries only "bitMask", and only when the element has it. The option
    // groups are read last, so faults in the element's own attributes come up before those in its
    // options.
    return generator.createProperty(configuration, className,
        Settings(configuration)
            .append(generator.commonSettings(
                configuration, Settings(configuration).unsignedInteger(PZSetting::bitMask)))
            .text(PZSetting::enumeratedValuesKeyPath, QString())
            .text(PZSetting::enumeratedDisplayValuesKeyPath, QString())
            .append(PZSetting::optionGroups,
                QVariant::fromValue(optionGroups(generator, configuration))));
}

Built createColorProperty(Generator &generator, const Configuration &configuration)
{
    const QString listName = configuration.stringValueNamed(u"colorList"_s, u"System"_s);
    // The lookup counts as a hit only when the list that comes back bears exactly the requested
    // name. An empty name is refused beforehand, because a result with an empty name would pass
    // that comparison.
    if (listName.isEmpty() || colorlists::colorListNamed(listName).name != listName)
        configuration.fail(u"No color list found with name %1"_s.arg(listName));
    Settings settings(configuration);
    settings.append(generator.commonSettings(configuration)).append(PZSetting::colorList, listName);
    // Added only when the element names a colour, so the empty fallback never stands in for a
    // missing attribute and the list then has no defaultColor entry.
    if (configuration.hasValueNamed(u"defaultColor"_s))
        settings.append(PZSetting::defaultColor,
            QVariant::fromValue(configuration.colorForValueNamed(u"defaultColor"_s, {})));
    return generator.createProperty(configuration, u"PZInspectorColorProperty", settings);
}

Built createResourceProperty(Generator &generator, const Configuration &configuration)
{
    // Both own settings have an empty fallback, so they are in the list even when the element does
    // not mention them.
    return generator.createProperty(configuration, u"PZInspectorResourceProperty",
        Settings(configuration)
            .append(generator.commonSettings(configuration))
            .localizedText(PZSetting::placeholder, QString())
            .text(PZSetting::resourcesKeyPath, QString()));
}

// For types with no settings beyond the shared ones. Having the class name as a template argument
// gives each instantiation the plain Builder signature, so it fits in the table without a wrapper.
template <const char16_t *ClassName>
Built createPlainProperty(Generator &generator, const Configuration &configuration)
{
    return generator.createProperty(
        configuration, QStringView(ClassName), generator.commonSettings(configuration));
}

Built createCustomProperty(Generator &generator, const Configuration &configuration)
{
    // Here the element itself names the editor class, and the text is passed on as written; the
    // default applies only when the attribute is missing.
    const QString className
        = configuration.stringValueNamed(u"class"_s, u"PZInspectorCustomProperty"_s);
    return generator.createProperty(
        configuration, className, generator.commonSettings(configuration));
}

// Named arrays are needed because a string literal cannot be a template argument itself.
constexpr char16_t DateClass[] = u"PZInspectorDateProperty";
constexpr char16_t FontClass[] = u"PZInspectorFontProperty";

using Builder = Built (*)(Generator &, const Configuration &);
// The type names are distinct, so the order of the rows does not affect the result. A new type
// needs a row here and a function with the Builder signature.
constexpr std::pair<const char16_t *, Builder> Builders[] = {
    { u"boolean", createBooleanProperty },
    { u"action", createActionProperty },
    { u"number", createNumberProperty },
    { u"string", createStringProperty },
    { u"enumeration", createEnumerationProperty },
    { u"color", createColorProperty },
    { u"date", createPlainProperty<DateClass> },
    { u"font", createPlainProperty<FontClass> },
    { u"resource", createResourceProperty },
    { u"custom", createCustomProperty },
};

} // namespace

// Searches the table from the top and compares exactly, so "Boolean" does not find "boolean".
std::unique_ptr<PZInspectorProperty> PZCreateBuiltInDescribedProperty(
    PZDeclarativeInspectorGenerator &generator, const PZInspectorConfiguration &configuration,
    QStringView type)
{
    for (const auto &[name, build] : Builders)
        if (type == QStringView(name))
            return build(generator, configuration);
    // Null means only that the type is not in the table; a fault inside a builder goes through
    // fail() instead, so a caller can tell the two apart.
    return nullptr;
}
