#include "wire/typesfactory.h"

#include "wire/names.h"

#include <QVariantMap>

#include <span>

namespace {

using Names = std::span<const char *const>;

struct Entry
{
    const char *className;
    const char *category; // nullptr when the entry has none
    Names properties;
    Names components;
};

// The table itself. A control and its cell share one category and the very same lists.
// The number formatter lists "positiveFormat" and "negativeFormat" twice, and is sent so.
// clang-format off
constexpr const char *applicationProperties[] = {
    "activationPolicy",
};

constexpr const char *applicationComponents[] = {
    "mainMenu", "pzParentlessWindows",
};

constexpr const char *menuProperties[] = {
    "title", "autoenablesItems", "showsStateColumn",
};

constexpr const char *menuComponents[] = {
    "itemArray",
};

constexpr const char *menuItemProperties[] = {
    "title", "alternate", "state", "tag", "indentationLevel", "enabled", "hidden", "pzImageNamed",
    "pzOnStateImageNamed", "pzOffStateImageNamed", "pzMixedStateImageNamed",
};

constexpr const char *menuItemComponents[] = {
    "view", "submenu",
};

constexpr const char *windowProperties[] = {
    "pzVisible", "title", "frame", "frameAutosaveName", "styleMask", "hasShadow",
    "allowsToolTipsWhenApplicationIsInactive", "releasedWhenClosed", "hidesOnDeactivate",
    "autorecalculatesKeyViewLoop", "oneShot", "backingType", "showsToolbarButton",
    "collectionBehavior", "animationBehavior", "pzContentSize", "pzContentMinSize",
    "pzDefaultContentMinSize", "pzContentMaxSize", "pzDefaultContentMaxSize",
    "pzContentBorderPreset", "pzContentBorderThicknessMaxYEdge",
    "pzDefaultContentBorderThicknessMaxYEdge", "pzContentBorderThicknessMinYEdge",
    "pzDefaultContentBorderThicknessMinYEdge",
};

constexpr const char *windowComponents[] = {
    "pzChildWindows", "toolbar", "pzRootView",
};

constexpr const char *toolbarProperties[] = {
    "identifier", "displayMode", "prefersToBeShown", "allowsUserCustomization",
    "showsBaselineSeparator", "sizeMode", "autosavesConfiguration", "visible",
};

constexpr const char *toolbarComponents[] = {
    "items",
};

constexpr const char *toolbarItemProperties[] = {
    "pzImageNamed", "label", "paletteLabel", "tag", "itemIdentifier", "visibilityPriority",
    "autovalidates", "pzMinSizeWidth", "pzMaxSizeWidth", "pzMinSizeHeight", "pzMaxSizeHeight",
};

constexpr const char *toolbarItemComponents[] = {
    "view",
};

constexpr const char *layoutConstraintProperties[] = {
    "constant", "relation", "priority", "multiplier", "firstAttribute", "secondAttribute",
    "pzSuperviewRelationship",
};

constexpr const char *buttonProperties[] = {
    "bezelStyle", "bordered", "transparent", "state", "allowsMixedState", "title",
    "alternateTitle", "alignment", "imagePosition", "imageScaling", "pzImageNamed",
    "pzAlternateImageNamed", "pzSoundNamed",
};

constexpr const char *comboBoxProperties[] = {
    "pzObjectValues", "pzEnableAddingObjectValues", "numberOfVisibleItems", "completes",
    "usesDataSource", "buttonBordered", "font",
};

constexpr const char *controlProperties[] = {
    "enabled", "continuous", "refusesFirstResponder", "tag", "allowsExpansionToolTips",
    "baseWritingDirection", "font", "pzLineBreakMode", "pzTruncatesLastVisibleLine",
    "pzUserInterfaceLayoutDirection", "pzControlSize",
};

constexpr const char *controlComponents[] = {
    "cell",
};

constexpr const char *boxProperties[] = {
    "title", "titlePosition", "boxType", "borderType", "borderColor", "fillColor", "transparent",
    "titleFont", "pzContentViewMarginsWidth", "pzContentViewMarginsHeight", "borderWidth",
    "cornerRadius",
};

constexpr const char *browserProperties[] = {
    "columnsAutosaveName", "maxVisibleColumns", "titled", "separatesColumns",
    "allowsMultipleSelection", "allowsEmptySelection", "allowsBranchSelection", "allowsTypeSelect",
    "sendsActionOnArrowKeys", "hasHorizontalScroller", "columnResizingType",
    "prefersAllColumnUserResizing", "minColumnWidth", "pzDefaultColumnWidth",
};

constexpr const char *collectionViewProperties[] = {
    "maxNumberOfRows", "maxNumberOfColumns", "pzHasSecondaryBackgroundColor",
    "pzPrimaryBackgroundColor", "pzSecondaryBackgroundColor", "selectable",
    "allowsMultipleSelection",
};

constexpr const char *colorWellProperties[] = {
    "color", "bordered",
};

constexpr const char *dateFormatterProperties[] = {
    "pzDateFormatterBehavior", "dateStyle", "doesRelativeDateFormatting", "timeStyle",
    "dateFormat",
};

constexpr const char *datePickerProperties[] = {
    "datePickerStyle", "datePickerMode", "datePickerElements", "pzHasMinDate", "pzMinDate",
    "pzHasMaxDate", "pzMaxDate", "objectValue", "drawsBackground", "bezeled", "textColor",
    "backgroundColor", "font",
};

constexpr const char *imageViewProperties[] = {
    "pzImageNamed", "animates", "editable", "imageScaling", "imageFrameStyle", "imageAlignment",
};

constexpr const char *levelIndicatorProperties[] = {
    "pzLevelIndicatorStyle", "pzEditable", "tickMarkPosition", "numberOfMajorTickMarks",
    "numberOfTickMarks", "minValue", "maxValue", "warningValue", "criticalValue", "doubleValue",
};

constexpr const char *matrixProperties[] = {
    "pzNumberOfRows", "pzNumberOfColumns", "mode", "allowsEmptySelection", "selectionByRect",
    "backgroundColor", "drawsBackground", "pzCellSizeWidth", "pzCellSizeHeight",
    "pzInterCellSpacingWidth", "pzInterCellSpacingHeight", "autosizesCells",
    "autorecalculatesCellSize",
};

constexpr const char *matrixComponents[] = {
    "prototype", "cells",
};

constexpr const char *numberFormatterProperties[] = {
    "pzFormatterBehavior", "positiveFormat", "negativeFormat", "attributedStringForZero",
    "pzTenOhMinimum", "pzTenOhMaximum", "thousandSeparator", "pzShowsNegativeNumbersInRed",
    "hasThousandSeparators", "pzLocalizesFormat", "pzStyle", "minimum", "pzMinimumDefaultValue",
    "maximum", "pzMaximumDefaultValue", "lenient", "positiveFormat", "negativeFormat",
    "paddingPosition", "formatWidth", "paddingCharacter", "roundingMode", "roundingIncrement",
    "multiplier", "groupingSize", "secondaryGroupingSize", "usesGroupingSeparator", "allowsFloats",
    "generatesDecimalNumbers", "alwaysShowsDecimalSeparator", "minimumIntegerDigits",
    "maximumIntegerDigits", "minimumFractionDigits", "maximumFractionDigits", "decimalSeparator",
    "currencyDecimalSeparator", "groupingSeparator", "currencyCode",
};

constexpr const char *outlineViewProperties[] = {
    "pzOutlineTableColumnIndex", "pzTableColumnIndexes", "pzTableColumnTitles",
    "autoresizesOutlineColumn", "indentationPerLevel", "indentationMarkerFollowsCell",
    "autosaveExpandedItems",
};

constexpr const char *panelProperties[] = {
    "pzPanelStyle", "styleMask", "pzDocumentModalStyle",
};

constexpr const char *pathControlProperties[] = {
    "pzPath", "pzPlaceholderString", "pathStyle", "backgroundColor", "pzEditable", "font",
    "pzAllowsAllTypes", "pzAllowedTypes", "pzAllowsSpecificTypes",
};

constexpr const char *popUpButtonProperties[] = {
    "pullsDown", "pzArrowPosition", "preferredEdge", "autoenablesItems",
    "pzAltersStateOfSelectedItem",
};

constexpr const char *progressIndicatorProperties[] = {
    "style", "displayedWhenStopped", "indeterminate", "minValue", "maxValue", "doubleValue",
    "controlSize",
};

constexpr const char *scrollerProperties[] = {
    "arrowsPosition",
};

constexpr const char *scrollViewProperties[] = {
    "borderType", "scrollerKnobStyle", "findBarPosition", "backgroundColor", "drawsBackground",
    "horizontalScrollElasticity", "verticalScrollElasticity", "usesPredominantAxisScrolling",
    "horizontalLineScroll", "verticalLineScroll", "horizontalPageScroll", "verticalPageScroll",
    "pzCopiesOnScroll", "hasHorizontalScroller", "hasVerticalScroller", "autohidesScrollers",
    "allowsMagnification", "minMagnification", "maxMagnification",
};

constexpr const char *searchFieldProperties[] = {
    "pzRecentsAutosaveName", "pzMaximumRecents", "pzSendsWholeSearchString",
    "pzSendsSearchStringImmediately", "pzDefaultMaximumRecents",
};

constexpr const char *secureTextFieldProperties[] = {
    "pzEchosBullets",
};

constexpr const char *segmentedControlProperties[] = {
    "segmentStyle", "pzTrackingMode", "segmentCount", "pzCurrentInspectedSegment",
    "pzInspectedSegments", "pzInspectedSegmentTitles", "pzLabelForInspectedSegment",
    "pzImageNamedForInspectedSegment", "pzImageScalingForInspectedSegment",
    "pzTagForInspectedSegment", "pzIsEnabledForInspectedSegment",
    "pzIsSelectedForInspectedSegment", "pzToolTipForInspectedSegment",
    "pzWidthForInspectedSegment", "pzAutosizeValueForInspectedSegment",
};

constexpr const char *sliderProperties[] = {
    "pzSliderType", "tickMarkPosition", "numberOfTickMarks", "allowsTickMarkValuesOnly",
    "minValue", "maxValue", "doubleValue",
};

constexpr const char *splitViewProperties[] = {
    "autosaveName", "dividerStyle", "pzVertical", "pzHoldingPriorities",
};

constexpr const char *stepperProperties[] = {
    "valueWraps", "autorepeat", "minValue", "maxValue", "increment", "doubleValue",
};

constexpr const char *tableColumnProperties[] = {
    "pzHeaderCellTitle", "pzHeaderCellAlignment", "pzHeaderCellFont", "pzSortDescriptorKey",
    "pzSortDescriptorSelector", "pzSortDescriptorAscending", "resizingMask", "editable", "hidden",
    "width", "minWidth", "maxWidth",
};

constexpr const char *tableColumnComponents[] = {
    "dataCell",
};

constexpr const char *tableViewProperties[] = {
    "pzNumberOfTableColumns", "pzHasHeaderView", "allowsColumnReordering", "allowsColumnResizing",
    "columnAutoresizingStyle", "selectionHighlightStyle", "usesAlternatingRowBackgroundColors",
    "gridStyleMask", "gridColor", "backgroundColor", "allowsMultipleSelection",
    "allowsEmptySelection", "allowsColumnSelection", "allowsTypeSelect", "autosaveName",
    "autosaveTableColumns", "rowSizeStyle", "pzRowHeight", "rowHeight", "intercellSpacing",
};

constexpr const char *tableViewComponents[] = {
    "tableColumns",
};

constexpr const char *tabViewProperties[] = {
    "pzNumberOfTabViewItems", "pzCurrentTabViewItemIndex", "pzTabViewItemIndexes",
    "pzTabViewItemTitles", "tabViewType", "allowsTruncatedLabels", "drawsBackground", "font",
    "controlSize",
};

constexpr const char *tabViewComponents[] = {
    "tabViewItems",
};

constexpr const char *tabViewItemProperties[] = {
    "label", "identifier",
};

constexpr const char *tabViewItemComponents[] = {
    "view",
};

constexpr const char *textProperties[] = {
    "pzMinSizeWidth", "pzMaxSizeWidth", "pzMinSizeHeight", "pzMaxSizeHeight",
    "horizontallyResizable", "verticallyResizable",
};

constexpr const char *textFieldProperties[] = {
    "alignment", "drawsBackground", "textColor", "backgroundColor", "allowsEditingTextAttributes",
    "pzTitle", "pzPlaceholderString", "pzSendsActionOnEndEditing", "pzTextBorderType", "pzLayout",
    "pzUsesSingleLineMode", "pzEditingBehavior", "pzAllowsUndo", "pzAllowsOnlyRomanCharacters",
};

constexpr const char *textViewProperties[] = {
    "pzAttributedString", "baseWritingDirection", "layoutOrientation", "selectionGranularity",
    "editable", "selectable", "fieldEditor", "richText", "allowsUndo", "importsGraphics",
    "allowsImageEditing", "pzAllowsNonContiguousLayout", "allowsDocumentBackgroundColorChange",
    "pzAllowsOnlyRomanCharacters", "usesFontPanel", "usesRuler", "usesInspectorBar", "pzFindStyle",
    "incrementalSearchingEnabled", "drawsBackground", "textColor", "backgroundColor",
    "insertionPointColor", "continuousSpellCheckingEnabled", "automaticSpellingCorrectionEnabled",
    "grammarCheckingEnabled", "automaticLinkDetectionEnabled", "automaticQuoteSubstitutionEnabled",
    "automaticDashSubstitutionEnabled", "automaticDataDetectionEnabled",
    "automaticTextReplacementEnabled", "smartInsertDeleteEnabled",
};

constexpr const char *tokenFieldProperties[] = {
    "tokenStyle", "completionDelay",
};

constexpr const char *viewProperties[] = {
    "identifier", "frame", "bounds", "pzAlignmentRect", "pzInFlippedView", "focusRingType",
    "hidden", "canDrawConcurrently", "autoresizesSubviews",
    "translatesAutoresizingMaskIntoConstraints", "autoresizingMask", "alphaValue",
};

constexpr const char *viewComponents[] = {
    "layer", "subviews", "constraints",
};

constexpr const char *byteCountFormatterProperties[] = {
    "allowedUnits", "countStyle", "allowsNonnumericFormatting", "includesUnit", "includesCount",
    "includesActualByteCount", "adaptive", "zeroPadsFractionDigits", "pzShouldShowActualByteCount",
};

constexpr const char *cellProperties[] = {
    "lineBreakMode", "truncatesLastVisibleLine", "enabled", "continuous", "refusesFirstResponder",
    "tag", "baseWritingDirection", "userInterfaceLayoutDirection", "font", "backgroundStyle",
    "title", "controlSize",
};

constexpr const char *cellComponents[] = {
    "formatter", "menu",
};

constexpr const char *layerComponents[] = {
    "sublayers",
};

constexpr Entry entries[] = {
    { "NSApplication", nullptr, applicationProperties, applicationComponents },
    { "NSMenu", nullptr, menuProperties, menuComponents },
    { "NSMenuItem", nullptr, menuItemProperties, menuItemComponents },
    { "NSWindow", nullptr, windowProperties, windowComponents },
    { "NSToolbar", nullptr, toolbarProperties, toolbarComponents },
    { "NSToolbarItem", nullptr, toolbarItemProperties, toolbarItemComponents },
    { "NSLayoutConstraint", nullptr, layoutConstraintProperties, {} },
    { "NSButton", "NSButtonCategory", buttonProperties, {} },
    { "NSButtonCell", "NSButtonCategory", buttonProperties, {} },
    { "NSComboBox", "NSComboBoxCategory", comboBoxProperties, {} },
    { "NSComboBoxCell", "NSComboBoxCategory", comboBoxProperties, {} },
    { "NSControl", nullptr, controlProperties, controlComponents },
    { "NSBox", nullptr, boxProperties, {} },
    { "NSBrowser", nullptr, browserProperties, {} },
    { "NSCollectionView", nullptr, collectionViewProperties, {} },
    { "NSColorWell", nullptr, colorWellProperties, {} },
    { "NSDateFormatter", nullptr, dateFormatterProperties, {} },
    { "NSDatePicker", "NSDatePickerCategory", datePickerProperties, {} },
    { "NSDatePickerCell", "NSDatePickerCategory", datePickerProperties, {} },
    { "NSImageView", nullptr, imageViewProperties, {} },
    { "NSLevelIndicator", "NSLevelIndicatorCategory", levelIndicatorProperties, {} },
    { "NSLevelIndicatorCell", "NSLevelIndicatorCategory", levelIndicatorProperties, {} },
    { "NSMatrix", nullptr, matrixProperties, matrixComponents },
    { "NSNumberFormatter", nullptr, numberFormatterProperties, {} },
    { "NSOpenGLView", nullptr, {}, {} },
    { "NSOutlineView", nullptr, outlineViewProperties, {} },
    { "NSPanel", nullptr, panelProperties, {} },
    { "NSPathControl", "NSPathControlCategory", pathControlProperties, {} },
    { "NSPathCell", "NSPathControlCategory", pathControlProperties, {} },
    { "NSPopUpButton", "NSPopUpButtonCategory", popUpButtonProperties, {} },
    { "NSPopUpButtonCell", "NSPopUpButtonCategory", popUpButtonProperties, {} },
    { "NSProgressIndicator", nullptr, progressIndicatorProperties, {} },
    { "NSScroller", nullptr, scrollerProperties, {} },
    { "NSScrollView", nullptr, scrollViewProperties, {} },
    { "NSSearchField", "NSSearchFieldCategory", searchFieldProperties, {} },
    { "NSSearchFieldCell", "NSSearchFieldCategory", searchFieldProperties, {} },
    { "NSSecureTextField", "NSSecureTextFieldCategory", secureTextFieldProperties, {} },
    { "NSSecureTextFieldCell", "NSSecureTextFieldCategory", secureTextFieldProperties, {} },
    { "NSSegmentedControl", "NSSegmentedControlCategory", segmentedControlProperties, {} },
    { "NSSegmentedCell", "NSSegmentedControlCategory", segmentedControlProperties, {} },
    { "NSSlider", "NSSliderCategory", sliderProperties, {} },
    { "NSSliderCell", "NSSliderCategory", sliderProperties, {} },
    { "NSSplitView", nullptr, splitViewProperties, {} },
    { "NSStepper", "NSStepperCategory", stepperProperties, {} },
    { "NSStepperCell", "NSStepperCategory", stepperProperties, {} },
    { "NSTableColumn", nullptr, tableColumnProperties, tableColumnComponents },
    { "NSTableView", nullptr, tableViewProperties, tableViewComponents },
    { "NSTabView", nullptr, tabViewProperties, tabViewComponents },
    { "NSTabViewItem", nullptr, tabViewItemProperties, tabViewItemComponents },
    { "NSText", nullptr, textProperties, {} },
    { "NSTextField", "NSTextFieldCategory", textFieldProperties, {} },
    { "NSTextFieldCell", "NSTextFieldCategory", textFieldProperties, {} },
    { "NSTextView", nullptr, textViewProperties, {} },
    { "NSTokenField", "NSTokenFieldCategory", tokenFieldProperties, {} },
    { "NSTokenFieldCell", "NSTokenFieldCategory", tokenFieldProperties, {} },
    { "NSView", nullptr, viewProperties, viewComponents },
    { "NSByteCountFormatter", nullptr, byteCountFormatterProperties, {} },
    { "NSCell", nullptr, cellProperties, cellComponents },
    { "CALayer", nullptr, {}, layerComponents },
};
// clang-format on

QVariantList stringList(Names names)
{
    QVariantList list;
    list.reserve(qsizetype(names.size()));
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

} // namespace

QVariantList PZTypesFactory::createTypes() const
{
    QVariantList types;
    types.reserve(std::size(entries));
    for (const Entry &entry : entries) {
        QVariantMap type;
        type.insert(wire::key::className, QString::fromLatin1(entry.className));
        type.insert(wire::key::categories,
            entry.category ? QVariantList { QString::fromLatin1(entry.category) } : QVariantList());
        type.insert(wire::key::properties, stringList(entry.properties));
        type.insert(wire::key::components, stringList(entry.components));
        types.append(type);
    }
    return types;
}
