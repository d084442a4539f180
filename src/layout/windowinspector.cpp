/*
 * Describes the inspector of windows as constant rows wrapped in one table. Several rows edit the
 * same key: five checkboxes share styleMask and four pop-ups share collectionBehavior, so a key
 * alone does not identify a row, and its bits or bitMask tells which part it owns. A checkbox
 * names a single bit, whereas a pop-up's mask is the sum of its nonzero options: 1 + 2 = 3, 4 + 8
 * + 16 = 28, 32 + 64 = 96 and 128 + 256 = 384. These masks do not overlap, which is what lets the
 * pop-ups be changed independently.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of windows.
namespace {

using enum PZLayoutKind;

// Five checkboxes own one bit each of the style mask (title bar 1, close 2, minimize 4, resize 8,
// unified title and toolbar 4096), and four pop-ups one field each of the collection behaviour;
// each writes its own bits and keeps the others of every selected window. The zero value of
// each field stands alone in the first option group. The backing store's options are not in
// value order.
constexpr PZLayoutRow windowRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "title", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Title") } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), String, "frameAutosaveName",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave Name") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Controls"), Boolean, "styleMask",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Close"), { .bits = 2 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Controls"), Boolean, "styleMask",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Resize"), { .bits = 8 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Controls"), Boolean, "styleMask",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimize"), { .bits = 4 } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Appearance"), Boolean, "styleMask",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Title Bar"), { .bits = 1 } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Appearance"), Boolean, "hasShadow",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Shadow") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Appearance"), Boolean,
        "allowsToolTipsWhenApplicationIsInactive",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Always Display Tooltips") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Appearance"), Boolean, "styleMask",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Unified Title And Toolbar"), { .bits = 4096 } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Appearance"), Boolean, "showsToolbarButton",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Shows Toolbar Button") },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "releasedWhenClosed",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Release When Closed") },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "hidesOnDeactivate",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Hide On Deactivate") },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean,
        "autorecalculatesKeyViewLoop",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto Recalculates View Loop") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Spaces"), TextEnumeration,
        "collectionBehavior", nullptr,
        { .bitMask = 3,
            .optionGroups = {
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Inferred Behavior"), 0 } },
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Can Join All Spaces"), 1 },
                    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Move To Active Space"), 2 } },
            } } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Exposé"), TextEnumeration,
        "collectionBehavior", nullptr,
        { .bitMask = 28,
            .optionGroups = {
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Inferred Behavior"), 0 } },
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Managed Behavior"), 4 },
                    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Transient Behavior"), 8 },
                    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Stationary Behavior"), 16 } },
            } } },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cycling"), TextEnumeration,
        "collectionBehavior", nullptr,
        { .bitMask = 96,
            .optionGroups = {
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Inferred Behavior"), 0 } },
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Participates In Cycle"), 32 },
                    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Ignores Cycle"), 64 } },
            } } },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Full Screen"), TextEnumeration,
        "collectionBehavior", nullptr,
        { .bitMask = 384,
            .optionGroups = {
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Unsupported"), 0 } },
                { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Primary Window"), 128 },
                    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Auxiliary Window"), 256 } },
            } } },
    { "3.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Animation"), TextEnumeration,
        "animationBehavior", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Inferred Behavior"), 0 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "No Animation"), 2 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Document Window Style"), 3 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Inspector Panel Style"), 4 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Alert Style"), 5 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Authentication Panel Style"), 6 } },
          } } },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Memory"), Boolean, "oneShot",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "One Shot") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Memory"), TextEnumeration, "backingType",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Nonretained"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Retained"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Buffered"), 2 },
          } } } },
};

} // namespace

// Take a collectionBehavior of 133, which is 128 + 4 + 1. Choosing "Transient Behavior" clears the
// bits of mask 28, leaving 129, and adds 8, giving 137; "Inferred Behavior" in that pop-up would
// leave 129. In the same way, turning on "Resize" takes a styleMask of 7 to 15. A new option must
// fit inside its row's mask, and the mask must grow with it, or the option's bits fall outside the
// field. The animation and backing pop-ups have no mask: their numbers are whole values, and
// animationBehavior has no option for 1.
constexpr PZInspectorTable PZWindowInspectorTable { windowRows };
