#include "layout/layouttables.h"

#include <QtGlobal>

// The Identity pane: who the inspected components are, and the identifier of views.
namespace {

using enum PZLayoutKind;
constexpr auto No = PZLayoutFlag::No;
constexpr auto Yes = PZLayoutFlag::Yes;

// Read-only declared properties of the component, through the controller of all inspected
// components.
constexpr PZLayoutRow classAndTypeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Instance"), String, "instance", nullptr,
        { .editable = No,
            .valueTransformer = "PZPointerToStringTransformerName",
            .allowsNilValues = Yes } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Class"), String, "className", nullptr,
        { .editable = No } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Superclasses"), String, "superclassNames",
        nullptr, { .editable = No } },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Bundle"), String, "bundlePath", nullptr,
        { .editable = No } },
};

// The identifier of views, through the NSView controller. Emptying the field writes the empty
// text, not nil.
constexpr PZLayoutRow identityRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Identifier"), String, "identifier", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "No identifier") } },
};

} // namespace

constexpr PZInspectorTable PZClassAndTypeInspectorTable { classAndTypeRows };
constexpr PZInspectorTable PZIdentityInspectorTable { identityRows };

constexpr PZPaneEntry PZIdentityPaneEntries[PZIdentityPaneEntryCount] = {
    { 3, QT_TRANSLATE_NOOP("PZInspectorFactory", "Class and Type"),
        ownerKey("componentsController"), ownerKey("componentsController"),
        &PZClassAndTypeInspectorTable },
    { 4, QT_TRANSLATE_NOOP("PZInspectorFactory", "Identity"), "NSView", "NSView",
        &PZIdentityInspectorTable },
};
