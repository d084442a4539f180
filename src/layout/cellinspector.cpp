#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of any cell: line breaking, state, tag, directions and background style. A cell
// of a control that has an inspector of its own is edited through the control's category by the
// control's rows (see the Attributes pane's order); this one follows below them.
namespace {

using enum PZLayoutKind;

// The line-break modes are grouped as clipping, wrapping and truncating, so the menu does not
// follow their numbers; Natural writing direction (-1) stands apart from the two directions.
constexpr PZLayoutRow cellRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), TextEnumeration,
        "lineBreakMode", nullptr,
        { .optionGroups = {
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Clip"), 2 },
              },
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Character Wrap"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Word Wrap"), 0 },
              },
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Head"), 3 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Middle"), 5 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncate Tail"), 4 },
              },
          } } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), Boolean,
        "truncatesLastVisibleLine",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncates Last Visible Line") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "enabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Enabled") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "continuous",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Continuous") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "refusesFirstResponder",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Refuses First Responder") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tag"), Number, "tag", nullptr,
        { .increment = 1, .formatStyle = 0, .sliderType = 0 } },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Direction"), TextEnumeration,
        "baseWritingDirection", nullptr,
        { .optionGroups = {
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Natural"), -1 },
              },
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left To Right"), 0 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right To Left"), 1 },
              },
          } } },
    { "4.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), TextEnumeration,
        "userInterfaceLayoutDirection", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left To Right"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right To Left"), 1 },
          } } } },
    { "5.1", {}, TextEnumeration, "backgroundStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Light"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Dark"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Raised"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Lowered"), 3 },
          } } } },
};

} // namespace

constexpr PZInspectorTable PZCellInspectorTable { cellRows };
