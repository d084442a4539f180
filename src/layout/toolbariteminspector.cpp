/*
 * Describes the inspector of toolbar items as constant rows and wraps them in one table. Most rows
 * edit a key of the selected item; the image name row also takes a list of names through a key of
 * the owner, which ownerKey builds.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of toolbar items.
namespace {

using enum PZLayoutKind;
// The identifier row uses this to make its text field read-only.
constexpr auto No = PZLayoutFlag::No;
constexpr auto Yes = PZLayoutFlag::Yes;

// The image name comes from the inspected application's image resources; the identifier is
// shown, never written. Tag and priority keep the number editor's whole range.
constexpr PZLayoutRow toolbarItemRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Image Name"), Resource, "pzImageNamed",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Image Name"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Label"), String, "label", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Label") } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Palette Label"), String, "paletteLabel",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Palette Label") } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tag"), Number, "tag", nullptr,
        { .formatStyle = 0, .sliderType = 0 } },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Identifier"), String, "itemIdentifier",
        nullptr,
        { .editable = No,
            .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto-generated"),
            .allowsNilValues = Yes } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Priority"), Number, "visibilityPriority",
        nullptr, { .formatStyle = 0, .sliderType = 0 } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "autovalidates",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Autovalidates") },
};

} // namespace

// Options inside a row are designated initializers, which C++20 requires in the order of their
// declaration: editable, then placeholder, then allowsNilValues in the identifier row. A new
// option has to be put in its proper place among them.
constexpr PZInspectorTable PZToolbarItemInspectorTable { toolbarItemRows };
