#pragma once

#include <QtGlobal>

#include <memory>

class PZDeclarativeInspectorGenerator;
class PZInspectorConfiguration;
class PZInspectorProperty;

// Builds the property editors of types that the description reader does not know itself.
class PZDeclarativeInspectorGeneratorDelegate
{
public:
    virtual ~PZDeclarativeInspectorGeneratorDelegate() = default;

    // The editor for the "property" element, made for the generator's owner; none when the
    // delegate does not build that type. May fail through configuration.fail().
    virtual std::unique_ptr<PZInspectorProperty> declarativeInspectorGeneratorCreateProperty(
        PZDeclarativeInspectorGenerator &generator, const PZInspectorConfiguration &configuration)
    {
        Q_UNUSED(generator);
        Q_UNUSED(configuration);
        return nullptr;
    }
};
