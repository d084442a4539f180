#include "app/descriptioneditors.h"

#include "editors/editorregistrations.h"
#include "inspector/descriptionsettings.h"
#include "inspector/editorregistry.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorproperty.h"

#include <QCoreApplication>

#include <limits>

using namespace Qt::StringLiterals;

namespace PZDescriptionEditors {
namespace {

// The types in the order they are compared.
struct EditorType
{
    QLatin1StringView type;
    QLatin1StringView className;
};

constexpr EditorType editorTypes[] = {
    { "frame"_L1, "PZInspectorBoundsProperty"_L1 },
    { "size"_L1, "PZInspectorSizeProperty"_L1 },
    { "autoresizing"_L1, "PZInspectorAutoresizingProperty"_L1 },
    { "array"_L1, "PZInspectorArrayProperty"_L1 },
    { "priorities-list"_L1, "PZInspectorPrioritiesListProperty"_L1 },
    { "basic-pre-ten-four-date-format"_L1, "PZInspectorBasicPreTenFourDateFormatProperty"_L1 },
    { "advanced-pre-ten-four-date-format"_L1,
        "PZInspectorAdvancedPreTenFourDateFormatProperty"_L1 },
    { "pre-ten-four-date-format-sample"_L1, "PZInspectorDateFormatSampleProperty"_L1 },
    { "basic-ten-four-date-format"_L1, "PZInspectorBasicTenFourDateFormatProperty"_L1 },
    { "advanced-ten-four-date-format"_L1, "PZInspectorAdvancedTenFourDateFormatProperty"_L1 },
    { "date-format-sample"_L1, "PZInspectorDateFormatSampleProperty"_L1 },
};

// The format style of the frame and size editors, from its text in any case.
void appendFormatStyle(
    PZDescriptionSettings &settings, const PZInspectorConfiguration &configuration)
{
    const QString style = configuration.stringValueNamed(u"formatStyle"_s, u"integer"_s).toLower();
    PZInspectorNumberProperty::FormatStyle value = PZInspectorNumberProperty::FormatStyleInteger;
    if (style == "decimal"_L1)
        value = PZInspectorNumberProperty::FormatStyleDecimal;
    else if (style != "integer"_L1)
        configuration.fail(u"Unsupported format style: %1"_s.arg(style));
    settings.append(PZSetting::formatStyle, QVariant::fromValue(value));
}

void appendTypeSettings(const QString &type, PZDescriptionSettings &settings,
    const PZInspectorConfiguration &configuration)
{
    if (type == "frame"_L1) {
        appendFormatStyle(settings, configuration);
        settings.text(PZSetting::formatUnit, QString())
            .flag(PZSetting::flipped, true)
            .text(PZSetting::flippedKeyPath, QString());
    } else if (type == "size"_L1) {
        settings.flag(PZSetting::nilValueControlIsOffWhenNil, true)
            .text(PZSetting::nonNilValueKeyPath, QString());
        appendFormatStyle(settings, configuration);
        settings.text(PZSetting::formatUnit, QString());
    } else if (type == "autoresizing"_L1) {
        settings.flag(PZSetting::flipped, true).text(PZSetting::flippedKeyPath, QString());
    } else if (type == "pre-ten-four-date-format-sample"_L1) {
        // The sample of a pre-10.4 format shows it as that behaviour reads it.
        settings.append(PZSetting::preTenFourFormat, true);
    } else if (type == "array"_L1) {
        settings.localizedText(
            PZSetting::defaultValue, QCoreApplication::translate("PZDescriptionEditors", "Item"));
    } else if (type == "priorities-list"_L1) {
        settings
            .localizedText(PZSetting::propertyTitles,
                QCoreApplication::translate("PZDescriptionEditors", "Item %li"))
            .number(PZSetting::minimum, 0)
            .text(PZSetting::minimumKeyPath, QString())
            .number(PZSetting::maximum, double(std::numeric_limits<float>::max()))
            .text(PZSetting::maximumKeyPath, QString())
            .number(PZSetting::increment, 1)
            .text(PZSetting::incrementKeyPath, QString());
    }
}

} // namespace

QString editorClassName(const QString &type)
{
    for (const EditorType &entry : editorTypes)
        if (type == entry.type)
            return entry.className;
    return {};
}

std::unique_ptr<PZInspectorProperty> createProperty(
    QObject *owner, const PZInspectorConfiguration &configuration)
{
    const QString type = configuration.stringValueNamed(u"type"_s, QString());
    if (type.isEmpty())
        configuration.fail(u"Property type not given"_s);
    const QString className = editorClassName(type);
    if (className.isEmpty())
        return nullptr;

    PZRegisterEditors();
    platform::Error error;
    std::unique_ptr<PZInspectorNode> node = PZEditorRegistry::shared().create(
        className, owner, editorSettings(type, configuration), &error);
    if (!node)
        configuration.fail(error.localizedDescription());
    return std::unique_ptr<PZInspectorProperty>(static_cast<PZInspectorProperty *>(node.release()));
}

PZEditorSettings editorSettings(const QString &type, const PZInspectorConfiguration &configuration)
{
    PZDescriptionSettings settings(configuration);
    settings.localizedText(PZSetting::title, QString())
        .text(PZSetting::titleKeyPath, QString())
        .text(PZSetting::keyPath, QString())
        .transformer(PZSetting::valueTransformer)
        .flag(PZSetting::enabled, true)
        .text(PZSetting::enabledKeyPath, QString())
        .transformer(PZSetting::enabledValueTransformer)
        .selector(PZSetting::actionSelector, QString())
        .localizedText(PZSetting::actionName, QString());
    appendTypeSettings(type, settings, configuration);
    return settings.settings();
}

} // namespace PZDescriptionEditors
