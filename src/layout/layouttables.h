#pragma once

#include "layout/layouttable.h"

// The tables of the built-in layout, each defined in the source file of its pane or group of
// inspectors. The panes list every inspector in order; an entry whose table is not written yet
// has none and is left out of the pane.

// The five text alignments in the segments' order (left, centre, justified, right, natural),
// which is not that of their values; shared by the inspectors that edit an alignment.
inline constexpr PZLayoutOptionGroup PZTextAlignmentOptions = {
    imageOption("PZTextAlignLeft", 0),
    imageOption("PZTextAlignCenter", 2),
    imageOption("PZTextAlignJustified", 3),
    imageOption("PZTextAlignRight", 1),
    imageOption("PZTextAlignNatural", 4),
};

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

// The Size pane's order and its inspectors.
inline constexpr int PZSizePaneEntryCount = 15;
extern const PZPaneEntry PZSizePaneEntries[PZSizePaneEntryCount];
extern const PZInspectorTable PZWindowSizeInspectorTable;
extern const PZInspectorTable PZToolbarItemSizeInspectorTable;
extern const PZInspectorTable PZBoxSizeInspectorTable;
extern const PZInspectorTable PZBrowserSizeInspectorTable;
extern const PZInspectorTable PZMatrixSizeInspectorTable;
extern const PZInspectorTable PZProgressIndicatorSizeInspectorTable;
extern const PZInspectorTable PZSegmentedControlSizeInspectorTable;
extern const PZInspectorTable PZSplitViewSizeInspectorTable;
extern const PZInspectorTable PZTableColumnSizeInspectorTable;
extern const PZInspectorTable PZTableViewSizeInspectorTable;
extern const PZInspectorTable PZTabViewSizeInspectorTable;
extern const PZInspectorTable PZTextSizeInspectorTable;
extern const PZInspectorTable PZControlSizeInspectorTable;
extern const PZInspectorTable PZViewSizeInspectorTable;
extern const PZInspectorTable PZCellSizeInspectorTable;

// Pop-up button, button and combo box.
extern const PZInspectorTable PZPopUpButtonInspectorTable;
extern const PZInspectorTable PZButtonInspectorTable;
extern const PZInspectorTable PZComboBoxInspectorTable;

// Box, browser, collection view, colour well and date picker.
extern const PZInspectorTable PZBoxInspectorTable;
extern const PZInspectorTable PZBrowserInspectorTable;
extern const PZInspectorTable PZCollectionViewInspectorTable;
extern const PZInspectorTable PZColorWellInspectorTable;
extern const PZInspectorTable PZDatePickerInspectorTable;

// Image view, level indicator, matrix, outline view and path control.
extern const PZInspectorTable PZImageViewInspectorTable;
extern const PZInspectorTable PZLevelIndicatorInspectorTable;
extern const PZInspectorTable PZMatrixInspectorTable;
extern const PZInspectorTable PZOutlineViewInspectorTable;
extern const PZInspectorTable PZPathControlInspectorTable;

// Progress indicator, scroller, scroll view, search field and secure text field.
extern const PZInspectorTable PZProgressIndicatorInspectorTable;
extern const PZInspectorTable PZScrollerInspectorTable;
extern const PZInspectorTable PZScrollViewInspectorTable;
extern const PZInspectorTable PZSearchFieldInspectorTable;
extern const PZInspectorTable PZSecureTextFieldInspectorTable;

// Segmented control, slider, split view and stepper.
extern const PZInspectorTable PZSegmentedControlInspectorTable;
extern const PZInspectorTable PZSliderInspectorTable;
extern const PZInspectorTable PZSplitViewInspectorTable;
extern const PZInspectorTable PZStepperInspectorTable;

// Table column and table view.
extern const PZInspectorTable PZTableColumnInspectorTable;
extern const PZInspectorTable PZTableViewInspectorTable;

// Tab view and tab view item.
extern const PZInspectorTable PZTabViewInspectorTable;
extern const PZInspectorTable PZTabViewItemInspectorTable;

// Text view.
extern const PZInspectorTable PZTextViewInspectorTable;

// Every control and every view.
extern const PZInspectorTable PZControlInspectorTable;
extern const PZInspectorTable PZViewInspectorTable;

// Token field and text field (also their cells').
extern const PZInspectorTable PZTokenFieldInspectorTable;
extern const PZInspectorTable PZTextFieldInspectorTable;

// Formatters.
extern const PZInspectorTable PZByteCountFormatterInspectorTable;
extern const PZInspectorTable PZDateFormatterInspectorTable;
extern const PZInspectorTable PZNumberFormatterInspectorTable;

// Any cell.
extern const PZInspectorTable PZCellInspectorTable;
