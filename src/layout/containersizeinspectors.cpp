/*
 * Describes as constant rows how sizes are edited for three kinds of object, with one row array
 * and one table for each. Every number row here sets a minimum of 0 and no maximum, so the rows
 * put no upper bound on a size. Rows with the same position string also repeat the label, and
 * titles such as Horizontal and Vertical tell their fields apart. The trailing options are
 * designated initializers, which C++ requires in the order the members are declared.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors of boxes, browsers and matrices.
namespace {

using enum PZLayoutKind;

// The margins are a pair edited as two numbers, so each half has a key of its own:
// pzContentViewMarginsWidth for Horizontal and pzContentViewMarginsHeight for Vertical. Swapping
// the titles without the keys would make each field edit the other direction.
constexpr PZLayoutRow boxSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Margins"), Number,
        "pzContentViewMarginsWidth", QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Margins"), Number,
        "pzContentViewMarginsHeight", QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border"), Number, "borderWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border"), Number, "cornerRadius",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Radius"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
};

// The sizing options are not in value order.
constexpr PZLayoutRow browserSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Column Sizing"), TextEnumeration,
        "columnResizingType", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatic Sizing"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "User Sizing"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "No Sizing"), 0 },
          } } } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Column Sizing"), Boolean,
        "prefersAllColumnUserResizing",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Uniform Column Widths") },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "minColumnWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "pzDefaultColumnWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Default"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
};

// The last row, without a label, shows only where the toolkit has what it edits.
constexpr PZLayoutRow matrixSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell Size"), Number, "pzCellSizeWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell Size"), Number, "pzCellSizeHeight",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Height"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell Spacing"), Number,
        "pzInterCellSpacingWidth", QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell Spacing"), Number,
        "pzInterCellSpacingHeight", QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Resizing"), Boolean, "autosizesCells",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatically Resizes Cells") },
    { "1.4", { nullptr, false, ownerKey("availableForMacOSX1080AndLater") }, Boolean,
        "autorecalculatesCellSize",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto Recalculates Cell Size") },
};

} // namespace

// The array is passed whole, so a row added to boxSizeRows needs no count changed here.
constexpr PZInspectorTable PZBoxSizeInspectorTable { boxSizeRows };
// A place in the sizing menu must not be taken for a value: the first entry writes 1, the second 2
// and the third 0.
constexpr PZInspectorTable PZBrowserSizeInspectorTable { browserSizeRows };
// The availability key sits in the label part of row "1.4" and is wrapped in ownerKey, apart from
// autorecalculatesCellSize, the key the checkbox edits. The rows before it carry no such
// condition.
constexpr PZInspectorTable PZMatrixSizeInspectorTable { matrixSizeRows };
