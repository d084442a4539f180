#include "inspector/inspectorclassregistry.h"

#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorslice.h"

PZInspectorClassRegistry::PZInspectorClassRegistry()
{
    registerClass<PZInspectorSlice>(QStringLiteral("PZInspectorSlice"));
    registerClass<PZInspectorCustomProperty>(QStringLiteral("PZInspectorCustomProperty"));
    registerClass<PZInspectorFontProperty>(QStringLiteral("PZInspectorFontProperty"));
    registerClass<PZInspectorAttributedStringProperty>(
        QStringLiteral("PZInspectorAttributedStringProperty"));
}

PZInspectorClassRegistry &PZInspectorClassRegistry::shared()
{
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
