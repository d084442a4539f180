#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors in their order. The table column's has no editors, so its values
// go through no controller.
constexpr PZPaneEntry PZSizePaneEntries[PZSizePaneEntryCount] = {
    { 1145, QT_TRANSLATE_NOOP("PZInspectorFactory", "Window"), "NSWindow", "NSWindow" },
    { 1146, QT_TRANSLATE_NOOP("PZInspectorFactory", "Toolbar Item"), "NSToolbarItem",
        "NSToolbarItem" },
    { 1147, QT_TRANSLATE_NOOP("PZInspectorFactory", "Box"), "NSBox", "NSBox" },
    { 1148, QT_TRANSLATE_NOOP("PZInspectorFactory", "Browser"), "NSBrowser", "NSBrowser" },
    { 1149, QT_TRANSLATE_NOOP("PZInspectorFactory", "Matrix"), "NSMatrix", "NSMatrix" },
    { 1150, QT_TRANSLATE_NOOP("PZInspectorFactory", "Progress Indicator"), "NSProgressIndicator",
        "NSProgressIndicator" },
    { 1151, QT_TRANSLATE_NOOP("PZInspectorFactory", "Segmented Control"), "NSSegmentedControl",
        "NSSegmentedControlCategory" },
    { 1152, QT_TRANSLATE_NOOP("PZInspectorFactory", "Split View"), "NSSplitView", "NSSplitView" },
    { 1153, QT_TRANSLATE_NOOP("PZInspectorFactory", "Table Column"), "NSTableColumn", {} },
    { 1154, QT_TRANSLATE_NOOP("PZInspectorFactory", "Table View"), "NSTableView", "NSTableView" },
    { 1155, QT_TRANSLATE_NOOP("PZInspectorFactory", "Tab View"), "NSTabView", "NSTabView" },
    { 1156, QT_TRANSLATE_NOOP("PZInspectorFactory", "Text"), "NSText", "NSText" },
    { 1157, QT_TRANSLATE_NOOP("PZInspectorFactory", "Control"), "NSControl", "NSControl" },
    { 1158, QT_TRANSLATE_NOOP("PZInspectorFactory", "View"), "NSView", "NSView" },
    { 1159, QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell"), "NSCell", "NSCell" },
};
