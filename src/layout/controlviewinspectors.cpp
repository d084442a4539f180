#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of every control and every view, shown below the inspectors of the particular
// kind. The control's line break and layout direction are keys that the companion adds to
// controls, distinct from the cell's own keys of those names.
namespace {

using enum PZLayoutKind;

// Line break modes and directions in their own order, each option with the toolkit's value.
// Expansion tool tips exist only on toolkits that have them.
constexpr PZLayoutRow controlRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), TextEnumeration,
        "pzLineBreakMode", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Clip"), 2 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Character Wrap"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Word Wrap"), 0 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Head"), 3 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Middle"), 5 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Tail"), 4 } },
          } } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), Boolean,
        "pzTruncatesLastVisibleLine",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncates Last Visible Line") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "enabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Enabled") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "continuous",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Continuous") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "refusesFirstResponder",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Refuses First Responder") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tag"), Number, "tag", nullptr,
        { .increment = 1, .formatStyle = 0, .sliderType = 0 } },
    { "3.2", { nullptr, false, ownerKey("availableForMacOSX1080AndLater") }, Boolean,
        "allowsExpansionToolTips",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows Expansion Tooltips") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Direction"), TextEnumeration,
        "baseWritingDirection", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Natural"), -1 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left To Right"), 0 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right To Left"), 1 } },
          } } },
    { "4.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), TextEnumeration,
        "pzUserInterfaceLayoutDirection", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left To Right"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right To Left"), 1 },
          } } } },
};

// The constraints checkbox stands under the autoresizing one, without a label of its own. Alpha
// steps by a tenth between 0 and 1.
constexpr PZLayoutRow viewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Focus Ring"), TextEnumeration,
        "focusRingType", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default"), 0 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Exterior"), 2 } },
          } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Drawing"), Boolean, "hidden",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Hidden") },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Drawing"), Boolean, "canDrawConcurrently",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Can Draw Concurrently") },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoresizing"), Boolean,
        "autoresizesSubviews", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoresizes Subviews") },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", ""), Boolean,
        "translatesAutoresizingMaskIntoConstraints",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Translates Mask Into Constraints") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alpha"), Number, "alphaValue", nullptr,
        { .minimum = 0.0, .maximum = 1.0, .increment = 0.1, .formatStyle = 1, .sliderType = 0 } },
};

} // namespace

constexpr PZInspectorTable PZControlInspectorTable { controlRows };
constexpr PZInspectorTable PZViewInspectorTable { viewRows };
