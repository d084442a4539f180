/*
 * Lays out the forms for four controls as constant rows, each naming a property by key and the
 * editor that changes it. Most of the rows stand on their own, but the segment rows depend on a
 * choice made first: the pop-up at 2.1 sets the current segment, and the keys ending in
 * ForInspectedSegment then refer to that one. Pop-ups store the number written beside an option,
 * not its place in the list, so options can be reordered freely while their numbers must stay.
 * Each array is private and is published by the table of its control at the end.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of segmented controls, sliders, split views and steppers.
namespace {

using enum PZLayoutKind;

// The second section edits one segment at a time: the Segment pop-up lists the segments the
// target reports and makes one current, and the rows below edit that segment's attributes.
constexpr PZLayoutRow segmentedControlRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "segmentStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Capsule"), 5 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Round Rect"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Rounded"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Textured Rounded"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Textured Square"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small Square"), 6 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Mode"), TextEnumeration, "pzTrackingMode",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Select One"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Select Any"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Select None"), 2 },
          } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Segments"), Number, "segmentCount", nullptr,
        { .minimum = 1, .maximum = 2049, .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Segment"), TextEnumeration,
        "pzCurrentInspectedSegment", nullptr,
        { .enumeratedValuesKeyPath = "pzInspectedSegments",
            .enumeratedDisplayValuesKeyPath = "pzInspectedSegmentTitles" } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Label"), String,
        "pzLabelForInspectedSegment" },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"), Resource,
        "pzImageNamedForInspectedSegment", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Scaling"), TextEnumeration,
        "pzImageScalingForInspectedSegment", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Proportionally Down"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Proportionally Up or Down"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Axes Independently"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 2 },
          } } } },
    { "2.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tag"), Number, "pzTagForInspectedSegment",
        nullptr, { .formatStyle = 0, .sliderType = 0 } },
    { "2.6", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean,
        "pzIsEnabledForInspectedSegment", QT_TRANSLATE_NOOP("PZInspectorFactory", "Enabled") },
    { "2.6", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean,
        "pzIsSelectedForInspectedSegment", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selected") },
    { "2.7", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tool Tip"), String,
        "pzToolTipForInspectedSegment", nullptr, { .allowsNilValues = PZLayoutFlag::Yes } },
    { "2.8", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font" },
};

// The style pop-up asks the owner to bring the edited sliders to a legal size.
constexpr PZLayoutRow sliderRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "pzSliderType",
        nullptr,
        { .actionSelector = "constrainBoundsOfSelectionToNearestLegalSize",
            .optionGroups = { {
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Circular"), 1 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Linear"), 0 },
            } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tick Marks"), TextEnumeration,
        "tickMarkPosition", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Above"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Below"), 0 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tick Marks"), Number, "numberOfTickMarks",
        nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tick Marks"), Boolean,
        "allowsTickMarkValuesOnly",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Only stop on tick marks") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "minValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"), { .formatStyle = 1, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "maxValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"), { .formatStyle = 1, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "doubleValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Current"), { .formatStyle = 1, .sliderType = 0 } },
};

// The divider styles are numbered from 1, so an option's number is one more than its index in the
// list. Arrange presents a yes-or-no property as two named choices: as with the platform's split
// view, "vertical" speaks of the dividers, not of the way the panes are stacked. Upright dividers
// put panes side by side, hence 1 for "Left to right" and 0 for "Top to bottom".
constexpr PZLayoutRow splitViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), String, "autosaveName", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave Name") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "dividerStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Thick divider"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Thin divider"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Pane splitter"), 3 },
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Arrange"), TextEnumeration, "pzVertical",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left to right"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top to bottom"), 0 },
          } } } },
};

// Value Wraps decides what happens at the ends of the range: with a minimum of 0, a maximum of 59
// and an increment of 1, a step up from 59 goes to 0 when it is on and stays at 59 when it is off.
// Auto Repeats lets a held button go on stepping. The four numbers are independent keys without
// limits, so the form does not check that the minimum is below the maximum or that the current
// value lies between them.
constexpr PZLayoutRow stepperRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "valueWraps",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Value Wraps") },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "autorepeat",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto Repeats") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "minValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"), { .formatStyle = 1, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "maxValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"), { .formatStyle = 1, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "increment",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Increment"),
        { .formatStyle = 1, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "doubleValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Current"), { .formatStyle = 1, .sliderType = 0 } },
};

} // namespace

// The Segment pop-up has no fixed options; it takes its numbers from pzInspectedSegments and its
// texts from pzInspectedSegmentTitles, so the two lists must agree in length and order. Picking
// the second title stores the second number in pzCurrentInspectedSegment, and rows 2.2 to 2.7 then
// refer to that segment. The font at 2.8 has the plain key "font", without the per-segment ending.
// The segment count is held between 1 and 2049, so the form can't ask for a control without
// segments. Scaling lists 0, 3, 1, 2, which shows why the position of an option can't stand in for
// its number.
constexpr PZInspectorTable PZSegmentedControlInspectorTable { segmentedControlRows };
// Circular and linear sliders have different legal sizes, so a change of pzSliderType can leave
// the old bounds unsuitable; that is why this pop-up carries an action as well as a key. The
// selector is text and has to match the owner's method exactly. Tick positions 1 and 0 mean above
// and below on a horizontal slider, and the platform uses the same numbers for left and right on a
// vertical one. With a range of 0 to 100 and 5 tick marks, stopping only on marks allows 0, 25,
// 50, 75 and 100.
constexpr PZInspectorTable PZSliderInspectorTable { sliderRows };
// No section here has a condition, so the rows are the table's whole content.
constexpr PZInspectorTable PZSplitViewInspectorTable { splitViewRows };
// The labels in the rows are source texts: QT_TRANSLATE_NOOP marks them for translation but leaves
// them unchanged, and a later lookup must use the same "PZInspectorFactory" context to find the
// translation.
constexpr PZInspectorTable PZStepperInspectorTable { stepperRows };
