#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors of progress indicators, segmented controls, split views and table
// columns.
namespace {

using enum PZLayoutKind;
constexpr auto Yes = PZLayoutFlag::Yes;

constexpr PZLayoutRow progressIndicatorSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Size"), TextEnumeration, "controlSize",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small"), 1 },
          } } } },
};

// One segment at a time: the pop-up makes a segment current, and the width row edits that
// segment's width, nil while the segment sizes itself.
constexpr PZLayoutRow segmentedControlSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Segment"), TextEnumeration,
        "pzCurrentInspectedSegment", nullptr,
        { .enumeratedValuesKeyPath = "pzInspectedSegments",
            .enumeratedDisplayValuesKeyPath = "pzInspectedSegmentTitles" } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "pzWidthForInspectedSegment",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto"),
            .minimum = 0.0,
            .nonNilValueKeyPath = "pzAutosizeValueForInspectedSegment",
            .nonNilValueTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Fixed"),
            .nilValueControlIsOffWhenNil = Yes,
            .formatStyle = 0,
            .sliderType = 0 } },
};

// One row per pane, made by the editor once the panes are known.
constexpr PZLayoutRow splitViewSizeRows[] = {
    { "1.1", { nullptr, true }, PrioritiesList, "pzHoldingPriorities",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Holding Priorities"),
        { .propertyTitles = QT_TRANSLATE_NOOP("PZInspectorFactory", "Pane %li"),
            .minimum = 1,
            .maximum = 490 } },
};

// A column's width; its bounds are the header's, shared by every column, and only shown: a
// maximum of none as such.
constexpr PZLayoutRow tableColumnSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "width",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "minWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "maxWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"),
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "None"),
            .minimum = 0,
            .formatStyle = 0,
            .sliderType = 0 } },
};

} // namespace

constexpr PZInspectorTable PZProgressIndicatorSizeInspectorTable { progressIndicatorSizeRows };
constexpr PZInspectorTable PZSegmentedControlSizeInspectorTable { segmentedControlSizeRows };
constexpr PZInspectorTable PZSplitViewSizeInspectorTable { splitViewSizeRows };
constexpr PZInspectorTable PZTableColumnSizeInspectorTable { tableColumnSizeRows };
