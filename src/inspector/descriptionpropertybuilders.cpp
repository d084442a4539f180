#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/inspectoractionproperty.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorimageenumerationproperty.h"
#include "inspector/inspectormenuactionproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/option.h"
#include "inspector/optiongroup.h"
#include "inspector/propertytyperegistry.h"
#include "uikit/colorlists.h"

#include <QVariant>

// The builders of the kit's property types. Each reads the attributes that choose its class
// first, makes the editor for the generator's owner and applies the rest in the description's
// order: the shared ones, "bits" or "bitMask" between enabledKeyPath and actionSelector, then
// its own.
namespace {

using Builder = PZPropertyTypeRegistry::Builder;
using Configuration = PZInspectorConfiguration;
using Generator = PZDeclarativeInspectorGenerator;

// The number editor's limits when a description does not give them: not the editor's own, but
// zero and the largest single-precision float.
constexpr double DescriptionMinimum = 0;
constexpr double DescriptionMaximum = 3.4028234663852886e38;

template <typename Property> std::unique_ptr<Property> create(Generator &generator)
{
    return std::make_unique<Property>(generator.owner());
}

// An editor of a class that another part of the kit registers by name.
std::unique_ptr<PZInspectorProperty> createRegistered(
    Generator &generator, const Configuration &configuration, const QString &className)
{
    return std::unique_ptr<PZInspectorProperty>(static_cast<PZInspectorProperty *>(
        generator
            .createInstanceOfClass(configuration, className, PZInspectorProperty::staticMetaObject)
            .release()));
}

template <typename Property>
std::unique_ptr<PZInspectorProperty> createPlain(
    Generator &generator, const Configuration &configuration)
{
    auto property = create<Property>(generator);
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

std::unique_ptr<PZInspectorProperty> createBooleanProperty(
    Generator &generator, const Configuration &configuration)
{
    auto property = create<PZInspectorBooleanProperty>(generator);
    generator.applyCommonAttributes(*property, configuration, [&] {
        if (configuration.hasValueNamed(QStringLiteral("bits")))
            property->setBits(QVariant::fromValue(
                configuration.unsignedIntegerValueNamed(QStringLiteral("bits"), 0)));
    });
    return property;
}

std::unique_ptr<PZInspectorProperty> createActionProperty(
    Generator &generator, const Configuration &configuration)
{
    const QString menuItemsKeyPath = QStringLiteral("menuItemsKeyPath");
    if (!configuration.hasValueNamed(menuItemsKeyPath))
        return createPlain<PZInspectorActionProperty>(generator, configuration);
    auto property = create<PZInspectorMenuActionProperty>(generator);
    property->setMenuItemsKeyPath(configuration.stringValueNamed(menuItemsKeyPath, QString()));
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

std::unique_ptr<PZInspectorProperty> createNumberProperty(
    Generator &generator, const Configuration &configuration)
{
    auto property = create<PZInspectorNumberProperty>(generator);
    generator.applyCommonAttributes(*property, configuration);
    auto text = [&](const char *name) {
        return configuration.stringValueNamed(QLatin1String(name), QString());
    };
    auto number = [&](const char *name, double defaultValue) {
        return QVariant(configuration.doubleValueNamed(QLatin1String(name), defaultValue));
    };
    property->setPlaceholder(
        configuration.localizedStringValueNamed(QStringLiteral("placeholder"), QString()));
    property->setMinimum(number("minimum", DescriptionMinimum));
    property->setMinimumKeyPath(text("minimumKeyPath"));
    property->setMaximum(number("maximum", DescriptionMaximum));
    property->setMaximumKeyPath(text("maximumKeyPath"));
    property->setIncrement(number("increment", 1));
    property->setIncrementKeyPath(text("incrementKeyPath"));
    property->setNilValueControlIsOffWhenNil(
        configuration.booleanValueNamed(QStringLiteral("nilValueControlIsOffWhenNil"), true));
    property->setNonNilValueKeyPath(text("nonNilValueKeyPath"));
    property->setNonNilValueTitle(
        configuration.localizedStringValueNamed(QStringLiteral("nonNilValueTitle"), QString()));

    const QString style
        = configuration.stringValueNamed(QStringLiteral("formatStyle"), QStringLiteral("integer"))
              .toLower();
    if (style == QLatin1String("integer"))
        property->setFormatStyle(PZInspectorNumberProperty::FormatStyleInteger);
    else if (style == QLatin1String("decimal"))
        property->setFormatStyle(PZInspectorNumberProperty::FormatStyleDecimal);
    else
        configuration.fail(QStringLiteral("Unsupported format style: %1").arg(style));
    property->setFormatUnit(text("formatUnit"));

    const QString slider
        = configuration.stringValueNamed(QStringLiteral("slider"), QStringLiteral("none"))
              .toLower();
    if (slider == QLatin1String("none"))
        property->setSliderType(PZInspectorNumberProperty::SliderTypeNone);
    else if (slider == QLatin1String("circular"))
        property->setSliderType(PZInspectorNumberProperty::SliderTypeCircular);
    else if (slider == QLatin1String("linear"))
        property->setSliderType(PZInspectorNumberProperty::SliderTypeLinear);
    else
        configuration.fail(QStringLiteral("Unsupported value: %1").arg(slider));
    return property;
}

std::unique_ptr<PZInspectorProperty> createStringProperty(
    Generator &generator, const Configuration &configuration)
{
    const QString placeholder = QStringLiteral("placeholder");
    const QString allowsNilValues = QStringLiteral("allowsNilValues");
    if (configuration.booleanValueNamed(QStringLiteral("attributed"), false)) {
        // The attributed-string editor sits with the text editors, which register its class.
        std::unique_ptr<PZInspectorProperty> property = createRegistered(
            generator, configuration, QStringLiteral("PZInspectorAttributedStringProperty"));
        generator.applyCommonAttributes(*property, configuration);
        property->setProperty(
            "placeholder", configuration.localizedStringValueNamed(placeholder, QString()));
        property->setProperty(
            "allowsNilValues", configuration.booleanValueNamed(allowsNilValues, false));
        return property;
    }
    auto property = create<PZInspectorStringProperty>(generator);
    generator.applyCommonAttributes(*property, configuration);
    property->setEditable(configuration.booleanValueNamed(QStringLiteral("editable"), true));
    property->setPlaceholder(configuration.localizedStringValueNamed(placeholder, QString()));
    property->setAllowsNilValues(configuration.booleanValueNamed(allowsNilValues, false));
    return property;
}

QList<PZOptionGroup *> createOptionGroups(
    Generator &generator, const Configuration &configuration, QObject *parent)
{
    QList<PZOptionGroup *> groups;
    for (const Configuration &groupElement :
        configuration.configurationsNamed(QStringLiteral("option-group"))) {
        QList<PZOption> options;
        for (const Configuration &optionElement :
            groupElement.configurationsNamed(QStringLiteral("option"))) {
            PZOption option;
            option.setTitle(
                optionElement.localizedStringValueNamed(QStringLiteral("title"), QString()));
            const QIcon image = generator.imageValueNamed(optionElement, QStringLiteral("image"));
            if (!image.isNull())
                option.setImage(image);
            option.setHidden(optionElement.booleanValueNamed(QStringLiteral("hidden"), false));
            option.setEnabled(optionElement.booleanValueNamed(QStringLiteral("enabled"), true));
            option.setValue(
                QVariant::fromValue(optionElement.integerValueNamed(QStringLiteral("value"), 0)));
            options.append(option);
        }
        auto *group = new PZOptionGroup(parent);
        group->setOptions(options);
        group->setEnumeratedValuesKeyPath(
            groupElement.stringValueNamed(QStringLiteral("enumeratedValuesKeyPath"), QString()));
        group->setEnumeratedDisplayValuesKeyPath(groupElement.stringValueNamed(
            QStringLiteral("enumeratedDisplayValuesKeyPath"), QString()));
        groups.append(group);
    }
    return groups;
}

std::unique_ptr<PZInspectorProperty> createEnumerationProperty(
    Generator &generator, const Configuration &configuration)
{
    const QString style
        = configuration.stringValueNamed(QStringLiteral("style"), QStringLiteral("popup"));
    std::unique_ptr<PZInspectorEnumerationProperty> property;
    if (style == QLatin1String("popup"))
        property = create<PZInspectorTextEnumerationProperty>(generator);
    else if (style == QLatin1String("segmented"))
        property = create<PZInspectorImageEnumerationProperty>(generator);
    else
        configuration.fail(QStringLiteral("Unsupported style: %1").arg(style));
    generator.applyCommonAttributes(*property, configuration, [&] {
        if (configuration.hasValueNamed(QStringLiteral("bitMask")))
            property->setBitMask(
                configuration.unsignedIntegerValueNamed(QStringLiteral("bitMask"), 0));
    });
    property->setEnumeratedValuesKeyPath(
        configuration.stringValueNamed(QStringLiteral("enumeratedValuesKeyPath"), QString()));
    property->setEnumeratedDisplayValuesKeyPath(configuration.stringValueNamed(
        QStringLiteral("enumeratedDisplayValuesKeyPath"), QString()));
    property->setOptionGroups(createOptionGroups(generator, configuration, property.get()));
    return property;
}

std::unique_ptr<PZInspectorProperty> createColorProperty(
    Generator &generator, const Configuration &configuration)
{
    auto property = create<PZInspectorColorProperty>(generator);
    generator.applyCommonAttributes(*property, configuration);
    const QString listName
        = configuration.stringValueNamed(QStringLiteral("colorList"), QStringLiteral("System"));
    const PZColorList list = colorlists::colorListNamed(listName);
    if (list.name != listName || listName.isEmpty())
        configuration.fail(QStringLiteral("No color list found with name %1").arg(listName));
    property->setColorList(list);
    if (configuration.hasValueNamed(QStringLiteral("defaultColor")))
        property->setDefaultColor(QVariant::fromValue(
            configuration.colorForValueNamed(QStringLiteral("defaultColor"), {})));
    return property;
}

std::unique_ptr<PZInspectorProperty> createResourceProperty(
    Generator &generator, const Configuration &configuration)
{
    auto property = create<PZInspectorResourceProperty>(generator);
    generator.applyCommonAttributes(*property, configuration);
    property->setPlaceholder(
        configuration.localizedStringValueNamed(QStringLiteral("placeholder"), QString()));
    property->setResourcesKeyPath(
        configuration.stringValueNamed(QStringLiteral("resourcesKeyPath"), QString()));
    return property;
}

// The font editor sits with the text editors, which register its class.
std::unique_ptr<PZInspectorProperty> createFontProperty(
    Generator &generator, const Configuration &configuration)
{
    std::unique_ptr<PZInspectorProperty> property
        = createRegistered(generator, configuration, QStringLiteral("PZInspectorFontProperty"));
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

std::unique_ptr<PZInspectorProperty> createCustomProperty(
    Generator &generator, const Configuration &configuration)
{
    const QString className = configuration.stringValueNamed(
        QStringLiteral("class"), QStringLiteral("PZInspectorCustomProperty"));
    std::unique_ptr<PZInspectorProperty> property
        = createRegistered(generator, configuration, className);
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

} // namespace

void PZRegisterBuiltInPropertyTypes(PZPropertyTypeRegistry &registry)
{
    registry.registerType(QStringLiteral("boolean"), createBooleanProperty);
    registry.registerType(QStringLiteral("action"), createActionProperty);
    registry.registerType(QStringLiteral("number"), createNumberProperty);
    registry.registerType(QStringLiteral("string"), createStringProperty);
    registry.registerType(QStringLiteral("enumeration"), createEnumerationProperty);
    registry.registerType(QStringLiteral("color"), createColorProperty);
    registry.registerType(QStringLiteral("date"), createPlain<PZInspectorDateProperty>);
    registry.registerType(QStringLiteral("font"), createFontProperty);
    registry.registerType(QStringLiteral("resource"), createResourceProperty);
    registry.registerType(QStringLiteral("custom"), createCustomProperty);
}
