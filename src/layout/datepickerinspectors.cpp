#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of boxes, browsers, collection views, colour wells and date pickers.
namespace {

using enum PZLayoutKind;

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

constexpr PZInspectorTable PZDatePickerInspectorTable { datePickerRows };
