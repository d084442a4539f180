/*
 * Lays out, as constant data, five inspectors that the layout builder turns into nodes. Each row
 * names one editor: its place, the title of its sliver, the kind of editor, the key it edits, an
 * optional title of its own and extra settings. The place 3.2 means section 3, item 2; rows with
 * the same place and the same sliver title share one sliver, in table order. Places must not skip
 * a number, because the builder asserts each new section or item to be the next one. A plain key
 * is read from the selection of the pane entry's controller.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of image views, level indicators, matrices, outline views and path controls.
namespace {

using enum PZLayoutKind;

// The alignment menu has one group per row of the image, each ordered left, centre, right.
constexpr PZLayoutRow imageViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"), Resource, "pzImageNamed", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "animates",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Animates") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "editable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Editable") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Scaling"), TextEnumeration, "imageScaling",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Proportionally Down"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Proportionally Up or Down"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Axes Independently"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 2 },
          } } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border"), TextEnumeration,
        "imageFrameStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bezel"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Button"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Groove"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Photo"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
          } } } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alignment"), TextEnumeration,
        "imageAlignment", nullptr,
        { .optionGroups = {
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top / Left"), 2 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top / Center"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top / Right"), 3 },
              },
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Middle / Left"), 4 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Middle / Center"), 0 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Middle / Right"), 8 },
              },
              {
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom / Left"), 6 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom / Center"), 5 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom / Right"), 7 },
              },
          } } },
};

// The five values have no limits of their own; the tick-mark counts stop at 0.
constexpr PZLayoutRow levelIndicatorRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration,
        "pzLevelIndicatorStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Continuous"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Discrete"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Rating"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Relevancy"), 0 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "pzEditable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Editable") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tick Marks"), TextEnumeration,
        "tickMarkPosition", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Above"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Below"), 0 },
          } } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tick Marks"), Number,
        "numberOfMajorTickMarks", QT_TRANSLATE_NOOP("PZInspectorFactory", "Major"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tick Marks"), Number, "numberOfTickMarks",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minor"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "minValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"), { .formatStyle = 0, .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "maxValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"), { .formatStyle = 0, .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "warningValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Warning"), { .formatStyle = 0, .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "criticalValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Critical"),
        { .formatStyle = 0, .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "doubleValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Current"), { .formatStyle = 0, .sliderType = 0 } },
};

// Three sections with four slivers between them. The two cell counts share place 1.1, so they
// stand in one sliver titled Cells, Rows first, and 2.2 holds both selection switches in the same
// way. The options of Mode follow the alphabet of their English titles and not their values, so
// the number beside each title has to move with it. A minimum of 0 is a set value and reaches the
// editor, unlike a setting left out, which the builder passes over.
constexpr PZLayoutRow matrixRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cells"), Number, "pzNumberOfRows",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Rows"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cells"), Number, "pzNumberOfColumns",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Mode"), TextEnumeration, "mode", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Highlight"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "List"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Radio"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Tracking"), 3 },
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "allowsEmptySelection",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Empty") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "selectionByRect",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Rectangular") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Color, "backgroundColor", nullptr,
        { .defaultColor = "NSNamedColorSpace System controlColor" } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "drawsBackground",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Draws Background") },
};

// The outline column's choices are the view's own columns, as the target reports them.
constexpr PZLayoutRow outlineViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Outline Column"), TextEnumeration,
        "pzOutlineTableColumnIndex", nullptr,
        { .enumeratedValuesKeyPath = "pzTableColumnIndexes",
            .enumeratedDisplayValuesKeyPath = "pzTableColumnTitles" } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Outline Column"), Boolean,
        "autoresizesOutlineColumn",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoresizes Outline Column") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Indentation"), Number, "indentationPerLevel",
        nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Indentation"), Boolean,
        "indentationMarkerFollowsCell",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Indentation Follows Cells") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), Boolean, "autosaveExpandedItems",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave Expanded Items") },
};

// The allowed types can be edited only while the target says the control restricts them.
constexpr PZLayoutRow pathControlRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Path"), String, "pzPath", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Path") } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Placeholder"), String, "pzPlaceholderString",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Placeholder String") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "pathStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Standard"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Navigation Bar"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Pop Up"), 2 },
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Color, "backgroundColor" },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "pzEditable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Editable") },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font" },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Legal Types"), TextEnumeration,
        "pzAllowsAllTypes", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Allow All"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Restrict to Specified"), 0 },
          } } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Legal Types"), Array, "pzAllowedTypes",
        nullptr, { .enabledKeyPath = "pzAllowsSpecificTypes", .defaultValue = "Type" } },
};

} // namespace

// The builder makes three sections from these rows, with one, two and two slivers; the Behavior
// sliver at 2.1 takes two editors. In the Alignment menu nine options form three groups, and the
// values 0 to 8 occur once each: Middle / Center is 0 and Bottom / Left is 6. The key
// imageResources is marked as the owner's, so it is used as it stands, while pzImageNamed gets the
// controller's selection put in front.
constexpr PZInspectorTable PZImageViewInspectorTable { imageViewRows };
// Three sections, with two, one and one slivers. The sliver at 2.1 mixes a menu with two numbers,
// which the builder allows, since only choosers are barred from sharing a place. Five numbers
// share 3.1 and appear in table order, Minimum first and Current last. Their formatStyle and
// sliderType are 0 but count as set, so both are passed on; leaving them out would pass no setting
// at all.
constexpr PZInspectorTable PZLevelIndicatorInspectorTable { levelIndicatorRows };
// Only the rows are given, as for the other tables here, so the section conditions and the
// completing function that the builder also looks for stay at their defaults. The rows have static
// storage, which the builder depends on: its plan keeps pointers to them until the nodes are made.
constexpr PZInspectorTable PZMatrixInspectorTable { matrixRows };
// The Outline Column menu is the one enumeration among these tables without option groups. The
// builder still gives it an empty list of groups, after the two key paths for values and display
// values. It completes both paths with the same controller's selection as the edited key, so
// pzTableColumnIndexes and pzTableColumnTitles have to be answered there too.
constexpr PZInspectorTable PZOutlineViewInspectorTable { outlineViewRows };
// Eight rows give seven slivers, since the two at 3.1 share the title Legal Types. The menu there
// edits pzAllowsAllTypes as 1 or 0, while the list takes its enabled state from another key,
// pzAllowsSpecificTypes. The word Type in defaultValue goes to the editor as written, whereas
// placeholders and titles are translated when the nodes are built.
constexpr PZInspectorTable PZPathControlInspectorTable { pathControlRows };
