/*
 * Supplies the row data for two inspectors of the Size pane. The pane's entry list takes the
 * addresses of the two tables at the end, which in turn refer to the private row arrays, so the
 * tables must keep external linkage through the header. Designated settings follow the member
 * order of their struct, as C++ requires; moving one out of order stops the build.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors of table views and text.
namespace {

using enum PZLayoutKind;
// The using-declaration above brings in the editor kinds but not the flags, so this gives the flag
// a short name within the file.
constexpr auto Yes = PZLayoutFlag::Yes;

// "Custom" and "Automatic" stand alone before the sidebar sizes; the values are written as
// they stand. A nil row height shows "Automatic"; "Fixed" copies the current row height.
constexpr PZLayoutRow tableViewSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Size Style"), TextEnumeration,
        "rowSizeStyle", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Custom"), 0 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatic"), 1000 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Sidebar System Default"), -1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Sidebar Small"), 1 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Sidebar Medium"), 2 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Sidebar Large"), 3 } },
          } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Row Height"), Number, "pzRowHeight",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatic"),
            .minimum = 0,
            .nonNilValueKeyPath = "rowHeight",
            .nonNilValueTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Fixed"),
            .nilValueControlIsOffWhenNil = Yes,
            .formatStyle = 0,
            .sliderType = 0 } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell Spacing"), Size, "intercellSpacing",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell Spacing"), { .formatStyle = 0 } },
};

// Nothing ties a minimum to its maximum.
constexpr PZLayoutRow textSizeRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "pzMinSizeWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Width"), Number, "pzMaxSizeWidth",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Height"), Number, "pzMinSizeHeight",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Height"), Number, "pzMaxSizeHeight",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Resizable"), Boolean, "horizontallyResizable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontally") },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Resizable"), Boolean, "verticallyResizable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertically") },
};

} // namespace

// Row height is the reverse of a checkbox that is on for nil: here nil means off. If rowHeight
// were 17, switching "Fixed" on would put 17 in pzRowHeight, and switching it off would return it
// to nil. Size styles include -1 and 1000, so they can't be used as list indexes.
constexpr PZInspectorTable PZTableViewSizeInspectorTable { tableViewSizeRows };
// Each limit is kept at 0 or above by itself, so a minimum width of 200 with a maximum of 100 is
// accepted as typed.
constexpr PZInspectorTable PZTextSizeInspectorTable { textSizeRows };
