/*
 * Fills the shared editor registry with the classes that can be made by name. The work is done in
 * the initialiser of a local static, so the first call registers everything and later calls do
 * nothing more. Two type lists go through one variadic helper, first the general nodes and value
 * editors, then the editors for particular kinds of property. A new class has to be added to one
 * of the lists and its header included above.
 */
#include "editors/editorregistrations.h"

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
#include "inspector/inspector.h"
#include "inspector/inspectoractionproperty.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectorimageenumerationproperty.h"
#include "inspector/inspectormenuactionproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/tabbedinspector.h"

namespace {

// The fold over the comma operator makes one registerClass call for each type, from left to right.
// With the types A and B it expands to registerClass<A>() followed by registerClass<B>().
template <typename... Nodes> void registerEditors(PZEditorRegistry &registry)
{
    (registry.registerClass<Nodes>(), ...);
}

} // namespace

void PZRegisterEditors()
{
    // C++ runs this initialiser once, even if several threads arrive together, and the others wait
    // until it is done. It runs when the function is first called and not at program start, so
    // callers must make that call before they look up a class.
    static const bool registered = [] {
        // The kit's nodes and value editors (src/inspector).
        registerEditors<PZTabbedInspector, PZInspectorPlane, PZInspector, PZInspectorSlice,
            PZInspectorSection, PZInspectorChooser, PZInspectorChooserChoice, PZInspectorSliver,
            PZInspectorCustomProperty, PZInspectorActionProperty,
            PZInspectorAttributedStringProperty, PZInspectorBooleanProperty,
            PZInspectorColorProperty, PZInspectorDateProperty, PZInspectorFontProperty,
            PZInspectorImageEnumerationProperty, PZInspectorMenuActionProperty,
            PZInspectorNumberProperty, PZInspectorResourceProperty, PZInspectorStringProperty,
            PZInspectorTextEnumerationProperty>(PZEditorRegistry::shared());
        // The property editors of particular kinds (src/editors).
        registerEditors<PZInspectorAdvancedTenFourDateFormatProperty,
            PZInspectorAdvancedPreTenFourDateFormatProperty,
            PZInspectorBasicTenFourDateFormatProperty, PZInspectorBasicPreTenFourDateFormatProperty,
            PZInspectorDateFormatSampleProperty, PZInspectorArrayProperty,
            PZInspectorAutoresizingProperty, PZInspectorBoundsProperty,
            PZInspectorPrioritiesListProperty, PZInspectorSizeProperty>(PZEditorRegistry::shared());
        // The value carries no meaning; the static just needs something to be initialised with.
        return true;
    }();
    // The variable is never read, and this keeps compilers from warning about it.
    Q_UNUSED(registered);
}
