/*
 * Maps type names to editor builders in one shared table; the constructor enters the built-in
 * types first, so a later registerType() can replace one.
 */
#include "inspector/propertytyperegistry.h"

PZPropertyTypeRegistry::PZPropertyTypeRegistry()
{
    PZRegisterBuiltInPropertyTypes(*this);
}

PZPropertyTypeRegistry &PZPropertyTypeRegistry::shared()
{
    static PZPropertyTypeRegistry registry;
    return registry;
}

void PZPropertyTypeRegistry::registerType(const QString &type, Builder builder)
{
    m_builders.insert(type, std::move(builder));
}

PZPropertyTypeRegistry::Builder PZPropertyTypeRegistry::builder(const QString &type) const
{
    return m_builders.value(type);
}
