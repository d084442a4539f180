// Every property key of the types table is answered by the companion for its type, or is
// listed here as left unmapped on purpose (a key of the table that a Qt widget has no
// counterpart for: companion/README.md lists the keys answered); and every key the companion
// answers is in its type's row of the table, but the few it reports beside the table. A key
// added to or dropped from the table, or an accessor dropped or added, shows here rather than
// as a value that silently never arrives or a list that no longer tells the truth.
#include "companion/core/keys/propertymapping.h"
#include "wire/names.h"
#include "wire/readonlykeys.h"
#include "wire/typesfactory.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

// One row of the unmapped table: a type and those of its keys that the companion does not answer.
// The rows are data for the tests alone, so changing one changes what is expected of the
// companion, not what the companion does.
struct UnmappedKeys
{
    // Compared as Latin-1 with the "class" value of a types table entry, exactly and with case, so
    // the spelling has to be the table's own.
    const char *type;
    // An initializer_list does not own its strings and copying one copies no elements. A row built
    // from a shared list such as searchFieldKeys therefore refers to that list's array, which is
    // valid because both live at namespace scope for the whole run.
    std::initializer_list<const char *> keys;
};

// A control and its cell leave the same keys unmapped.
const std::initializer_list<const char *> searchFieldKeys { "pzRecentsAutosaveName",
    "pzMaximumRecents", "pzSendsWholeSearchString", "pzSendsSearchStringImmediately",
    "pzDefaultMaximumRecents" };
// Used for both NSSegmentedControl and NSSegmentedCell, so a key here has to be in the table's row
// of each and answered for neither. Once the companion answers one of them for the control alone,
// the shared list no longer fits and the two rows need lists of their own.
const std::initializer_list<const char *> segmentedKeys { "segmentStyle", "pzTrackingMode",
    "segmentCount", "pzCurrentInspectedSegment", "pzInspectedSegments", "pzInspectedSegmentTitles",
    "pzLabelForInspectedSegment", "pzImageNamedForInspectedSegment",
    "pzImageScalingForInspectedSegment", "pzTagForInspectedSegment",
    "pzIsEnabledForInspectedSegment", "pzIsSelectedForInspectedSegment",
    "pzToolTipForInspectedSegment", "pzWidthForInspectedSegment",
    "pzAutosizeValueForInspectedSegment" };
// The lists go by type alone: pzAllowsOnlyRomanCharacters is here for the text field and its cell,
// and again in the row of NSTextView, because neither place excuses the key for the other.
const std::initializer_list<const char *> textFieldKeys { "allowsEditingTextAttributes",
    "pzSendsActionOnEndEditing", "pzLayout", "pzEditingBehavior", "pzAllowsOnlyRomanCharacters" };
// Nothing is inherited from textFieldKeys. A key listed for NSTextField says nothing about
// NSTokenField, so a text field key that also stood in the token field's own row of the table
// would have to be answered there or added here.
const std::initializer_list<const char *> tokenFieldKeys { "tokenStyle", "completionDelay" };

// The keys of the table without a Qt counterpart, per type, in table order.
const UnmappedKeys unmapped[] = {
    { "NSApplication", { "activationPolicy" } },
    { "NSMenu", { "autoenablesItems", "showsStateColumn" } },
    { "NSMenuItem",
        { "alternate", "tag", "indentationLevel", "pzOnStateImageNamed", "pzOffStateImageNamed",
            "pzMixedStateImageNamed" } },
    { "NSWindow",
        { "frameAutosaveName", "hasShadow", "allowsToolTipsWhenApplicationIsInactive",
            "hidesOnDeactivate", "autorecalculatesKeyViewLoop", "oneShot", "backingType",
            "showsToolbarButton", "collectionBehavior", "animationBehavior",
            "pzContentBorderPreset", "pzContentBorderThicknessMaxYEdge",
            "pzDefaultContentBorderThicknessMaxYEdge", "pzContentBorderThicknessMinYEdge",
            "pzDefaultContentBorderThicknessMinYEdge" } },
    { "NSToolbar",
        { "prefersToBeShown", "allowsUserCustomization", "showsBaselineSeparator", "sizeMode",
            "autosavesConfiguration" } },
    { "NSToolbarItem",
        { "tag", "visibilityPriority", "autovalidates", "pzMinSizeWidth", "pzMaxSizeWidth",
            "pzMinSizeHeight", "pzMaxSizeHeight" } },
    { "NSLayoutConstraint",
        { "constant", "relation", "priority", "multiplier", "firstAttribute", "secondAttribute",
            "pzSuperviewRelationship" } },
    { "NSButton",
        { "bezelStyle", "transparent", "alternateTitle", "alignment", "imageScaling",
            "pzAlternateImageNamed", "pzSoundNamed" } },
    { "NSButtonCell",
        { "bezelStyle", "transparent", "alternateTitle", "alignment", "imageScaling",
            "pzAlternateImageNamed", "pzSoundNamed" } },
    { "NSComboBox", { "usesDataSource", "buttonBordered" } },
    { "NSComboBoxCell", { "usesDataSource", "buttonBordered" } },
    { "NSControl",
        { "tag", "allowsExpansionToolTips", "pzTruncatesLastVisibleLine", "pzControlSize" } },
    { "NSBox",
        { "boxType", "borderType", "borderColor", "fillColor", "transparent",
            "pzContentViewMarginsWidth", "pzContentViewMarginsHeight", "borderWidth",
            "cornerRadius" } },
    { "NSBrowser",
        { "columnsAutosaveName", "maxVisibleColumns", "titled", "separatesColumns",
            "allowsMultipleSelection", "allowsEmptySelection", "allowsBranchSelection",
            "allowsTypeSelect", "sendsActionOnArrowKeys", "hasHorizontalScroller",
            "columnResizingType", "prefersAllColumnUserResizing", "minColumnWidth",
            "pzDefaultColumnWidth" } },
    { "NSCollectionView",
        { "maxNumberOfRows", "maxNumberOfColumns", "pzHasSecondaryBackgroundColor",
            "pzPrimaryBackgroundColor", "pzSecondaryBackgroundColor", "selectable",
            "allowsMultipleSelection" } },
    { "NSColorWell", { "color", "bordered" } },
    { "NSDateFormatter",
        { "pzDateFormatterBehavior", "dateStyle", "doesRelativeDateFormatting", "timeStyle",
            "dateFormat" } },
    { "NSDatePicker", { "datePickerMode", "drawsBackground" } },
    { "NSDatePickerCell", { "datePickerMode", "drawsBackground" } },
    { "NSImageView",
        { "pzImageNamed", "animates", "editable", "imageScaling", "imageFrameStyle",
            "imageAlignment" } },
    { "NSLevelIndicator",
        { "pzLevelIndicatorStyle", "pzEditable", "tickMarkPosition", "numberOfMajorTickMarks",
            "numberOfTickMarks", "minValue", "maxValue", "warningValue", "criticalValue",
            "doubleValue" } },
    { "NSLevelIndicatorCell",
        { "pzLevelIndicatorStyle", "pzEditable", "tickMarkPosition", "numberOfMajorTickMarks",
            "numberOfTickMarks", "minValue", "maxValue", "warningValue", "criticalValue",
            "doubleValue" } },
    { "NSMatrix",
        { "pzNumberOfRows", "pzNumberOfColumns", "mode", "allowsEmptySelection", "selectionByRect",
            "backgroundColor", "drawsBackground", "pzCellSizeWidth", "pzCellSizeHeight",
            "pzInterCellSpacingWidth", "pzInterCellSpacingHeight", "autosizesCells",
            "autorecalculatesCellSize" } },
    { "NSNumberFormatter",
        { "pzFormatterBehavior", "positiveFormat", "negativeFormat", "attributedStringForZero",
            "pzTenOhMinimum", "pzTenOhMaximum", "thousandSeparator", "pzShowsNegativeNumbersInRed",
            "hasThousandSeparators", "pzLocalizesFormat", "pzStyle", "minimum",
            "pzMinimumDefaultValue", "maximum", "pzMaximumDefaultValue", "lenient",
            "positiveFormat", "negativeFormat", "paddingPosition", "formatWidth",
            "paddingCharacter", "roundingMode", "roundingIncrement", "multiplier", "groupingSize",
            "secondaryGroupingSize", "usesGroupingSeparator", "allowsFloats",
            "generatesDecimalNumbers", "alwaysShowsDecimalSeparator", "minimumIntegerDigits",
            "maximumIntegerDigits", "minimumFractionDigits", "maximumFractionDigits",
            "decimalSeparator", "currencyDecimalSeparator", "groupingSeparator", "currencyCode" } },
    { "NSOutlineView",
        { "autoresizesOutlineColumn", "indentationMarkerFollowsCell", "autosaveExpandedItems" } },
    { "NSPanel", { "pzPanelStyle", "pzDocumentModalStyle" } },
    { "NSPathControl",
        { "pzPath", "pzPlaceholderString", "pathStyle", "backgroundColor", "pzEditable", "font",
            "pzAllowsAllTypes", "pzAllowedTypes", "pzAllowsSpecificTypes" } },
    { "NSPathCell",
        { "pzPath", "pzPlaceholderString", "pathStyle", "backgroundColor", "pzEditable", "font",
            "pzAllowsAllTypes", "pzAllowedTypes", "pzAllowsSpecificTypes" } },
    { "NSPopUpButton",
        { "pzArrowPosition", "preferredEdge", "autoenablesItems", "pzAltersStateOfSelectedItem" } },
    { "NSPopUpButtonCell",
        { "pzArrowPosition", "preferredEdge", "autoenablesItems", "pzAltersStateOfSelectedItem" } },
    { "NSProgressIndicator", { "displayedWhenStopped", "controlSize" } },
    { "NSScroller", { "arrowsPosition" } },
    { "NSScrollView",
        { "scrollerKnobStyle", "findBarPosition", "horizontalScrollElasticity",
            "verticalScrollElasticity", "usesPredominantAxisScrolling", "horizontalLineScroll",
            "verticalLineScroll", "horizontalPageScroll", "verticalPageScroll", "pzCopiesOnScroll",
            "autohidesScrollers", "allowsMagnification", "minMagnification", "maxMagnification" } },
    { "NSSearchField", searchFieldKeys },
    { "NSSearchFieldCell", searchFieldKeys },
    { "NSSegmentedControl", segmentedKeys },
    { "NSSegmentedCell", segmentedKeys },
    { "NSSlider", { "allowsTickMarkValuesOnly" } },
    { "NSSliderCell", { "allowsTickMarkValuesOnly" } },
    { "NSSplitView", { "autosaveName", "dividerStyle", "pzHoldingPriorities" } },
    { "NSTableColumn",
        { "pzSortDescriptorKey", "pzSortDescriptorSelector", "pzSortDescriptorAscending" } },
    { "NSTableView",
        { "allowsColumnResizing", "columnAutoresizingStyle", "selectionHighlightStyle", "gridColor",
            "allowsEmptySelection", "allowsColumnSelection", "allowsTypeSelect", "autosaveName",
            "autosaveTableColumns", "rowSizeStyle", "pzRowHeight", "intercellSpacing" } },
    { "NSTabView", { "drawsBackground", "controlSize" } },
    { "NSText",
        { "pzMinSizeWidth", "pzMaxSizeWidth", "pzMinSizeHeight", "pzMaxSizeHeight",
            "horizontallyResizable", "verticallyResizable" } },
    { "NSTextField", textFieldKeys },
    { "NSTextFieldCell", textFieldKeys },
    { "NSTextView",
        { "baseWritingDirection", "layoutOrientation", "selectionGranularity", "importsGraphics",
            "allowsImageEditing", "pzAllowsNonContiguousLayout",
            "allowsDocumentBackgroundColorChange", "pzAllowsOnlyRomanCharacters", "usesFontPanel",
            "usesRuler", "usesInspectorBar", "pzFindStyle", "incrementalSearchingEnabled",
            "drawsBackground", "insertionPointColor", "continuousSpellCheckingEnabled",
            "automaticSpellingCorrectionEnabled", "grammarCheckingEnabled",
            "automaticLinkDetectionEnabled", "automaticQuoteSubstitutionEnabled",
            "automaticDashSubstitutionEnabled", "automaticDataDetectionEnabled",
            "automaticTextReplacementEnabled", "smartInsertDeleteEnabled" } },
    { "NSTokenField", tokenFieldKeys },
    { "NSTokenFieldCell", tokenFieldKeys },
    { "NSView",
        { "pzAlignmentRect", "focusRingType", "canDrawConcurrently", "autoresizesSubviews",
            "translatesAutoresizingMaskIntoConstraints", "autoresizingMask", "alphaValue" } },
    { "NSByteCountFormatter",
        { "allowedUnits", "countStyle", "allowsNonnumericFormatting", "includesUnit",
            "includesCount", "includesActualByteCount", "adaptive", "zeroPadsFractionDigits",
            "pzShouldShowActualByteCount" } },
    { "NSCell", { "truncatesLastVisibleLine", "tag", "backgroundStyle", "controlSize" } },
};

// The keys the companion reports wherever their type is known, though the table does not list
// them: Ocellan reads them for its titles.
struct KeyBesideTheTable
{
    // Matched with the table's type name and also passed to readableKeys(), so it has to be a name
    // the companion knows as well.
    const char *type;
    // Taken from wire's constants rather than spelled out again, so the tests follow the key when
    // its text changes.
    QLatin1StringView key;
};
// An entry works both ways in everyAnsweredKeyIsInTheTable(): it excuses the key from being in the
// type's row, and it requires the companion to answer the key for that type. An exemption whose
// key is no longer answered therefore fails the test instead of lingering.
const KeyBesideTheTable besideTheTable[] = {
    { "NSWindow", wire::property::documentEdited },
    { "NSCell", wire::property::shownTitle },
    { "NSMenu", wire::property::shownTitle },
    { "NSToolbar", wire::property::shownTitle },
    { "NSMenuItem", wire::property::isSeparatorItem },
};

// Type and key have to match within the same entry. With shownTitle listed for NSCell, NSMenu and
// NSToolbar, asking for it with NSMenuItem gives false, although NSMenuItem has an entry of its
// own for another key.
bool isBesideTheTable(const QString &type, const QString &key)
{
    return std::any_of(
        std::begin(besideTheTable), std::end(besideTheTable), [&](const KeyBesideTheTable &entry) {
            return type == QLatin1StringView(entry.type) && key == entry.key;
        });
}

// Gives the keys of the first row whose type matches, as QStrings so that they compare directly
// with the table's keys; for NSSlider that is the single key allowsTickMarkValuesOnly. The search
// stops at that row, so a type's keys have to stand together in one row: a second row for the same
// type would not be read.
QStringList unmappedKeys(const QString &type)
{
    for (const UnmappedKeys &entry : unmapped) {
        if (type == QLatin1StringView(entry.type)) {
            QStringList keys;
            for (const char *key : entry.keys)
                keys.append(QString::fromLatin1(key));
            return keys;
        }
    }
    // A type without a row has nothing excused, so the companion has to answer all the keys the
    // table gives it.
    return {};
}

// The tests compare plain lists of names and need no widgets. Each one fetches the types table
// anew and shares no state with the others, so they can run alone or in any order.
class KeyCoverageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKeyIsAnsweredOrListed();
    void everyAnsweredKeyIsInTheTable();
    void keysReportedReadOnlyAreThoseNeverWritten();
};

// Holds each key of a type's row to exactly one of two states, answered or listed. The first inner
// loop finds keys in neither state; the second finds listed keys that are answered too, or that
// the row does not have. Both are needed: if the companion began to answer color for NSColorWell,
// the first loop would be content and only the second would show the outdated entry.
void KeyCoverageTest::everyKeyIsAnsweredOrListed()
{
    // Mismatches are gathered and checked once at the end, because QVERIFY2 returns from the test
    // at its first failure and would hide the rest.
    QStringList faults;
    // Kept for the last loop, which needs the names of all the table's types at once.
    QStringList typeNames;
    const QVariantList types = PZTypesFactory().createTypes();
    for (const QVariant &entry : types) {
        // A missing "class" or "properties" value reads as an empty string or list here, not as an
        // error.
        const QVariantMap type = entry.toMap();
        const QString name = type.value(QStringLiteral("class")).toString();
        typeNames.append(name);
        const QStringList keys = type.value(QStringLiteral("properties")).toStringList();
        const QStringList answered = companion::properties::readableKeys(name);
        const QStringList listed = unmappedKeys(name);
        for (const QString &key : keys) {
            if (!answered.contains(key) && !listed.contains(key))
                faults.append(
                    QStringLiteral("%1.%2 is neither answered nor listed").arg(name, key));
        }
        // Goes through the listed keys rather than the table's, since a key dropped from the table
        // would never come up in the loop above.
        for (const QString &key : listed) {
            if (answered.contains(key) || !keys.contains(key))
                faults.append(QStringLiteral("%1.%2 is listed but answered or not in the table")
                                  .arg(name, key));
        }
    }
    // A row whose type has left the table is not looked up by the loop over the types, so its name
    // is checked separately.
    for (const UnmappedKeys &entry : unmapped) {
        if (!typeNames.contains(QLatin1StringView(entry.type)))
            faults.append(QStringLiteral("%1 is listed but not in the table")
                              .arg(QLatin1StringView(entry.type)));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// The opposite direction to everyKeyIsAnsweredOrListed(): it starts from what the companion
// answers and looks for each key in the type's row, then among the entries beside the table. A new
// accessor for a type of the table thus needs a key in the row or an entry in besideTheTable.
void KeyCoverageTest::everyAnsweredKeyIsInTheTable()
{
    QStringList faults;
    const QVariantList types = PZTypesFactory().createTypes();
    for (const QVariant &entry : types) {
        const QVariantMap type = entry.toMap();
        const QString name = type.value(QStringLiteral("class")).toString();
        const QStringList keys = type.value(QStringLiteral("properties")).toStringList();
        for (const QString &key : companion::properties::readableKeys(name)) {
            // The two-argument arg() fills in both places marked %1, so the type is named at the
            // start and at the end of the message.
            if (!keys.contains(key) && !isBesideTheTable(name, key))
                faults.append(QStringLiteral("%1.%2 is answered but not in the table's row of %1")
                                  .arg(name, key));
        }
    }
    // The entries are asked of the companion directly, without the table, so this also covers an
    // entry whose type has no row.
    for (const KeyBesideTheTable &entry : besideTheTable) {
        const QString name = QString::fromLatin1(entry.type);
        if (!companion::properties::readableKeys(name).contains(entry.key))
            faults.append(QStringLiteral("%1.%2 is listed beside the table but not answered")
                              .arg(name, entry.key));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// The keys Ocellan shows read-only are exactly those the companion answers for a type of the
// table and cannot write: a key that can never be written is not offered, and one that can is
// not held back.
void KeyCoverageTest::keysReportedReadOnlyAreThoseNeverWritten()
{
    // Pairs in the form type.key, such as NSWindow.title. The lookup and the removal below have to
    // join them in the same way. Being a set, it counts a pair reported twice as one.
    QSet<QString> reported;
    for (const wire::ReadOnlyKey &entry : wire::readOnlyKeys())
        reported.insert(QLatin1StringView(entry.type) + u'.' + QLatin1StringView(entry.key));
    QStringList faults;
    for (const QVariant &entry : PZTypesFactory().createTypes()) {
        const QVariantMap type = entry.toMap();
        const QString name = type.value(QStringLiteral("class")).toString();
        const QStringList readable = companion::properties::readableKeys(name);
        const QStringList writable = companion::properties::writableKeys(name);
        for (const QString &key : type.value(QStringLiteral("properties")).toStringList()) {
            // A key that is not answered at all is not read-only in this sense, so wire must not
            // report it either.
            const bool readOnly = readable.contains(key) && !writable.contains(key);
            // Unequal means a fault in either direction: a key that is never written but not
            // reported, or one reported though it can be written or is not answered.
            if (readOnly != reported.contains(name + u'.' + key))
                faults.append(QStringLiteral("%1.%2 is %3 but %4 read-only")
                                  .arg(name, key,
                                      readOnly ? QStringLiteral("never written")
                                               : QStringLiteral("written or not answered"),
                                      readOnly ? QStringLiteral("not reported")
                                               : QStringLiteral("reported")));
            // Crossed off after the comparison, and whether or not it agreed, so a mismatch is not
            // named again by the last loop. It also means a read-only key may stand only once in a
            // type's row: a second time its pair would be gone and the key would count as not
            // reported.
            reported.remove(name + u'.' + key);
        }
    }
    // What remains names a type or key the table does not have. The set has no fixed order, so
    // neither do these messages; as_const keeps the loop from detaching it.
    for (const QString &left : std::as_const(reported))
        faults.append(left + QStringLiteral(" is reported read-only but not in the table"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, or just those named on the
// command line.
QTEST_MAIN(KeyCoverageTest)
#include "tst_keycoverage.moc"
