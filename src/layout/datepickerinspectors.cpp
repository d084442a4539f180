/*
 * Gives the attribute rows of five kinds of object as constant data, with one array and one table
 * for each. The key in a row names the property its editor works on, and several rows may name the
 * same key, as the date picker's do to split one integer. Where an editor depends on a switch, its
 * row names the switch's key as enabledKeyPath: the minimum date, for one, is tied to the checkbox
 * before it by the string pzHasMinDate alone. The compiler cannot check such strings, so a renamed
 * key has to be changed in each row that holds it.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of boxes, browsers, collection views, colour wells and date pickers.
namespace {

using enum PZLayoutKind;

// Every option value is the box's own constant; the separator box type, 2, has none.
constexpr PZLayoutRow boxRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "title" },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title Position"), TextEnumeration,
        "titlePosition", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Above Top"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "At Top"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Below Top"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Above Bottom"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "At Bottom"), 5 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Below Bottom"), 6 },
          } } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Box Type"), TextEnumeration, "boxType",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Primary"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Secondary"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Old Style"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Custom"), 4 },
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border Type"), TextEnumeration, "borderType",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Line"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bezel"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Groove"), 3 },
          } } } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border Color"), Color, "borderColor", nullptr,
        { .defaultColor = "NSNamedColorSpace System textColor" } },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Fill Color"), Color, "fillColor", nullptr,
        { .defaultColor = "NSNamedColorSpace System textColor" } },
    { "2.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "transparent",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Transparent") },
    { "2.6", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title Font"), Font, "titleFont" },
};

// The Titles and Separators checkboxes repeat both the position and the label of the column count,
// which puts all three in one sliver; a row moved elsewhere needs both changed. The column count
// has a lower limit of 0 and no upper one. Columns Autosave Name is a placeholder for the empty
// field and not a value of the key. Column widths and the sizing mode are edited through
// PZBrowserSizeInspectorTable, in the Size pane.
constexpr PZLayoutRow browserRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Prefs Name"), String, "columnsAutosaveName",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns Autosave Name") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Max Cols"), Number, "maxVisibleColumns",
        nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Max Cols"), Boolean, "titled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Titles") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Max Cols"), Boolean, "separatesColumns",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Separators") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean,
        "allowsMultipleSelection", QT_TRANSLATE_NOOP("PZInspectorFactory", "Multiple") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "allowsEmptySelection",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Empty") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "allowsBranchSelection",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Branch") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Navigation"), Boolean, "allowsTypeSelect",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allow Type Selection") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Navigation"), Boolean,
        "sendsActionOnArrowKeys", QT_TRANSLATE_NOOP("PZInspectorFactory", "Arrows Send Action") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Navigation"), Boolean,
        "hasHorizontalScroller", QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal Scroller") },
};

// The secondary colour can be changed only while the view alternates colours.
constexpr PZLayoutRow collectionViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), Number, "maxNumberOfRows",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Rows"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), Number, "maxNumberOfColumns",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Columns"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Colors"), Boolean,
        "pzHasSecondaryBackgroundColor",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Use Alternating Colors") },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Primary"), Color, "pzPrimaryBackgroundColor",
        nullptr, { .defaultColor = "NSNamedColorSpace System controlBackgroundColor" } },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Secondary"), Color,
        "pzSecondaryBackgroundColor", nullptr,
        { .enabledKeyPath = "pzHasSecondaryBackgroundColor",
            .defaultColor = "NSNamedColorSpace System controlAlternatingRowColor" } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean, "selectable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Selectable") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), Boolean,
        "allowsMultipleSelection",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows Multiple Selection") },
};

// The one colour editor of the layout that offers a list of its own.
constexpr PZLayoutRow colorWellRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Color"), Color, "color", nullptr,
        { .colorList = "Apple" } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Color"), Boolean, "bordered",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Bordered") },
};

// Also the date picker cell's rows: both edit through NSDatePickerCategory. The four editors of
// "Elements" share one integer, each owning its own bits of it.
constexpr PZLayoutRow datePickerRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "datePickerStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Textual"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Textual with Stepper"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Graphical"), 1 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selects"), TextEnumeration, "datePickerMode",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Single Date"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Date Range"), 1 },
          } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Elements"), TextEnumeration,
        "datePickerElements", nullptr,
        { .bitMask = 224,
            .optionGroups = { {
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Month, Day and Year"), 224 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Month and Year"), 192 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
            } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Elements"), TextEnumeration,
        "datePickerElements", nullptr,
        { .bitMask = 14,
            .optionGroups = { {
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Hour, Minute and Second"), 14 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "Hour and Minute"), 12 },
                { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
            } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Elements"), Boolean, "datePickerElements",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Time Zone"), { .bits = 16 } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Elements"), Boolean, "datePickerElements",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Era"), { .bits = 256 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constraints"), Boolean, "pzHasMinDate",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum Date") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constraints"), Date, "pzMinDate", nullptr,
        { .enabledKeyPath = "pzHasMinDate" } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constraints"), Boolean, "pzHasMaxDate",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum Date") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Constraints"), Date, "pzMaxDate", nullptr,
        { .enabledKeyPath = "pzHasMaxDate" } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Date"), Date, "objectValue" },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "drawsBackground",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Background") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "bezeled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Border") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Color"), Color, "textColor", nullptr,
        { .defaultColor = "NSNamedColorSpace System controlTextColor" } },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Color, "backgroundColor",
        nullptr, { .defaultColor = "NSNamedColorSpace System controlBackgroundColor" } },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font" },
};

} // namespace

// Title positions run from 0 to 6 in menu order, but the box types go from 1 to 3, so the third
// entry, Old Style, writes 3 and not 2. A box whose type is 2 therefore matches no entry of that
// pop-up. No box row has an enabledKeyPath, so the table leaves the border and fill colours open
// to editing whatever the box type. The border's width and corner radius belong to
// PZBoxSizeInspectorTable, so a change to how borders are edited may concern both tables.
constexpr PZInspectorTable PZBoxInspectorTable { boxRows };
// The three Selection checkboxes are separate flags, and no row makes one depend on another, so
// the table allows all eight combinations, such as Empty and Branch on with Multiple off.
constexpr PZInspectorTable PZBrowserInspectorTable { browserRows };
// The key pzHasSecondaryBackgroundColor plays two parts: the checkbox at "1.2" edits it, and the
// Secondary colour at "1.4" names it as its enabledKeyPath, so it has to be renamed in both. The
// Primary colour has no such condition. Rows and Columns allow 0, which a collection view takes as
// no limit; raising the minimum to 1 would put that setting out of reach.
constexpr PZInspectorTable PZCollectionViewInspectorTable { collectionViewRows };
// The colour row names a colorList and no defaultColor, while the six other Color rows of these
// tables do the reverse. Bordered shares its position and label, so both stand in one sliver.
constexpr PZInspectorTable PZColorWellInspectorTable { colorWellRows };
// The masks 224 and 14 and the bits 16 and 256 do not overlap, which lets each editor change its
// part and keep the rest. An integer of 236 is 224 + 12: the pop-ups show Month, Day and Year and
// Hour and Minute, and both checkboxes are off. Choosing Month and Year puts 192 in place of 224
// and gives 204; ticking Time Zone then gives 220. An option's value must lie within its row's
// mask, and a further editor would need bits outside 510, the sum of those in use.
constexpr PZInspectorTable PZDatePickerInspectorTable { datePickerRows };
