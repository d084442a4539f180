// The control inspectors at work over stub components: which selections show them and through
// which controller they edit, the flags that several editors share bit by bit, the section
// shown only where the toolkit has it, and the pop-ups whose choices the target reports (those
// of tab views among them).
#include "editors/inspectorarrayproperty.h"
#include "inspector/inspector.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layout/inspectorfactory.h"
#include "layoutfixture.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "showninspector.h"
#include "stublayoutowner.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/stepper.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A control of the type, with the category it shares with its cell when it has one.
PZStubComponent *control(QObject *parent, const QString &type, const QString &category,
    const QVariantMap &properties = {})
{
    // The type list runs from the specific class to the root view, as the inspectors match on any
    // type a component carries. A category equal to the type means that the control has none of
    // its own, so the list stays empty instead of naming the type twice: NSSegmentedControl with
    // NSSegmentedControlCategory gives one entry.
    return new PZStubComponent({ type, QStringLiteral("NSControl"), QStringLiteral("NSView") },
        category == type ? QStringList() : QStringList { category }, properties, parent);
}

const QString datePicker = QStringLiteral("NSDatePicker");
const QString datePickerCategory = QStringLiteral("NSDatePickerCategory");
// Used both to build the stub pickers and to read their flags back after an edit, so the two sides
// cannot drift apart.
const QString elementsKey = QStringLiteral("datePickerElements");

// Qt Test finds the private slots by name: a slot that ends in "_data" runs before its namesake
// and fills a table, and the namesake then runs once per row. There is no init or cleanup slot;
// each row builds its own owner, inspector and components, so nothing carries over from one row to
// the next.
class ControlInspectorsTest : public QObject
{
    Q_OBJECT

private slots:
    void shownForItsTypeAloneEditedThroughItsName_data();
    void shownForItsTypeAloneEditedThroughItsName();
    void elementFlagsAreWrittenBitByBit_data();
    void elementFlagsAreWrittenBitByBit();
    void magnificationShowsOnlyWhereTheToolkitHasIt_data();
    void magnificationShowsOnlyWhereTheToolkitHasIt();
    void popUpListsTheReportedChoices_data();
    void popUpListsTheReportedChoices();
    void fontAndStyleEditsAskForALegalSize_data();
    void fontAndStyleEditsAskForALegalSize();
    void recentsSwitchBetweenUnlimitedAndANumber_data();
    void recentsSwitchBetweenUnlimitedAndANumber();
    void listButtonsFollowTheEnablingKey_data();
    void listButtonsFollowTheEnablingKey();
    void numberEditorsShareRows_data();
    void numberEditorsShareRows();
};

// Builds most rows from the factory's own entries instead of from literals, so the test follows
// the layout tables. The checks inside also guard the tables themselves: a failed one returns at
// once, before the row of that entry is added.
void ControlInspectorsTest::shownForItsTypeAloneEditedThroughItsName_data()
{
    // The cell class of each control whose inspector edits through a category.
    const QHash<QString, QString> cells = {
        { "NSPopUpButton", "NSPopUpButtonCell" },
        { "NSButton", "NSButtonCell" },
        { "NSComboBox", "NSComboBoxCell" },
        { "NSDatePicker", "NSDatePickerCell" },
        { "NSLevelIndicator", "NSLevelIndicatorCell" },
        { "NSPathControl", "NSPathCell" },
        { "NSSearchField", "NSSearchFieldCell" },
        { "NSSecureTextField", "NSSecureTextFieldCell" },
        { "NSSegmentedControl", "NSSegmentedCell" },
        { "NSSlider", "NSSliderCell" },
        { "NSStepper", "NSStepperCell" },
        { "NSTokenField", "NSTokenFieldCell" },
        { "NSTextField", "NSTextFieldCell" },
    };
    // Within this function the name hides the helper function control(). The list holds the base
    // types that are appended to the type of a control.
    const QStringList control = { QStringLiteral("NSControl"), QStringLiteral("NSView") };
    const QStringList cell = { QStringLiteral("NSCell") };
    const QStringList view = { QStringLiteral("NSView") };
    QTest::addColumn<int>("entry");
    // The inspected component's types, and those of the component it is selected with.
    QTest::addColumn<QStringList>("types");
    // Selected next to the inspected component in the second half of the test. It must lack the
    // inspected type, or the inspector would rightly stay visible.
    QTest::addColumn<QStringList>("partner");

    // Entry numbers of the inspectors of controls. The list is walked twice: once to add a row for
    // each entry, and again below to find the control that belongs to a cell.
    QList<int> controls;
    for (int entry = 27; entry <= 48; ++entry)
        controls.append(entry);
    // These two lie outside the contiguous range but follow the same rules, so they are appended
    // by hand.
    controls << 54 << 55;
    for (int entry : std::as_const(controls)) {
        const PZPaneEntry *pane = PZInspectorFactory::paneEntry(entry);
        QVERIFY(pane && pane->table);
        // The visible type decides when the inspector shows, while the values name picks the
        // controller that its editors go through. The names are equal for a component without a
        // category.
        const QString type = QString::fromLatin1(pane->visibleType.name);
        const QString values = QString::fromLatin1(pane->valuesName.name);
        // A control that shares a category with its cell is inspected together with the cell;
        // any other with a plain view.
        QCOMPARE(values != type, cells.contains(type));
        // NSDatePicker, for example, becomes the types NSDatePicker, NSControl, NSView with the
        // partner NSDatePickerCell, NSCell. A type that is not in the table of cells gets a lone
        // NSView as its partner.
        QTest::addRow("%s", pane->title)
            << entry << QStringList { type } + control
            << (cells.contains(type) ? QStringList { cells.value(type) } + cell : view);
    }
    // A cell's inspector has its control's rows and edits through the same category; it is
    // inspected together with its control.
    for (int entry = 61; entry <= 73; ++entry) {
        const PZPaneEntry *pane = PZInspectorFactory::paneEntry(entry);
        QVERIFY(pane && pane->table);
        const QString type = QString::fromLatin1(pane->visibleType.name);
        // A reverse lookup, which works because no cell class occurs twice in the table. The name
        // cannot be derived by cutting off "Cell", since NSPathCell belongs to NSPathControl and
        // NSSegmentedCell to NSSegmentedControl. An unknown cell gives an empty string, which the
        // next check reports under the pane's title.
        const QString owner = cells.key(type);
        QVERIFY2(!owner.isEmpty(), pane->title);
        // Stays null when no control entry shows for the owner's type, and the check after the
        // loop then names the cell's pane.
        const PZPaneEntry *ofControl = nullptr;
        for (int other : std::as_const(controls))
            if (QLatin1StringView(PZInspectorFactory::paneEntry(other)->visibleType.name) == owner)
                ofControl = PZInspectorFactory::paneEntry(other);
        QVERIFY2(ofControl, pane->title);
        // Compares the table pointers: the cell must use the very table of its control, not a copy
        // with equal rows, so a change to one shows in both.
        QCOMPARE(pane->table, ofControl->table);
        QCOMPARE(QLatin1StringView(pane->valuesName.name),
            QLatin1StringView(ofControl->valuesName.name));
        QTest::addRow("%s", pane->title)
            << entry << QStringList { type } + cell << QStringList { owner } + control;
    }
    // The plain cell has no control to pair it with, so it is added outside the loops, with an
    // ordinary view as its partner.
    QTest::addRow("Cell") << 74 << cell << view;
}

// A component alone shows its inspector, whose editors read its values through the controller
// of its category (or of its type). Together with its cell or control, which carries the same
// category, or with another kind of component, the inspector hides: the type is not common to
// the selection, though the category's controller selects both.
void ControlInspectorsTest::shownForItsTypeAloneEditedThroughItsName()
{
    QFETCH(int, entry);
    QFETCH(QStringList, types);
    QFETCH(QStringList, partner);
    const PZPaneEntry &pane = *PZInspectorFactory::paneEntry(entry);
    const QString type = QString::fromLatin1(pane.visibleType.name);
    const QString values = QString::fromLatin1(pane.valuesName.name);
    // Follows the same rule as control(): a values name equal to the type stands for "no
    // category", and the stub is then built without one.
    const QStringList categories = values == type ? QStringList() : QStringList { values };
    // One row is enough to prove that the editors are bound to the right controller, so the first
    // row of the table serves as the sample for each inspector.
    const PZLayoutRow &firstRow = pane.table->rows.front();
    const QString key = QString::fromLatin1(firstRow.key.name);

    PZStubLayoutOwner owner;
    ShownInspector shown(entry, owner);
    // Nothing has been inspected yet, so the inspector has to start out hidden. Without this
    // check, the wait for visibility below could pass without the selection having done anything.
    QVERIFY(!shown.inspector()->isVisible());

    // A colour row needs a real colour to reflect, while the other kinds of row are satisfied by a
    // number. The value is unlikely to be a default, so reading it back shows that it came from
    // the component.
    const QVariant value = firstRow.kind == PZLayoutKind::Color
        ? QVariant::fromValue(platform::Color::rgb(0.5, 0.25, 1.0))
        : QVariant(7);
    auto *alone = new PZStubComponent(types, categories, { { key, value } }, &owner);
    // The result of a new selection is polled: QTRY_VERIFY keeps the event loop running until the
    // condition holds or its timeout ends, so an update that arrives through the event loop is not
    // missed.
    owner.inspect({ alone });
    QTRY_VERIFY(shown.inspector()->isVisible());
    QVERIFY(platform::isEqual(shown.editors(1, 1).value(0)->reflectedValue(), value));

    // Carries the same categories but no properties. What matters is its types, which do not
    // include the inspected one.
    auto *other = new PZStubComponent(partner, categories, {}, &owner);
    owner.inspect({ alone, other });
    QTRY_VERIFY(!shown.inspector()->isVisible());
    // Tells a hidden inspector from an empty controller. A date picker and its cell share a
    // category, so that controller holds both, 2 in all. A controller named after a type holds 0
    // and not 1, because the partner lacks the type and the selection as a whole no longer
    // matches.
    QCOMPARE(owner.controller(values)->selectedObjects().size(), values == type ? 0 : 2);
}

void ControlInspectorsTest::elementFlagsAreWrittenBitByBit_data()
{
    // The Date Picker's inspector, or its cell's.
    QTest::addColumn<int>("entry");
    // One integer per selected component. The columns "expected" and "writes" run parallel to this
    // one, index by index.
    QTest::addColumn<QVariantList>("flags");
    // The two pop-ups' items and the two checkboxes' states before the edit, in the sliver's
    // order; none where the row does not say.
    QTest::addColumn<QStringList>("shown");
    // Position within the sliver: 0 is the date pop-up, 1 the time pop-up, 2 the Time Zone
    // checkbox and 3 the Era checkbox.
    QTest::addColumn<int>("editor");
    // The value picked in a pop-up, or the state a checkbox shows before its click.
    QTest::addColumn<QVariant>("choice");
    QTest::addColumn<QVariantList>("expected");
    // How often each component is written to. A count of 0 separates a component that was left
    // alone from one that was given its old value again.
    QTest::addColumn<QList<int>>("writes");

    // A checkbox is clicked once it shows its state over the pickers.
    const QVariant on = int(Qt::Checked);
    // The states are kept as plain integers because they share the "choice" column with the
    // numbers that the pop-ups pick.
    const QVariant off = int(Qt::Unchecked);
    const QVariant mixed = int(Qt::PartiallyChecked);
    // An empty list makes the test skip the comparison of what the four editors show before the
    // edit.
    const QStringList unsaid;
    // The date pop-up owns the bits 0xE0. Clearing them in 0xFE leaves 0x1E, and adding the choice
    // 0xC0 gives 0xDE, so the time and time zone bits survive.
    QTest::newRow("Month and Year over 0xFE")
        << 34 << QVariantList { 0xFE } << unsaid << 0 << QVariant(0xC0) << QVariantList { 0xDE }
        << QList { 1 };
    // The time pop-up owns 0x0E, and its empty choice clears just those bits: 0xFE becomes 0xF0,
    // with the date and the time zone still set.
    QTest::newRow("no time over 0xFE") << 34 << QVariantList { 0xFE } << unsaid << 1 << QVariant(0)
                                       << QVariantList { 0xF0 } << QList { 1 };
    // The Time Zone checkbox owns the single bit 0x10. It shows as on before the click, so the
    // click clears the bit and 0xFE becomes 0xEE.
    QTest::newRow("Time Zone off over 0xFE")
        << 34 << QVariantList { 0xFE } << unsaid << 2 << on << QVariantList { 0xEE } << QList { 1 };
    // The Era checkbox owns 0x100, which is not set in 0xFE, so the click adds it and leaves the
    // lower byte alone.
    QTest::newRow("Era on over 0xFE") << 34 << QVariantList { 0xFE } << unsaid << 3 << off
                                      << QVariantList { 0x1FE } << QList { 1 };
    // The second picker already has 0xC0 under the date mask. Its value would not change, so it
    // must not be written to at all.
    QTest::newRow("Month and Year over 0xFE and 0xC0")
        << 34 << QVariantList { 0xFE, 0xC0 } << unsaid << 0 << QVariant(0xC0)
        << QVariantList { 0xDE, 0xC0 } << QList { 1, 0 };
    // A click on a mixed checkbox turns it on everywhere: 0xE0 gains the bit 0x10, while 0xF0 has
    // it already and receives no write.
    QTest::newRow("mixed Time Zone over 0xF0 and 0xE0 turned on")
        << 34 << QVariantList { 0xF0, 0xE0 } << unsaid << 2 << mixed << QVariantList { 0xF0, 0xF0 }
        << QList { 0, 1 };
    // A combination that no choice lists is replaced under the mask alone.
    QTest::newRow("Hour and Minute over 0x109")
        << 34 << QVariantList { 0x109 } << unsaid << 1 << QVariant(0x0C) << QVariantList { 0x10D }
        << QList { 1 };

    // The cell's inspector has the same editors over the cells.
    const QString dayMonthYear = QStringLiteral("Month, Day and Year");
    // 236 is 224 + 12 and 254 is 224 + 14 + 16. The date part is the same in both, the time parts
    // 12 and 14 differ, the time zone bit is set in one alone, and neither has the era bit.
    const QStringList twoCells = { dayMonthYear, "Multiple Values", "mixed", "off" };
    QTest::newRow("cells 236 and 254, Hour and Minute")
        << 63 << QVariantList { 236, 254 } << twoCells << 1 << QVariant(12)
        << QVariantList { 236, 252 } << QList { 0, 1 };
    QTest::newRow("cells 236 and 254, the mixed Time Zone clicked")
        << 63 << QVariantList { 236, 254 } << twoCells << 2 << mixed << QVariantList { 252, 254 }
        << QList { 1, 0 };
    QTest::newRow("cell 0, Month and Year")
        << 63 << QVariantList { 0 } << QStringList { "None", "None", "off", "off" } << 0
        << QVariant(192) << QVariantList { 192 } << QList { 1 };
    QTest::newRow("cell 236, the choice shown already")
        << 63 << QVariantList { 236 }
        << QStringList { dayMonthYear, "Hour and Minute", "off", "off" } << 0 << QVariant(224)
        << QVariantList { 236 } << QList { 0 };
    // The lowest bit and those from 512 up belong to no editor and stay as they are.
    QTest::newRow("cell 737, Era")
        << 63 << QVariantList { 513 + 224 } << QStringList { dayMonthYear, "None", "off", "off" }
        << 3 << off << QVariantList { 513 + 224 + 256 } << QList { 1 };
    // The empty date choice clears 224 out of 753 and leaves 529, which is the time zone bit 16
    // plus the 513 that no editor owns.
    QTest::newRow("cell 753, no date") << 63 << QVariantList { 513 + 224 + 16 }
                                       << QStringList { dayMonthYear, "None", "on", "off" } << 0
                                       << QVariant(0) << QVariantList { 513 + 16 } << QList { 1 };
}

// The four "Elements" editors of the Date Picker and of its cell own disjoint bits of one
// integer: each shows its own bits of the selected components' values, and each write changes
// only its own bits of each component's own value, and only where they change.
void ControlInspectorsTest::elementFlagsAreWrittenBitByBit()
{
    QFETCH(int, entry);
    QFETCH(QVariantList, flags);
    QFETCH(QStringList, shown);
    QFETCH(int, editor);
    QFETCH(QVariant, choice);
    QFETCH(QVariantList, expected);
    QFETCH(QList<int>, writes);

    PZStubLayoutOwner owner;
    ShownInspector inspector(entry, owner);
    // Entry 34 inspects the control and the other entry its cell. Just the types differ; the
    // category and the key are the same, which is why one test body serves both.
    const QStringList types = entry == 34
        ? QStringList { datePicker, QStringLiteral("NSControl"), QStringLiteral("NSView") }
        : QStringList { QStringLiteral("NSDatePickerCell"), QStringLiteral("NSCell") };
    QList<PZStubComponent *> pickers;
    for (const QVariant &value : flags)
        pickers.append(
            new PZStubComponent(types, { datePickerCategory }, { { elementsKey, value } }, &owner));
    owner.inspect(pickers);
    QTRY_VERIFY(inspector.inspector()->isVisible());

    if (!shown.isEmpty()) {
        // All four editors stand in one sliver and differ by their position in it. A lookup with
        // the wrong editor type would give null, which the check below catches.
        auto *date = inspector.editor<PZInspectorTextEnumerationProperty>(1, 3, 0);
        auto *time = inspector.editor<PZInspectorTextEnumerationProperty>(1, 3, 1);
        auto *zone = inspector.editor<PZInspectorBooleanProperty>(1, 3, 2);
        auto *era = inspector.editor<PZInspectorBooleanProperty>(1, 3, 3);
        QVERIFY(date && time && zone && era);
        // Indexed by Qt::CheckState, whose values are 0 for unchecked, 1 for partially checked and
        // 2 for checked. The order of the words must therefore stay as it is.
        const QStringList states = { "off", "mixed", "on" };
        // Reads the widgets anew on each call, so the polling comparison below sees them change; a
        // list computed once would keep the first state.
        auto showing = [&] {
            return QStringList { date->popUpButton()->currentText(),
                time->popUpButton()->currentText(), states.value(zone->checkbox()->checkState()),
                states.value(era->checkbox()->checkState()) };
        };
        QTRY_COMPARE(showing(), shown);
    }

    // The lookup gives null when the editor at this position is not a pop-up, and the row then
    // takes the checkbox path.
    if (auto *popUp = inspector.editor<PZInspectorTextEnumerationProperty>(1, 3, editor)) {
        // The choices have to be in place before a value can be looked up, so this waits for a
        // separator with at least one item above it.
        QTRY_VERIFY(popUp->separatorRow() > 0);
        const int row = popUp->rowForValue(choice);
        QVERIFY(row >= 0);
        popUp->selectItemAtIndex(row);
    } else {
        auto *checkbox = inspector.editor<PZInspectorBooleanProperty>(1, 3, editor);
        QVERIFY(checkbox && checkbox->checkbox());
        // Both waits are needed before the click. QAbstractButton ignores click() while it is
        // disabled, and the outcome of a click depends on the state that the checkbox shows at
        // that moment.
        QTRY_VERIFY(checkbox->checkbox()->isEnabled());
        QTRY_COMPARE(int(checkbox->checkbox()->checkState()), choice.toInt());
        checkbox->checkbox()->click();
    }

    // The results are compared without polling: an edit must have reached the components by the
    // time the pop-up or checkbox call returns.
    for (qsizetype index = 0; index < pickers.size(); ++index) {
        const QVariant value = pickers[index]->properties().value(elementsKey);
        QVERIFY2(platform::isEqual(value, expected[index]),
            qPrintable(QStringLiteral("picker %1: %2").arg(index).arg(platform::describe(value))));
        QCOMPARE(pickers[index]->writes().size(), writes[index]);
    }
}

void ControlInspectorsTest::magnificationShowsOnlyWhereTheToolkitHasIt_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("toolkit with magnification") << true;
    QTest::newRow("older toolkit") << false;
}

void ControlInspectorsTest::magnificationShowsOnlyWhereTheToolkitHasIt()
{
    QFETCH(bool, available);
    // Both branches convert to a pointer to the base owner, so the rest of the test does not care
    // which toolkit it has been given.
    std::unique_ptr<PZStubLayoutOwner> owner
        = available ? std::make_unique<PZStubLayoutOwner>() : std::make_unique<OlderToolkitOwner>();
    // Declared after the owner it refers to, so it is destroyed first and does not outlive that
    // owner.
    ShownInspector shown(42, *owner);
    owner->inspect(
        { new PZStubComponent({ QStringLiteral("NSScrollView"), QStringLiteral("NSView") }, {},
            { { QStringLiteral("allowsMagnification"), false } }, owner.get()) });
    QTRY_VERIFY(shown.inspector()->isVisible());
    const QList<PZInspectorSection *> sections = shown.sections();
    // The fifth section exists with either toolkit. It is hidden rather than left out, so the
    // count holds in both rows and the last index is valid.
    QCOMPARE(sections.size(), 5);
    for (int index = 0; index < 4; ++index)
        QVERIFY(sections[index]->isVisible());
    QTRY_COMPARE(sections[4]->isVisible(), available);
}

void ControlInspectorsTest::popUpListsTheReportedChoices_data()
{
    QTest::addColumn<int>("entry");
    // The pop-up's section and sliver, and the key of the current choice.
    QTest::addColumn<QList<int>>("place");
    QTest::addColumn<QString>("currentKey");
    QTest::addColumn<QList<QVariantMap>>("components");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("shown");

    // The same cases for the segments of a segmented control and the tabs of a tab view.
    auto addRows = [](const char *kind, int entry, const QList<int> &place, const QString &values,
                       const QString &titles, const QString &current, const QStringList &three) {
        // Values and titles are parallel lists: the title at an index belongs to the value at the
        // same index, and the current key holds one of the values. The strings are copied one by
        // one into a list of variants, the form in which the target reports them.
        const QVariantMap first { { values, QVariantList { 0, 1, 2 } },
            { titles, QVariantList(three.begin(), three.end()) }, { current, 0 } };
        QVariantMap onSecond = first;
        onSecond.insert(current, 1);
        // Has the same values as the first map but another third title, so the two components
        // offer no common list and the pop-up has to stay empty.
        QVariantMap otherTitles = first;
        otherTitles.insert(titles, QVariantList { three[0], three[1], "Other" });
        // Three values against one title cannot be paired up, so even a single component with such
        // lists offers nothing.
        QVariantMap unequalLengths = first;
        unequalLengths.insert(titles, QVariantList { three[0] });
        // The current key is left out too, as there is nothing that it could point to.
        const QVariantMap emptyLists { { values, QVariantList() }, { titles, QVariantList() } };
        // Fills in the three columns that are the same for each case of a kind and returns the
        // row, so that the caller can stream the remaining three: components, titles and the text
        // shown.
        auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", kind, name) << entry << place << current;
        };
        row("one") << QList { first } << three << three[0];
        row("equal lists, different current ones")
            << QList { first, onSecond } << three << "Multiple Values";
        row("different lists") << QList { first, otherTitles } << QStringList() << QString();
        row("lists of unequal length") << QList { unequalLengths } << QStringList() << QString();
        // This is one selected component that reports none of the keys, not an empty selection.
        row("no lists") << QList { QVariantMap() } << QStringList() << QString();
        row("empty lists") << QList { emptyLists } << QStringList() << QString();
    };
    addRows("segments", 45, { 2, 1 }, "pzInspectedSegments", "pzInspectedSegmentTitles",
        "pzCurrentInspectedSegment", { "Day", "Week", "Month" });
    addRows("tabs", 51, { 1, 2 }, "pzTabViewItemIndexes", "pzTabViewItemTitles",
        "pzCurrentTabViewItemIndex", { "General", "Fonts", "Colors" });
}

// The Segment and Current Tab pop-ups offer the segments or tabs that the target reports for
// the selection, and a choice makes the chosen one current in every selected component whose
// current one differs.
void ControlInspectorsTest::popUpListsTheReportedChoices()
{
    QFETCH(int, entry);
    QFETCH(QList<int>, place);
    QFETCH(QString, currentKey);
    QFETCH(QList<QVariantMap>, components);
    QFETCH(QStringList, titles);
    QFETCH(QString, shown);

    PZStubLayoutOwner owner;
    ShownInspector inspector(entry, owner);
    // Segments are edited through the category of the segmented control, whereas the tab view is
    // built without a category.
    QList<PZStubComponent *> inspected;
    for (const QVariantMap &properties : components)
        inspected.append(entry == 45
                ? control(&owner, QStringLiteral("NSSegmentedControl"),
                    QStringLiteral("NSSegmentedControlCategory"), properties)
                : new PZStubComponent({ QStringLiteral("NSTabView"), QStringLiteral("NSView") }, {},
                    properties, &owner));
    owner.inspect(inspected);
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *popUp = inspector.editor<PZInspectorTextEnumerationProperty>(place[0], place[1]);
    QVERIFY(popUp);
    // Row 0 is accepted as well, unlike in the test of the flags, because several rows expect a
    // pop-up without choices.
    QTRY_VERIFY(popUp->separatorRow() >= 0);
    QTRY_COMPARE(itemTitles(*popUp), titles);
    // With no choices there is nothing to pick, so these rows end here.
    if (titles.isEmpty())
        return;
    QTRY_COMPARE(popUp->popUpButton()->currentText(), shown);

    // The value 2 is the third item. The components start at 0 or 1, so the choice changes each of
    // them and each must get exactly one write.
    popUp->selectItemAtIndex(popUp->rowForValue(2));
    for (PZStubComponent *component : std::as_const(inspected)) {
        QCOMPARE(component->properties().value(currentKey), QVariant(2));
        QCOMPARE(component->writes().size(), 1);
    }
}

void ControlInspectorsTest::fontAndStyleEditsAskForALegalSize_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("key");
    // How many requests for a legal size one edit must lead to. The button's 0 shows that the
    // request belongs to particular rows and is not made for fonts in general.
    QTest::addColumn<int>("requests");
    const QStringList control = { QStringLiteral("NSControl"), QStringLiteral("NSView") };
    QTest::newRow("combo box font") << 29 << QStringList { "NSComboBox" } + control << "font" << 1;
    QTest::newRow("slider style") << 46 << QStringList { "NSSlider" } + control << "pzSliderType"
                                  << 1;
    QTest::newRow("button font") << 28 << QStringList { "NSButton" } + control << "font" << 0;
}

// The combo box's font and the slider's style ask the owner to bring the edited components to
// a legal size after each edit; the button's font does not.
void ControlInspectorsTest::fontAndStyleEditsAskForALegalSize()
{
    QFETCH(int, entry);
    QFETCH(QStringList, types);
    QFETCH(QString, key);
    QFETCH(int, requests);
    PZStubLayoutOwner owner;
    ShownInspector shown(entry, owner);
    const PZPaneEntry &pane = *PZInspectorFactory::paneEntry(entry);
    const QString values = QString::fromLatin1(pane.valuesName.name);
    const QVariant font = QVariant::fromValue(platform::Font { QStringLiteral("Helvetica"), 12 });
    // The component has both keys in each row, so one set of properties serves the font rows and
    // the slider alike. The row's key picks the one that is edited.
    auto *component = new PZStubComponent(types,
        values == types.first() ? QStringList() : QStringList { values },
        { { QStringLiteral("font"), font }, { QStringLiteral("pzSliderType"), 0 } }, &owner);
    owner.inspect({ component });
    QTRY_VERIFY(shown.inspector()->isVisible());
    PZInspectorProperty *edited = selectionEditor<PZInspectorProperty>(shown.inspector(), key);
    QVERIFY(edited);
    QTRY_VERIFY(edited->isViewInstalled());
    // The kind of editor decides how the edit is made; anything that is not a font editor must be
    // a pop-up.
    if (auto *fontEditor = qobject_cast<PZInspectorFontProperty *>(edited)) {
        // What a step of the size stepper does: a new size, then the end of the edit.
        fontEditor->setFontSize(13);
        // Passes the stepper as the sender, as if it had been used. The size set above and this
        // notification together count as one edit, hence one request at most.
        fontEditor->userDidChangeValue(fontEditor->stepper());
        QTRY_COMPARE(
            component->properties().value(QStringLiteral("font")).value<platform::Font>().size,
            13.0);
    } else {
        auto *popUp = qobject_cast<PZInspectorTextEnumerationProperty *>(edited);
        QVERIFY(popUp);
        // Picks by title and checks by number: "Circular" must store 1 in place of the 0 that the
        // component starts with, so the edit is a real change.
        popUp->selectItemAtIndex(popUp->popUpButton()->findText(QStringLiteral("Circular")));
        QVERIFY(platform::isEqual(component->properties().value(key), QVariant(1)));
    }
    QCOMPARE(owner.legalSizeRequests, requests);
}

void ControlInspectorsTest::recentsSwitchBetweenUnlimitedAndANumber_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("types");
    QTest::newRow("Search Field") << 43
                                  << QStringList { "NSSearchField", "NSTextField", "NSControl",
                                         "NSView" };
    QTest::newRow("Search Text Field Cell")
        << 67 << QStringList { "NSSearchFieldCell", "NSTextFieldCell", "NSCell" };
}

// "Recents": nil shows "Unlimited" with "Maximum" on; switching "Maximum" off writes the
// component's default, switching it on again writes nil; a typed number goes as typed, below the
// stepper's -1 too, and turns "Maximum" off; the stepper stops at -1.
void ControlInspectorsTest::recentsSwitchBetweenUnlimitedAndANumber()
{
    QFETCH(int, entry);
    QFETCH(QStringList, types);
    PZStubLayoutOwner owner;
    ShownInspector shown(entry, owner);
    const QString values
        = QString::fromLatin1(PZInspectorFactory::paneEntry(entry)->valuesName.name);
    // An invalid variant stands for nil here: the key is present but has no value, which is how
    // the target says "no limit". The default is a property of its own, and the test reads it back
    // as the value 10.
    auto *component = new PZStubComponent(types,
        values == types.first() ? QStringList() : QStringList { values },
        { { QStringLiteral("pzMaximumRecents"), QVariant() },
            { QStringLiteral("pzDefaultMaximumRecents"), 10 } },
        &owner);
    owner.inspect({ component });
    QTRY_VERIFY(shown.inspector()->isVisible());
    auto *recents = shown.editor<PZInspectorNumberProperty>(2, 1);
    QVERIFY(recents);
    QCOMPARE(shown.sliver(2, 1)->title(), QStringLiteral("Recents"));
    QTRY_VERIFY(recents->isViewInstalled());
    // "Unlimited" must be the placeholder and not the text. As real text it would be something
    // that a commit could try to store.
    QTRY_COMPARE(recents->textField()->placeholderText(), QStringLiteral("Unlimited"));
    QCOMPARE(recents->textField()->text(), QString());
    // The sense is the reverse of what the accessor's name suggests: for this row the box is
    // checked while the value is nil.
    QCheckBox *maximum = recents->nonNilCheckbox();
    QVERIFY(maximum);
    QCOMPARE(maximum->text(), QStringLiteral("Maximum"));
    QTRY_COMPARE(maximum->checkState(), Qt::Checked);

    // The first click turns nil into the component's default of 10, and the click after that
    // brings nil back. The stored value is checked at once, while the field is given time to
    // follow.
    maximum->click();
    QVERIFY(platform::isEqual(component->properties().value("pzMaximumRecents"), QVariant(10)));
    QTRY_COMPARE(recents->textField()->text(), QStringLiteral("10"));
    QCOMPARE(maximum->checkState(), Qt::Unchecked);
    maximum->click();
    QVERIFY(!component->properties().value("pzMaximumRecents").isValid());
    QTRY_COMPARE(recents->textField()->text(), QString());
    QCOMPARE(maximum->checkState(), Qt::Checked);

    // Return is what commits the typed text. The number lies under the stepper's minimum on
    // purpose, to show that the limit holds for the stepper and not for typing.
    recents->textField()->selectAll();
    QTest::keyClicks(recents->textField(), QStringLiteral("-7"));
    QTest::keyClick(recents->textField(), Qt::Key_Return);
    QVERIFY(platform::isEqual(component->properties().value("pzMaximumRecents"), QVariant(-7)));
    QTRY_COMPARE(maximum->checkState(), Qt::Unchecked);
    QCOMPARE(recents->stepper()->minimum(), -1.0);
}

void ControlInspectorsTest::listButtonsFollowTheEnablingKey_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("enablingKey");
    const QStringList control = { QStringLiteral("NSControl"), QStringLiteral("NSView") };
    const QStringList cell = { QStringLiteral("NSActionCell"), QStringLiteral("NSCell") };
    QTest::newRow("Combo Box") << 29 << QStringList { "NSComboBox" } + control << "pzObjectValues"
                               << "pzEnableAddingObjectValues";
    QTest::newRow("Combo Box Cell")
        << 61 << QStringList { "NSComboBoxCell" } + cell << "pzObjectValues"
        << "pzEnableAddingObjectValues";
    QTest::newRow("Path Control") << 39 << QStringList { "NSPathControl" } + control
                                  << "pzAllowedTypes"
                                  << "pzAllowsSpecificTypes";
    QTest::newRow("Path Cell") << 65 << QStringList { "NSPathCell" } + cell << "pzAllowedTypes"
                               << "pzAllowsSpecificTypes";
}

// The list's "+" and "-" follow its enabled state as the target turns the enabling key on and
// off; a disabled list gets nothing from its buttons.
void ControlInspectorsTest::listButtonsFollowTheEnablingKey()
{
    QFETCH(int, entry);
    QFETCH(QStringList, types);
    QFETCH(QString, key);
    QFETCH(QString, enablingKey);
    PZStubLayoutOwner owner;
    ShownInspector shown(entry, owner);
    const QString values
        = QString::fromLatin1(PZInspectorFactory::paneEntry(entry)->valuesName.name);
    // One element is needed so that a row can be selected later; without it "-" would have nothing
    // to remove.
    const QVariantList list { QStringLiteral("public.text") };
    // The values name is passed without comparing it to the type, because the combo box, the path
    // control and their cells all edit through a category.
    auto *component
        = new PZStubComponent(types, { values }, { { key, list }, { enablingKey, false } }, &owner);
    owner.inspect({ component });
    QTRY_VERIFY(shown.inspector()->isVisible());
    auto *editor = selectionEditor<PZInspectorArrayProperty>(shown.inspector(), key);
    QVERIFY(editor);
    QTRY_VERIFY(editor->isViewInstalled());
    // The table may not exist yet when the view is installed, so its pointer is part of the polled
    // condition.
    QTRY_VERIFY(editor->tableView() && !editor->tableView()->isEnabled());
    QVERIFY(!editor->addActionItem()->isEnabled());

    // Sets the key on the component itself, not through an editor, which is how a change by the
    // target reaches the inspector.
    component->setValueForUndefinedKey(true, enablingKey);
    QTRY_VERIFY(editor->tableView()->isEnabled());
    QTRY_VERIFY(editor->addActionItem()->isEnabled());
    // "-" needs a selected row as well as an enabled list, so a row is selected before its state
    // is checked.
    editor->tableView()->selectRow(0);
    QVERIFY(editor->removeActionItem()->isEnabled());

    component->setValueForUndefinedKey(false, enablingKey);
    QTRY_VERIFY(!editor->tableView()->isEnabled());
    QTRY_VERIFY(!editor->addActionItem()->isEnabled());
    // The test does not clear the selection made above, so "-" has to go off because the list is
    // disabled.
    QVERIFY(!editor->removeActionItem()->isEnabled());
    auto *bar = editor->view()->findChild<PZActionBar *>();
    QVERIFY(bar);
    // Goes through the bar's actual button, so that the click takes the user's route and meets the
    // button's own disabled state.
    auto *add = qobject_cast<QAbstractButton *>(bar->viewForItem(editor->addActionItem()));
    QVERIFY(add);
    add->click();
    QCOMPARE(component->properties().value(key), QVariant(list));
    // An unchanged list does not prove that nothing was written, as an equal list may have been
    // stored again. Counting by key also keeps the two changes of the enabling key out of the sum.
    int listWrites = 0;
    for (const auto &write : component->writes())
        listWrites += write.first == key;
    QCOMPARE(listWrites, 0);
}

} // namespace

// Defines main(). Its place among the test functions does not matter: the class is complete here,
// and the two functions below may be defined outside the unnamed namespace because the enclosing
// scope can name its members.
QTEST_MAIN(ControlInspectorsTest)
void ControlInspectorsTest::numberEditorsShareRows_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("sliver");
    // The number of editors in each row of the sliver, from top to bottom. { 2, 1 } is a shared
    // row followed by a row with one editor.
    QTest::addColumn<QList<int>>("rowSizes");
    const QStringList slider = { "NSSlider", "NSControl", "NSView" };
    const QStringList scrollView = { "NSScrollView", "NSView" };
    const QStringList searchField = { "NSSearchField", "NSTextField", "NSControl", "NSView" };
    QTest::newRow("slider: Minimum and Maximum, then Current")
        << 46 << slider << 2 << 1 << QList<int> { 2, 1 };
    QTest::newRow("scroll view: Line Scroll") << 42 << scrollView << 3 << 1 << QList<int> { 2 };
    QTest::newRow("scroll view: Page Scroll") << 42 << scrollView << 3 << 2 << QList<int> { 2 };
    QTest::newRow("search field: Recents with its checkbox")
        << 43 << searchField << 2 << 1 << QList<int> { 1 };
}

// Neighbouring number editors with a stepper share a row of the inspector, each in one half of
// the editor column with a field that has room for a number such as "-000.00"; an editor with a
// nil checkbox keeps a row of its own.
void ControlInspectorsTest::numberEditorsShareRows()
{
    QFETCH(int, entry);
    QFETCH(QStringList, types);
    QFETCH(int, section);
    QFETCH(int, sliver);
    QFETCH(QList<int>, rowSizes);
    PZStubLayoutOwner owner;
    ShownInspector shown(entry, owner);
    const QString values
        = QString::fromLatin1(PZInspectorFactory::paneEntry(entry)->valuesName.name);
    // Holds the numbers for the slider and the scroll view together, so each row of the table can
    // use the same component setup.
    auto *component = new PZStubComponent(types,
        values == types.first() ? QStringList() : QStringList { values },
        { { QStringLiteral("minValue"), 0 }, { QStringLiteral("maxValue"), 100 },
            { QStringLiteral("doubleValue"), 25.5 }, { QStringLiteral("horizontalLineScroll"), 10 },
            { QStringLiteral("verticalLineScroll"), 10 },
            { QStringLiteral("horizontalPageScroll"), 90 },
            { QStringLiteral("verticalPageScroll"), 90 } },
        &owner);
    owner.inspect({ component });
    QTRY_VERIFY(shown.inspector()->isVisible());
    PZInspectorSliver *node = shown.sliver(section, sliver);
    QVERIFY(node);
    QTRY_VERIFY(node->isViewInstalled());
    QList<int> sizes;
    for (const auto &row : node->rows())
        sizes.append(int(row.size()));
    QCOMPARE(sizes, rowSizes);
    // The width left for editors once the insets on both sides are taken off. Two editors share it
    // with one gap between them, so a column of 181 with a gap of 8 would give each (181 - 8) / 2
    // = 86 pixels, the odd half being dropped.
    const int column
        = node->view()->width() - PZInspectorSliver::EditorInset - PZInspectorSliver::TrailingInset;
    const int half = (column - PZInspectorSliver::ColumnSpacing) / 2;
    for (const auto &row : node->rows()) {
        // The width rules below apply to shared rows; an editor on a row of its own is not held to
        // half the column.
        if (row.size() != 2)
            continue;
        for (PZInspectorProperty *editor : row) {
            auto *number = qobject_cast<PZInspectorNumberProperty *>(editor);
            QVERIFY(number);
            // One pixel of difference is allowed, as an odd width cannot be split evenly between
            // the two editors.
            QTRY_VERIFY2(qAbs(editor->view()->width() - half) <= 1,
                qPrintable(QStringLiteral("%1 wide of %2").arg(editor->view()->width()).arg(half)));
            QLineEdit *field = number->textField();
            // Measured in the field's own font, so the check holds whatever font and style the
            // platform uses. The 4 pixels on top leave some room around the digits.
            const int digits
                = QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("-000.00"));
            QVERIFY2(field->width() > digits + 4,
                qPrintable(QStringLiteral("field %1, digits %2").arg(field->width()).arg(digits)));
            QVERIFY(number->label()->width() >= number->label()->sizeHint().width());
            // Moves the stepper into the coordinates of the sliver's view. QRect::right() is the
            // last pixel inside the rectangle, so "less than the width" means that the stepper is
            // not cut off at the edge.
            const QRect stepper(
                number->stepper()->mapTo(node->view(), QPoint()), number->stepper()->size());
            QVERIFY(stepper.right() < node->view()->width());
        }
        // The second editor must begin after the last pixel of the first. For a first editor at
        // 100 that is 86 wide, the last pixel is 185 and the second may start at 186.
        QVERIFY(row[1]->view()->mapTo(node->view(), QPoint()).x()
            > row[0]->view()->mapTo(node->view(), QPoint()).x() + row[0]->view()->width() - 1);
    }
}

#include "tst_controlinspectors.moc"
