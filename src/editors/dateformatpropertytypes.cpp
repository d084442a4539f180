#include "editors/dateformatpropertytypes.h"

#include "editors/inspectoradvancedpretenfourdateformatproperty.h"
#include "editors/inspectoradvancedtenfourdateformatproperty.h"
#include "editors/inspectorbasicpretenfourdateformatproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/propertytyperegistry.h"

namespace {

using Configuration = PZInspectorConfiguration;
using Generator = PZDeclarativeInspectorGenerator;

template <typename Property>
std::unique_ptr<PZInspectorProperty> createEditor(
    Generator &generator, const Configuration &configuration)
{
    auto property = std::make_unique<Property>(generator.owner());
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

// A sample of percent formats must know its behaviour before its view is built.
template <bool preTenFour>
std::unique_ptr<PZInspectorProperty> createSample(
    Generator &generator, const Configuration &configuration)
{
    auto property = std::make_unique<PZInspectorDateFormatSampleProperty>(generator.owner());
    property->setPreTenFourFormat(preTenFour);
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

} // namespace

void PZRegisterDateFormatPropertyTypes(PZPropertyTypeRegistry &registry)
{
    registry.registerType(QStringLiteral("basic-ten-four-date-format"),
        createEditor<PZInspectorBasicTenFourDateFormatProperty>);
    registry.registerType(QStringLiteral("basic-pre-ten-four-date-format"),
        createEditor<PZInspectorBasicPreTenFourDateFormatProperty>);
    registry.registerType(QStringLiteral("advanced-ten-four-date-format"),
        createEditor<PZInspectorAdvancedTenFourDateFormatProperty>);
    registry.registerType(QStringLiteral("advanced-pre-ten-four-date-format"),
        createEditor<PZInspectorAdvancedPreTenFourDateFormatProperty>);
    registry.registerType(QStringLiteral("date-format-sample"), createSample<false>);
    registry.registerType(QStringLiteral("pre-ten-four-date-format-sample"), createSample<true>);
}
