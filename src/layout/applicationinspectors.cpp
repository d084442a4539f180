/*
 * Describes, as constant data, which editors the inspectors for four kinds of object show and
 * which key each one edits. A row gives a sliver number, the sliver's label, the kind of editor,
 * the key, an optional caption for a checkbox, and options that matter to that kind. Rows that
 * repeat a number belong to the same sliver. The texts are only marked for translation here, which
 * leaves them plain literals and lets the tables be constexpr; whoever displays them has to
 * translate them. The row arrays are private, and the tables at the end hand them out.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of the application object, menus, menu items and panels.
namespace {

using enum PZLayoutKind;

// The platform's activation policies.
constexpr PZLayoutRow applicationRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Activation"), TextEnumeration,
        "activationPolicy", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular Policy"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Accessory Policy"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Prohibited Policy"), 2 },
          } } } },
};

// The title field and the two flags share one sliver.
constexpr PZLayoutRow menuRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "title", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Title") } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), Boolean, "autoenablesItems",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto Enables Items") },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), Boolean, "showsStateColumn",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Shows State Column") },
};

// The states are the platform's, so "Mixed" is -1. The tag may go below zero, the indentation
// may not. The image keys name images of the inspected application's resources.
constexpr PZLayoutRow menuItemRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "title", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Title") } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Key Equivalent"), Boolean, "alternate",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Alternate") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), TextEnumeration, "state", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "On"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Off"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Mixed"), -1 },
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tag"), Number, "tag", nullptr,
        { .formatStyle = 0, .sliderType = 0 } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Indentation"), Number, "indentationLevel",
        nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Indentation"), Boolean, "enabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Enabled") },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Indentation"), Boolean, "hidden",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Hidden") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"), Resource, "pzImageNamed", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "On Image"), Resource, "pzOnStateImageNamed",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "On State Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Off Image"), Resource, "pzOffStateImageNamed",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Off State Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Mix Image"), Resource,
        "pzMixedStateImageNamed", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Mixed State Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
};

// "Non Activating" is the non-activating-panel bit of the style mask; the Window inspector's
// checkboxes own other bits of the same mask. No style has the value 0.
constexpr PZLayoutRow panelRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "pzPanelStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular Panel"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Utility Panel"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "HUD Panel"), 3 },
          } } } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), Boolean, "styleMask",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Non Activating"), { .bits = 128 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), Boolean, "pzDocumentModalStyle",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Document Modal") },
};

} // namespace

// A single pop-up with three choices. Each option pairs a label with the value stored under
// activationPolicy, so "Accessory Policy" stands for 1. Reordering the options changes the menu,
// while changing a number changes what is stored.
constexpr PZInspectorTable PZApplicationInspectorTable { applicationRows };
// All three rows repeat the number 1.1 and the label "Title", since they sit in one sliver. The
// label therefore cannot tell the two checkboxes apart, and each brings its own caption. The text
// field has none and uses a placeholder instead.
constexpr PZInspectorTable PZMenuInspectorTable { menuRows };
// An option's value is not its position: in the state list "Off" comes second with 0 and "Mixed"
// third with -1. The four image rows draw on the same owner list, imageResources, and differ in
// the key they edit, so a renamed list has to be changed in all four. Their placeholders spell out
// the state that the short labels abbreviate.
constexpr PZInspectorTable PZMenuItemInspectorTable { menuItemRows };
// Three rows in one sliver edit three different keys. The style values start at 1, one above their
// position in the list. The number 128 is the single bit 1 << 7: a mask of 129 has it set beside
// bit 1, and a mask of 1 has it clear. The modal checkbox has a key of its own and needs no bit.
constexpr PZInspectorTable PZPanelInspectorTable { panelRows };
