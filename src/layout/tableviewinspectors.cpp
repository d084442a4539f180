/*
 * Defines two forms as constant rows, in which a key connects an editor to a property and the
 * position groups the editors into sections. Some keys name a property of the column or table
 * directly, such as "editable" or "gridColor"; those that begin with "pz" reach things held by
 * another object or derived from it, such as the title in the header cell. Pop-ups work with whole
 * numbers even where the property is a set of flags, so a combination needs an option of its own.
 * Options in separate groups of one pop-up are kept apart, and the nested braces mark where a
 * group starts and ends.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of table columns and table views. The column's header cell and sort
// descriptor, and the table's number of columns and header view, are keys that the companion
// answers and applies for them.
namespace {

using enum PZLayoutKind;

// Alignment segments in their own order, not in value order. The resizing mask's "Both" is the
// two flags together, written whole.
constexpr PZLayoutRow tableColumnRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "pzHeaderCellTitle", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Header Cell Title") } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alignment"), ImageEnumeration,
        "pzHeaderCellAlignment", nullptr,
        { .optionGroups = { {
              imageOption("PZTextAlignLeft", 0),
              imageOption("PZTextAlignCenter", 2),
              imageOption("PZTextAlignJustified", 3),
              imageOption("PZTextAlignRight", 1),
              imageOption("PZTextAlignNatural", 4),
          } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title Font"), Font, "pzHeaderCellFont" },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Sort Key"), String, "pzSortDescriptorKey",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Sort Descriptor Key") } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selector"), String,
        "pzSortDescriptorSelector", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Sort Descriptor Selector") } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Order"), TextEnumeration,
        "pzSortDescriptorAscending", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Ascending"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Descending"), 0 },
          } } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Resizing"), TextEnumeration, "resizingMask",
        nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoresizes with Table"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "User Resizable"), 2 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Both"), 3 } },
          } } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "editable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Editable") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "hidden",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Hidden") },
};

// Qt draws a table's grid in both directions or in neither, solid or dashed: the horizontal
// grid's pop-up chooses the whole grid style mask (horizontal lines 2 and 8, vertical lines 1),
// and the vertical one, read-only, shows the same grid, which Qt draws for its lines too. No
// highlight is -1.
constexpr PZLayoutRow tableViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns"), Number, "pzNumberOfTableColumns",
        nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns"), Boolean, "pzHasHeaderView",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Headers") },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns"), Boolean, "allowsColumnReordering",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Reordering") },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns"), Boolean, "allowsColumnResizing",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Resizing") },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Column Sizing"), TextEnumeration,
        "columnAutoresizingStyle", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Uniform"), 1 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Sequential"), 2 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Reverse Sequential"), 3 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "First Column Only"), 5 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Last Column Only"), 4 } },
          } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Highlight"), TextEnumeration,
        "selectionHighlightStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), -1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Source List"), 1 },
          } } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Highlight"), Boolean,
        "usesAlternatingRowBackgroundColors",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Alternating Rows") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal Grid"), TextEnumeration,
        "gridStyleMask", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Solid"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Dashed"), 9 },
          } } } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical Grid"), TextEnumeration,
        "gridStyleMask", nullptr,
        { .readOnlyReason = QT_TRANSLATE_NOOP("PZInspectorFactory",
              "A table draws its grid in both directions or in neither: the vertical lines "
              "follow Horizontal Grid."),
            .optionGroups = { {
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Solid"), 3 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Dashed"), 9 },
            } } } },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Grid Color"), Color, "gridColor", nullptr,
        { .defaultColor = "NSNamedColorSpace System gridColor" } },
    { "2.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Color, "backgroundColor",
        nullptr, { .defaultColor = "NSCalibratedWhiteColorSpace 1 1" } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean,
        "allowsMultipleSelection", QT_TRANSLATE_NOOP("PZInspectorFactory", "Multiple") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "allowsEmptySelection",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Empty") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean,
        "allowsColumnSelection", QT_TRANSLATE_NOOP("PZInspectorFactory", "Column") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "allowsTypeSelect",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Type Select") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), String, "autosaveName", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave Name") } },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), Boolean, "autosaveTableColumns",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Column Information") },
};

} // namespace

// The alignment buttons store 0, 2, 3, 1 and 4 from left to right, so the fourth button stores 1,
// not 3; the numbers must move with their images if the order changes. The three rows of section 2
// describe parts of one sort descriptor. The platform's descriptor can't be altered once it is
// made, so a change to the key, the selector or the order calls for a new one that carries over
// the other two parts. For resizing, 1 and 2 are separate flags and "Both" is 1 + 2 = 3; choosing
// it replaces the mask instead of adding to it.
constexpr PZInspectorTable PZTableColumnInspectorTable { tableColumnRows };
// Both grid rows use the key gridStyleMask and need identical option numbers, or the read-only one
// could not show what the other wrote. Solid is 2 + 1 = 3 and dashed is 8 + 1 = 9; a mask of 1 or
// 2 alone matches no option. The two literals of the read-only reason join into one message, and
// changing its wording also changes the text by which its translation is found. In Column Sizing,
// "First Column Only" is 5 and comes before "Last Column Only", which is 4. A column count of 0 is
// allowed.
constexpr PZInspectorTable PZTableViewInspectorTable { tableViewRows };
