#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of tab views and their items. The number of tabs, the current tab and the
// lists that name the tabs are keys that the companion answers and applies for tab views.
namespace {

using enum PZLayoutKind;

// The current tab's pop-up has no options of its own: it lists the tabs that the target reports
// for the selection. The styles stand in their own order: the plain tabless style is 6, the two
// after it 4 and 5.
constexpr PZLayoutRow tabViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Tabs"), Number, "pzNumberOfTabViewItems",
        nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Current Tab"), TextEnumeration,
        "pzCurrentTabViewItemIndex", nullptr,
        { .enumeratedValuesKeyPath = "pzTabViewItemIndexes",
            .enumeratedDisplayValuesKeyPath = "pzTabViewItemTitles" } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "tabViewType",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top tabs"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left tabs"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom tabs"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right tabs"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Tabless"), 6 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Tabless with bezel"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Tabless with line"), 5 },
          } } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "allowsTruncatedLabels",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Truncates Labels") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "drawsBackground",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Draws Background") },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font" },
};

constexpr PZLayoutRow tabViewItemRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Label"), String, "label", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Label") } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Identifier"), String, "identifier", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Identifier") } },
};

} // namespace

constexpr PZInspectorTable PZTabViewInspectorTable { tabViewRows };
constexpr PZInspectorTable PZTabViewItemInspectorTable { tabViewItemRows };
