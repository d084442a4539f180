// Which inspectors of the Attributes pane show for a selection, over its whole order: an entry
// whose table is not written yet stands in with a one-editor table, so that the order and the
// names of all 56 entries are at work, not only those built so far.
#include "editors/editorregistrations.h"
#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "layout/layoutbuilder.h"
#include "layout/layoutimages.h"
#include "layout/layouttables.h"
#include "layoutfixture.h"
#include "objectmodel/keyvaluecoding.h"
#include "stublayoutowner.h"

#include <QTest>

#include <vector>

namespace {

// A single string editor at place 1.1, bound to the key "title", is enough to give an entry an
// inspector whose visibility can be tested.
constexpr PZLayoutRow standInRows[] = { { "1.1", {}, PZLayoutKind::String, "title" } };
// The entries keep this table's address, so it has to be an object of static storage rather than a
// local of the builder function.
constexpr PZInspectorTable standInTable { standInRows };

// Builds the pane from a patched copy of the real entries, keeping their order, so that expected
// titles can be listed as the pane orders them. The builder gets the address of the owner, which
// should therefore outlive the returned pane.
std::unique_ptr<PZInspectorPlane> buildAttributesPane(PZStubLayoutOwner &owner)
{
    // Being static, the list is copied and patched on the first call and then shared by the panes
    // of all later rows.
    static const std::vector<PZPaneEntry> entries = [] {
        std::vector<PZPaneEntry> all(
            std::begin(PZAttributesPaneEntries), std::end(PZAttributesPaneEntries));
        // Taken by reference so that the assignment reaches the copied entry. Entries that have a
        // table keep it, and PZAttributesPaneEntries itself stays unchanged.
        for (PZPaneEntry &entry : all)
            if (!entry.table)
                entry.table = &standInTable;
        return all;
    }();
    // Both registrations come before the build and run again for every data row, so they must
    // tolerate being repeated.
    PZRegisterEditors();
    PZRegisterLayoutImages();
    return PZLayoutBuilder(&owner).buildPane(
        PZPaneTable { "Attributes Inspector", "PZAttributesTemplate", entries });
}

// The key path of the first editor of the inspector.
QString firstKeyPath(const PZInspector &inspector)
{
    // The inspector must have a slice with a section. If the section's first item is missing or is
    // no sliver, the cast gives null and the result is an empty string.
    const auto *sliver = qobject_cast<PZInspectorSliver *>(
        inspector.slices().value(0)->sections().value(0)->sliversAndChoosers().value(0));
    return sliver ? sliver->properties().value(0)->keyPath() : QString();
}

// Qt Test calls the _data slot once and then the test slot once per row, so every row starts with
// a new owner and a new pane.
class AttributesPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheInspectorsOfTheCommonTypes_data();
    void showsTheInspectorsOfTheCommonTypes();
};

// An inspector is expected where all selected components have its type in common, so most rows can
// be checked by intersecting the type lists by hand.
void AttributesPaneTest::showsTheInspectorsOfTheCommonTypes_data()
{
    // Each component as its types, then its categories.
    QTest::addColumn<QList<QStringList>>("selection");
    // Titles are in pane order, which can differ from the order of the types. An empty list ends
    // the test after the titles are compared, so such rows leave the next column empty.
    QTest::addColumn<QStringList>("shown");
    // The controller that the first shown inspector's values go through.
    QTest::addColumn<QString>("values");

    // Names ending in "Category" must stand last in a list, because the test takes them off its
    // end.
    const QStringList button = { "NSButton", "NSControl", "NSView", "NSButtonCategory" };
    const QStringList buttonCell = { "NSButtonCell", "NSCell", "NSButtonCategory" };
    const QStringList window = { "NSWindow" };
    const QStringList panel = { "NSPanel", "NSWindow" };
    QTest::newRow("nothing") << QList<QStringList>() << QStringList() << QString();
    QTest::newRow("a button") << QList<QStringList> { button }
                              << QStringList { "Button", "Control", "View" } << "NSButtonCategory";
    // The generic inspectors follow every more particular one; a box is a view and no control.
    const QStringList box = { "NSBox", "NSView" };
    QTest::newRow("a button and a box")
        << QList<QStringList> { button, box } << QStringList { "View" } << "NSView";
    QTest::newRow("a view and a window")
        << QList<QStringList> { box, window } << QStringList() << QString();
    const QStringList tableView = { "NSTableView", "NSControl", "NSView" };
    const QStringList tableColumn = { "NSTableColumn" };
    QTest::newRow("a table view and one of its columns")
        << QList<QStringList> { tableView, tableColumn } << QStringList() << QString();
    // Equal lists still make two separate components, so this row also checks that the controller
    // holds both.
    QTest::newRow("two table columns") << QList<QStringList> { tableColumn, tableColumn }
                                       << QStringList { "Table Column" } << "NSTableColumn";
    QTest::newRow("an outline view")
        << QList<QStringList> { { "NSOutlineView", "NSTableView", "NSControl", "NSView" } }
        << QStringList { "Outline View", "Table View", "Control", "View" } << "NSOutlineView";
    QTest::newRow("a tab view and one of its items")
        << QList<QStringList> { { "NSTabView", "NSView" }, { "NSTabViewItem" } } << QStringList()
        << QString();
    QTest::newRow("a text view") << QList<QStringList> { { "NSTextView", "NSText", "NSView" } }
                                 << QStringList { "Text View", "View" } << "NSTextView";
    QTest::newRow("a text view and a button")
        << QList<QStringList> { { "NSTextView", "NSText", "NSView" }, button }
        << QStringList { "View" } << "NSView";
    QTest::newRow("a panel") << QList<QStringList> { panel } << QStringList { "Panel", "Window" }
                             << "NSPanel";
    // The panel's list contains NSWindow but the window's lacks NSPanel, so the Panel inspector
    // drops out and Window comes first.
    QTest::newRow("a window and a panel")
        << QList<QStringList> { window, panel } << QStringList { "Window" } << "NSWindow";
    // They share only the category, for which no inspector shows.
    QTest::newRow("a button and its cell")
        << QList<QStringList> { button, buttonCell } << QStringList() << QString();
    QTest::newRow("a layer") << QList<QStringList> { { "CALayer" } } << QStringList() << QString();
    // The pane puts Button Cell before Popup Button Cell although the types start with the
    // pop-up's. The first shown inspector therefore goes through NSButtonCategory, not
    // NSPopUpButtonCategory.
    QTest::newRow("a pop-up button cell")
        << QList<QStringList> { { "NSPopUpButtonCell", "NSButtonCell", "NSCell",
               "NSPopUpButtonCategory", "NSButtonCategory" } }
        << QStringList { "Button Cell", "Popup Button Cell", "Cell" } << "NSButtonCategory";
    // A token field is a text field, and a token field cell a text field cell.
    const QStringList tokenField = { "NSTokenField", "NSTextField", "NSControl", "NSView",
        "NSTokenFieldCategory", "NSTextFieldCategory" };
    const QStringList textField = { "NSTextField", "NSControl", "NSView", "NSTextFieldCategory" };
    const QStringList tokenFieldCell = { "NSTokenFieldCell", "NSTextFieldCell", "NSCell",
        "NSTokenFieldCategory", "NSTextFieldCategory" };
    const QStringList textFieldCell = { "NSTextFieldCell", "NSCell", "NSTextFieldCategory" };
    QTest::newRow("a token field")
        << QList<QStringList> { tokenField }
        << QStringList { "Token Field", "Text Field", "Control", "View" } << "NSTokenFieldCategory";
    // NSTokenField and NSTokenFieldCategory are missing from the text field, which leaves
    // NSTextField, NSControl, NSView and NSTextFieldCategory in common.
    QTest::newRow("a token field and a text field")
        << QList<QStringList> { tokenField, textField }
        << QStringList { "Text Field", "Control", "View" } << "NSTextFieldCategory";
    // The two categories differ, so the first inspector left is Control, whose values go through
    // the controller named after the class.
    QTest::newRow("a text field and a button") << QList<QStringList> { textField, button }
                                               << QStringList { "Control", "View" } << "NSControl";
    QTest::newRow("a token field cell")
        << QList<QStringList> { tokenFieldCell }
        << QStringList { "Token Field Cell", "Text Field Cell", "Cell" } << "NSTokenFieldCategory";
    QTest::newRow("two text field cells")
        << QList<QStringList> { textFieldCell, textFieldCell }
        << QStringList { "Text Field Cell", "Cell" } << "NSTextFieldCategory";
    QTest::newRow("a token field cell and a text field cell")
        << QList<QStringList> { tokenFieldCell, textFieldCell }
        << QStringList { "Text Field Cell", "Cell" } << "NSTextFieldCategory";
    QTest::newRow("a text field and its cell")
        << QList<QStringList> { textField, textFieldCell } << QStringList() << QString();
    // Even two categories in common, NSTokenFieldCategory and NSTextFieldCategory, show nothing
    // without a common type.
    QTest::newRow("a token field and its cell")
        << QList<QStringList> { tokenField, tokenFieldCell } << QStringList() << QString();
    QTest::newRow("a text field cell and a button cell")
        << QList<QStringList> { textFieldCell, buttonCell } << QStringList { "Cell" } << "NSCell";
    QTest::newRow("a search field cell")
        << QList<QStringList> { { "NSSearchFieldCell", "NSTextFieldCell", "NSCell",
               "NSSearchFieldCategory", "NSTextFieldCategory" } }
        << QStringList { "Search Text Field Cell", "Text Field Cell", "Cell" }
        << "NSSearchFieldCategory";
    QTest::newRow("a cell and a view")
        << QList<QStringList> { { "NSCell" }, { "NSView" } } << QStringList() << QString();
    QTest::newRow("the application and a menu")
        << QList<QStringList> { { "NSApplication" }, { "NSMenu" } } << QStringList() << QString();
}

void AttributesPaneTest::showsTheInspectorsOfTheCommonTypes()
{
    QFETCH(QList<QStringList>, selection);
    QFETCH(QStringList, shown);
    QFETCH(QString, values);

    PZStubLayoutOwner owner;
    // Declared after the owner, so the pane is destroyed before it.
    const auto pane = buildAttributesPane(owner);
    // A selection seen before leaves controllers behind; they must not show anything now.
    owner.inspect({ new PZStubComponent({ QStringLiteral("NSButton") }, {}, {}, &owner) });
    QList<PZStubComponent *> components;
    // Each list is copied because the loop below empties its end, and the fetched row should stay
    // as it was.
    for (QStringList types : selection) {
        QStringList categories;
        // Splits the trailing categories from the types; prepending restores their order. A token
        // field ends with NSTokenFieldCategory and NSTextFieldCategory: the second is taken first,
        // then the other goes in front of it, leaving four types.
        while (!types.isEmpty() && types.last().endsWith(QStringLiteral("Category")))
            categories.prepend(types.takeLast());
        components.append(new PZStubComponent(types, categories, {}, &owner));
    }
    owner.inspect(components);
    // Retries while events are processed, since the inspectors may show or hide some time after
    // inspect() returns.
    QTRY_COMPARE(shownTitles(*pane), shown);
    if (shown.isEmpty())
        return;

    // The values of the first shown inspector go through the controller of its name, which
    // holds the whole selection.
    const PZInspector *first = nullptr;
    // The check on first keeps the earliest visible inspector. One must exist, because the titles
    // matched a list that is not empty, so first can be dereferenced below.
    for (const PZInspector *inspector : pane->inspectors())
        if (!first && inspector->isVisible())
            first = inspector;
    const QString controller = QStringLiteral("categorizedComponentControllers.") + values;
    // For a button the path must start with
    // "categorizedComponentControllers.NSButtonCategory.selection.". Including ".selection." makes
    // the whole controller name count; otherwise an expected NSTextField would also accept
    // NSTextFieldCategory.
    QVERIFY2(firstKeyPath(*first).startsWith(controller + QStringLiteral(".selection.")),
        qPrintable(firstKeyPath(*first)));
    const QVariantList selected
        = platform::valueForKeyPath(&owner, controller + QStringLiteral(".selectedObjects"))
              .toList();
    // Compares the number of objects, not their identity. A key path that yields no list converts
    // to an empty one and fails here, as the selection has at least one component.
    QCOMPARE(selected.size(), components.size());
}

} // namespace

// The test class is declared in this source file, so the moc output must be included after it for
// its Q_OBJECT members to be defined.
QTEST_MAIN(AttributesPaneTest)
#include "tst_attributespane.moc"
