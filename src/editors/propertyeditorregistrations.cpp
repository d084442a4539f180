/*
 * Hands a fixed list of editor classes to the shared editor registry. The work sits in the
 * initializer of a function-local static, so the first call does it and later calls pass over it.
 */
#include "editors/propertyeditorregistrations.h"

#include "editors/inspectoradvancedpretenfourdateformatproperty.h"
#include "editors/inspectoradvancedtenfourdateformatproperty.h"
#include "editors/inspectorarrayproperty.h"
#include "editors/inspectorautoresizingproperty.h"
#include "editors/inspectorbasicpretenfourdateformatproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectorboundsproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "editors/inspectorprioritieslistproperty.h"
#include "editors/inspectorsizeproperty.h"
#include "inspector/editorregistry.h"

namespace {

// The fold registers the classes one after another in the order written, so a further editor needs
// only its include and its name in the list below.
template <typename... Editors> void registerEditors(PZEditorRegistry &registry)
{
    (registry.registerClass<Editors>(), ...);
}

} // namespace

void PZRegisterPropertyEditors()
{
    // C++ runs this initializer once, even if several threads arrive together; the others wait
    // until it has finished.
    static const bool registered = [] {
        registerEditors<PZInspectorAdvancedTenFourDateFormatProperty,
            PZInspectorAdvancedPreTenFourDateFormatProperty,
            PZInspectorBasicTenFourDateFormatProperty, PZInspectorBasicPreTenFourDateFormatProperty,
            PZInspectorDateFormatSampleProperty, PZInspectorArrayProperty,
            PZInspectorAutoresizingProperty, PZInspectorBoundsProperty,
            PZInspectorPrioritiesListProperty, PZInspectorSizeProperty>(PZEditorRegistry::shared());
        return true;
    }();
    // The variable exists only for its initializer, so it is marked to keep compilers from
    // warning.
    Q_UNUSED(registered);
}
