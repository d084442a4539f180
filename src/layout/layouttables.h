#pragma once

#include "layout/layouttable.h"

// The tables of the built-in layout, each defined in the source file of its pane or group of
// inspectors. The panes list every inspector in order; an entry whose table is not written yet
// has none and is left out of the pane.

// The Identity pane's order and its inspectors.
inline constexpr int PZIdentityPaneEntryCount = 2;
extern const PZPaneEntry PZIdentityPaneEntries[PZIdentityPaneEntryCount];
extern const PZInspectorTable PZClassAndTypeInspectorTable;
extern const PZInspectorTable PZIdentityInspectorTable;

// The Attributes pane's order.
inline constexpr int PZAttributesPaneEntryCount = 56;
extern const PZPaneEntry PZAttributesPaneEntries[PZAttributesPaneEntryCount];

// Application, menu, menu item and panel.
extern const PZInspectorTable PZApplicationInspectorTable;
extern const PZInspectorTable PZMenuInspectorTable;
extern const PZInspectorTable PZMenuItemInspectorTable;
extern const PZInspectorTable PZPanelInspectorTable;

// Window, toolbar, toolbar item and layout constraint.
extern const PZInspectorTable PZWindowInspectorTable;
extern const PZInspectorTable PZToolbarInspectorTable;
extern const PZInspectorTable PZToolbarItemInspectorTable;
extern const PZInspectorTable PZConstraintInspectorTable;

// The Size pane's order.
inline constexpr int PZSizePaneEntryCount = 15;
extern const PZPaneEntry PZSizePaneEntries[PZSizePaneEntryCount];

// Box, browser, collection view, colour well and date picker.
extern const PZInspectorTable PZDatePickerInspectorTable;

// Formatters.
extern const PZInspectorTable PZByteCountFormatterInspectorTable;
extern const PZInspectorTable PZDateFormatterInspectorTable;
extern const PZInspectorTable PZNumberFormatterInspectorTable;
