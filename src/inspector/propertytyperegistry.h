#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class PZDeclarativeInspectorGenerator;
class PZInspectorConfiguration;
class PZInspectorProperty;

// The property editors that inspector descriptions build, by the "type" of their "property"
// element. Each builder makes its editor for the generator's owner and applies the element's
// attributes in the description's order (PZDeclarativeInspectorGenerator::applyCommonAttributes
// does the shared ones); faults in the element go through PZInspectorConfiguration::fail.
// The kit's editors are registered on the first use.
class PZPropertyTypeRegistry
{
public:
    using Builder = std::function<std::unique_ptr<PZInspectorProperty>(
        PZDeclarativeInspectorGenerator &generator, const PZInspectorConfiguration &configuration)>;

    static PZPropertyTypeRegistry &shared();

    // A type that is taken gets the new builder.
    void registerType(const QString &type, Builder builder);
    // The builder of the type; an empty one when the type is not registered.
    Builder builder(const QString &type) const;
    bool hasType(const QString &type) const { return m_builders.contains(type); }

private:
    PZPropertyTypeRegistry();

    QHash<QString, Builder> m_builders;
};

// The kit's own types; defined beside their builders.
void PZRegisterBuiltInPropertyTypes(PZPropertyTypeRegistry &registry);
