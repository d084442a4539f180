/*
 * Describes, as constant data, what the inspectors of token fields and text fields let a user
 * edit. Each row joins a position string such as "2.1", a label, a kind of editor and the key it
 * edits, then a checkbox title and further options where they are needed. Rows may repeat a
 * position and label, as the three "Allows" checkboxes at 3.4 do, and then differ in key and
 * title. Labels are only marked for translation here and stay source text, so a lookup has to use
 * the same context, PZInspectorFactory. The arrays are local to this file; the tables at the end
 * wrap them for use elsewhere.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of token fields and text fields, and of their cells: each edits through the
// category that the control and its cell share, so the cells' inspectors use the same rows.
namespace {

using enum PZLayoutKind;

// The delay is shown in whole seconds.
constexpr PZLayoutRow tokenFieldRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Token Style"), TextEnumeration, "tokenStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Plain"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Rounded"), 2 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Delay"), Number, "completionDelay", nullptr,
        { .formatStyle = 0, .sliderType = 0 } },
};

// Alignments and borders stand in the segments' own order, not that of their values. The layout
// pop-up and the single-line checkbox are independent keys.
constexpr PZLayoutRow textFieldRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "pzTitle", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Title") } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Placeholder"), String, "pzPlaceholderString",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Placeholder String") } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alignment"), ImageEnumeration, "alignment",
        nullptr, { .optionGroups = { PZTextAlignmentOptions } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border"), ImageEnumeration,
        "pzTextBorderType", nullptr,
        { .optionGroups = { {
              imageOption("PZBorderBezel", 2),
              imageOption("PZBorderNone", 0),
              imageOption("PZBorderLine", 1),
              imageOption("PZBorderRound", 3),
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "drawsBackground",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Draws Background") },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Color"), Color, "textColor", nullptr,
        { .defaultColor = "NSNamedColorSpace System textColor" } },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Color, "backgroundColor",
        nullptr, { .defaultColor = "NSNamedColorSpace System textBackgroundColor" } },
    { "2.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font" },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), TextEnumeration, "pzLayout",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Scrolls"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Wraps"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncates"), 2 },
          } } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), Boolean, "pzUsesSingleLineMode",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses Single Line Mode") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Action"), TextEnumeration,
        "pzSendsActionOnEndEditing", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Send On Enter Only"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Sent On End Editing"), 1 },
          } } } },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), TextEnumeration,
        "pzEditingBehavior", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Selectable"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Editable"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
          } } } },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean,
        "allowsEditingTextAttributes", QT_TRANSLATE_NOOP("PZInspectorFactory", "Rich Text") },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean, "pzAllowsUndo",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Undo") },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean,
        "pzAllowsOnlyRomanCharacters",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Only Roman Characters") },
};

} // namespace

// The number beside an option is the value of the key, so "Rounded" stands for a tokenStyle of 2.
// The Delay row leaves out a minimum, so that member keeps its default and this table sets no
// lower limit of its own.
constexpr PZInspectorTable PZTokenFieldInspectorTable { tokenFieldRows };
// An option's place in the list says nothing about its value: the first border segment is the
// bezel, 2, and the second is no border, 0; likewise "Selectable" comes first with 1 and "None"
// last with 0. Reordering options therefore changes only the display, while changing a number
// changes what is edited. Editing and selecting share the one key pzEditingBehavior, so exactly
// one of the three states can be chosen, where text views have separate checkboxes.
constexpr PZInspectorTable PZTextFieldInspectorTable { textFieldRows };
