/*
 * Maps class names to a meta-object and a factory in one process-wide table, whose constructor
 * enters the kit's own classes.
 */
#include "inspector/inspectorclassregistry.h"

#include "inspector/inspectorproperty.h"
#include "inspector/inspectorslice.h"

PZInspectorClassRegistry::PZInspectorClassRegistry()
{
    registerClass<PZInspectorSlice>(QStringLiteral("PZInspectorSlice"));
    registerClass<PZInspectorCustomProperty>(QStringLiteral("PZInspectorCustomProperty"));
}

PZInspectorClassRegistry &PZInspectorClassRegistry::shared()
{
    // Built on the first call, so registrations made from other static initialisers find it ready.
    static PZInspectorClassRegistry registry;
    return registry;
}

void PZInspectorClassRegistry::registerClass(
    const QString &name, const QMetaObject *metaObject, Factory factory)
{
    m_entries.insert(name, Entry { metaObject, std::move(factory) });
}

PZInspectorClassRegistry::Entry PZInspectorClassRegistry::entry(const QString &name) const
{
    return m_entries.value(name);
}
