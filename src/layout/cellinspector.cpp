#include "layout/controlstaterows.h"
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of any cell: line breaking, state, tag, directions and background style. A cell
// of a control that has an inspector of its own is edited through the control's category by the
// control's rows (see the Attributes pane's order); this one follows below them.
namespace {

using enum PZLayoutKind;

constexpr std::array<PZLayoutRow, 1> lineBreakRows = { {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Break"), TextEnumeration,
        "lineBreakMode", nullptr, { .optionGroups = PZLineBreakModeOptions } },
} };

constexpr std::array<PZLayoutRow, 3> directionAndBackgroundRows = { {
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Direction"), TextEnumeration,
        "baseWritingDirection", nullptr, { .optionGroups = PZWritingDirectionOptions } },
    { "4.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), TextEnumeration,
        "userInterfaceLayoutDirection", nullptr, { .optionGroups = PZLayoutDirectionOptions } },
    { "5.1", {}, TextEnumeration, "backgroundStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Light"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Dark"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Raised"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Lowered"), 3 },
          } } } },
} };

constexpr auto cellRows = PZJoinedRows(lineBreakRows,
    PZLineBreakStateAndTagRows("truncatesLastVisibleLine"), directionAndBackgroundRows);

} // namespace

constexpr PZInspectorTable PZCellInspectorTable { cellRows };
