#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/inspectorproperty.h"
#include "inspector/propertytyperegistry.h"

namespace {

std::unique_ptr<PZInspectorProperty> createCustomProperty(
    PZDeclarativeInspectorGenerator &generator, const PZInspectorConfiguration &configuration)
{
    const QString className = configuration.stringValueNamed(
        QStringLiteral("class"), QStringLiteral("PZInspectorCustomProperty"));
    std::unique_ptr<PZInspectorProperty> property(static_cast<PZInspectorProperty *>(
        generator
            .createInstanceOfClass(configuration, className, PZInspectorProperty::staticMetaObject)
            .release()));
    generator.applyCommonAttributes(*property, configuration);
    return property;
}

} // namespace

void PZRegisterBuiltInPropertyTypes(PZPropertyTypeRegistry &registry)
{
    registry.registerType(QStringLiteral("custom"), createCustomProperty);
}
