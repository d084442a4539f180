#include "layout/layouttables.h"

#include <QtGlobal>

// The Size pane's inspectors in their order.
constexpr PZPaneEntry PZSizePaneEntries[PZSizePaneEntryCount] = {
    { 1145, QT_TRANSLATE_NOOP("PZInspectorFactory", "Window"), "NSWindow", "NSWindow",
        &PZWindowSizeInspectorTable },
    { 1146, QT_TRANSLATE_NOOP("PZInspectorFactory", "Toolbar Item"), "NSToolbarItem",
        "NSToolbarItem", &PZToolbarItemSizeInspectorTable },
    { 1147, QT_TRANSLATE_NOOP("PZInspectorFactory", "Box"), "NSBox", "NSBox",
        &PZBoxSizeInspectorTable },
    { 1148, QT_TRANSLATE_NOOP("PZInspectorFactory", "Browser"), "NSBrowser", "NSBrowser",
        &PZBrowserSizeInspectorTable },
    { 1149, QT_TRANSLATE_NOOP("PZInspectorFactory", "Matrix"), "NSMatrix", "NSMatrix",
        &PZMatrixSizeInspectorTable },
    { 1150, QT_TRANSLATE_NOOP("PZInspectorFactory", "Progress Indicator"), "NSProgressIndicator",
        "NSProgressIndicator", &PZProgressIndicatorSizeInspectorTable },
    { 1151, QT_TRANSLATE_NOOP("PZInspectorFactory", "Segmented Control"), "NSSegmentedControl",
        "NSSegmentedControlCategory", &PZSegmentedControlSizeInspectorTable },
    { 1152, QT_TRANSLATE_NOOP("PZInspectorFactory", "Split View"), "NSSplitView", "NSSplitView",
        &PZSplitViewSizeInspectorTable },
    { 1153, QT_TRANSLATE_NOOP("PZInspectorFactory", "Table Column"), "NSTableColumn",
        "NSTableColumn", &PZTableColumnSizeInspectorTable },
    { 1154, QT_TRANSLATE_NOOP("PZInspectorFactory", "Table View"), "NSTableView", "NSTableView",
        &PZTableViewSizeInspectorTable },
    { 1155, QT_TRANSLATE_NOOP("PZInspectorFactory", "Tab View"), "NSTabView", "NSTabView",
        &PZTabViewSizeInspectorTable },
    { 1156, QT_TRANSLATE_NOOP("PZInspectorFactory", "Text"), "NSText", "NSText",
        &PZTextSizeInspectorTable },
    { 1157, QT_TRANSLATE_NOOP("PZInspectorFactory", "Control"), "NSControl", "NSControl",
        &PZControlSizeInspectorTable },
    { 1158, QT_TRANSLATE_NOOP("PZInspectorFactory", "View"), "NSView", "NSView",
        &PZViewSizeInspectorTable },
    { 1159, QT_TRANSLATE_NOOP("PZInspectorFactory", "Cell"), "NSCell", "NSCell",
        &PZCellSizeInspectorTable },
};
