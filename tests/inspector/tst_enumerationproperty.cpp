/*
 * Checks two editors for an enumerated value, a pop-up menu and a segmented control, against items
 * edited together through one key path. A typical test builds a Scene from a list of states, gives
 * an editor its key path and option groups, installs the editor's view in the scene's window and
 * then reads the control or picks an entry. A changed value reaches the control on a later
 * event-loop pass, so those checks poll, while a changed entry list rebuilds the menu at once and
 * is compared directly. Picks are judged by the items' new values, by the number of writes to each
 * item and by the name of the undo step.
 */
#include "enumerationfixture.h"

#include "inspector/inspectorimageenumerationproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "platform/value.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>

using platform::multipleValuesMarker;
using platform::noSelectionMarker;

namespace {

// Goes through the selection rather than to one item, so a single path covers all selected
// objects: equal values come back as that value, and differing ones as the multiple-values marker.
const QString valueOfSelection = QStringLiteral("items.selection.value");

// Counts its view updates and rebuilds.
class CountingPopUp : public PZInspectorTextEnumerationProperty
{
public:
    using PZInspectorTextEnumerationProperty::PZInspectorTextEnumerationProperty;
    // Counts first and then runs the inherited update, so the menu behaves as in the plain editor
    // and the tests can still read its text.
    void updateView() override
    {
        ++updates;
        PZInspectorTextEnumerationProperty::updateView();
    }
    void rebuildView() override
    {
        ++rebuilds;
        PZInspectorTextEnumerationProperty::rebuildView();
    }
    int updates = 0;
    // Not reset by the tests, unlike updates, so the rebuild test compares running totals: 1 after
    // installing, up to 3 at the end.
    int rebuilds = 0;
};

// Hidden and enabled are independent flags: a hidden option stays enabled unless the last argument
// says otherwise, which the segment test relies on.
PZOption option(
    const QString &title, const QVariant &value, bool hidden = false, bool enabled = true)
{
    PZOption made(title, value);
    made.setHidden(hidden);
    made.setEnabled(enabled);
    return made;
}

// Must be called from a running test and not from a static initialiser, because QPixmap needs the
// application object to exist.
QIcon swatch(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Two or more edited objects, some selected, in an owner; the editor's view in a window.
struct Scene
{
    // Makes one item per state, so the index of a state, of its item and of its write count are
    // the same. With selected left at -1 every item is selected; with an index from 0 up only that
    // item is.
    explicit Scene(const QVariantList &states, int selected = -1)
    {
        for (const QVariant &state : states)
            items.append(new EditedItem(state, &owner));
        QList<int> chosen;
        for (int i = 0; i < items.size(); ++i)
            if (selected < 0 || i == selected)
                chosen.append(i);
        owner.setItems(items, chosen);
    }
    // Editors work on their controls only once their view sits in a shown window, so option groups
    // and key paths are normally set before this call. The wait runs the event loop for up to ten
    // seconds until the editor reports that it is installed.
    void install(PZInspectorProperty *editor)
    {
        editor->view()->setParent(&window);
        window.resize(300, 80);
        editor->view()->resize(300, 60);
        window.show();
        QVERIFY(QTest::qWaitFor([editor] { return editor->isViewInstalled(); }, 10000));
    }
    QVariantList states() const
    {
        QVariantList all;
        for (EditedItem *item : items)
            all.append(item->value());
        return all;
    }
    // Called after installing, so that the counts cover only what the following pick writes.
    void resetWrites()
    {
        for (EditedItem *item : items)
            item->writes = 0;
    }
    // Counting writes tells an item that was skipped from one that was given the value it already
    // had; comparing states alone could not.
    QList<int> writes() const
    {
        QList<int> all;
        for (EditedItem *item : items)
            all.append(item->writes);
        return all;
    }

    // Declared before the window, so it is destroyed after it. Tests declare their editor after
    // the Scene for a like reason: the editor goes first, while the owner it was given still
    // exists.
    ListOwner owner;
    QList<EditedItem *> items;
    UndoWindow window;
};

// Reads the rows in order and shows separators as "--". QComboBox marks a separator row by the
// text "separator" in its accessible description role, which is the only thing that tells it from
// an item with no title.
QStringList menuTexts(const QComboBox *popUp)
{
    QStringList texts;
    for (int row = 0; row < popUp->count(); ++row) {
        const bool separator = popUp->itemData(row, Qt::AccessibleDescriptionRole).toString()
            == QLatin1String("separator");
        texts.append(separator ? QStringLiteral("--") : popUp->itemText(row));
    }
    return texts;
}

// Values 0, 1 and 2 are listed and 5 is hidden. Tests use 7 as a value that has no entry at all,
// so adding an option with that value would change what they check.
QList<PZOption> policies()
{
    return { option(QStringLiteral("Regular Policy"), 0),
        option(QStringLiteral("Accessory Policy"), 1),
        option(QStringLiteral("Prohibited Policy"), 2), option(QStringLiteral("Hidden"), 5, true) };
}

class EnumerationPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    // The editor's own run-time pair, then each group's pair and options, in that order.
    void entriesComeFromEverySource_data()
    {
        // The two list columns are QVariant so that a row can hold nil or a marker in place of a
        // list. Rows must therefore wrap their lists in QVariant explicitly, since QTest requires
        // the streamed type to match the column's type exactly.
        QTest::addColumn<QVariant>("titles");
        QTest::addColumn<QVariant>("values");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QVariantList>("expectedValues");
        const QStringList groupTail { QStringLiteral("G"), QStringLiteral("Fixed") };
        const QVariantList groupValues { 7, 99 };
        QTest::newRow("paired lists")
            << QVariant(QVariantList { QStringLiteral("a"), QStringLiteral("b") })
            << QVariant(QVariantList { 1, 2 })
            << QStringList { QStringLiteral("a"), QStringLiteral("b") } + groupTail
            << QVariantList { 1, 2 } + groupValues;
        // Two titles against three values yield no entries from that pair, not the first two; the
        // group's own entries are unaffected.
        QTest::newRow("counts differ")
            << QVariant(QVariantList { QStringLiteral("a"), QStringLiteral("b") })
            << QVariant(QVariantList { 1, 2, 3 }) << groupTail << groupValues;
        QTest::newRow("nil lists") << QVariant() << QVariant() << groupTail << groupValues;
        QTest::newRow("nil beside a list")
            << QVariant() << QVariant(QVariantList { 1 }) << groupTail << groupValues;
        QTest::newRow("marker lists")
            << multipleValuesMarker() << QVariant(QVariantList { 1 }) << groupTail << groupValues;
        // A display value that is not a string still makes an entry: 42 gives an empty title, and
        // the value 3 beside it is kept.
        QTest::newRow("number as display value")
            << QVariant(QVariantList { 42 }) << QVariant(QVariantList { 3 })
            << QStringList { QString() } + groupTail << QVariantList { 3 } + groupValues;
    }
    void entriesComeFromEverySource()
    {
        QFETCH(QVariant, titles);
        QFETCH(QVariant, values);
        QFETCH(QStringList, expectedTitles);
        QFETCH(QVariantList, expectedValues);
        ListOwner owner;
        owner.setTitles(titles);
        owner.setValues(values);
        owner.setGroupTitles(QVariantList { QStringLiteral("G") });
        owner.setGroupValues(QVariantList { 7 });
        PZInspectorTextEnumerationProperty editor(&owner);
        editor.setEnumeratedDisplayValuesKeyPath(QStringLiteral("titles"));
        editor.setEnumeratedValuesKeyPath(QStringLiteral("values"));
        auto *group = new PZOptionGroup({ option(QStringLiteral("Fixed"), 99) });
        group->setEnumeratedDisplayValuesKeyPath(QStringLiteral("groupTitles"));
        group->setEnumeratedValuesKeyPath(QStringLiteral("groupValues"));
        editor.setOptionGroups({ group });

        QStringList shownTitles;
        QVariantList shownValues;
        // Flattens the groups, so the comparison covers order across groups but not where one
        // group ends and the next begins.
        for (const auto &entries : editor.entryGroups()) {
            for (const auto &entry : entries) {
                shownTitles.append(entry.title);
                shownValues.append(entry.value);
            }
        }
        QCOMPARE(shownTitles, expectedTitles);
        QCOMPARE(shownValues, expectedValues);
    }

    // Separators are placed between groups even when one is empty: the groups A, nothing and B
    // give two separators in a row. One more divides the last group from the two marker items.
    void popUpSeparatesGroupsAndEndsWithMarkers()
    {
        Scene scene({ 1 });
        PZInspectorTextEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setOptionGroups({ new PZOptionGroup({ option(QStringLiteral("A"), 1) }),
            new PZOptionGroup, new PZOptionGroup({ option(QStringLiteral("B"), 2) }) });
        scene.install(&editor);
        QCOMPARE(menuTexts(editor.popUpButton()),
            (QStringList { QStringLiteral("A"), QStringLiteral("--"), QStringLiteral("--"),
                QStringLiteral("B"), QStringLiteral("--"), QStringLiteral("No Selection"),
                QStringLiteral("Multiple Values") }));
    }

    // With both lists nil there are no entries, yet the separator and marker items remain. The
    // value 3 matches nothing, so "No Selection" is shown until the lists arrive.
    void popUpWithoutEntriesShowsNoSelection()
    {
        Scene scene({ 3 });
        PZInspectorTextEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setEnumeratedDisplayValuesKeyPath(QStringLiteral("titles"));
        editor.setEnumeratedValuesKeyPath(QStringLiteral("values"));
        scene.install(&editor);
        QCOMPARE(menuTexts(editor.popUpButton()),
            (QStringList { QStringLiteral("--"), QStringLiteral("No Selection"),
                QStringLiteral("Multiple Values") }));
        QCOMPARE(editor.popUpButton()->currentText(), QStringLiteral("No Selection"));

        // Usable lists rebuild the menu at once; the selection follows on the next pass.
        scene.owner.setTitles(QVariantList { QStringLiteral("Three") });
        // Titles alone were not usable; this second call completes the pair of one title and one
        // value, and the menu is rebuilt before it returns.
        scene.owner.setValues(QVariantList { 3 });
        QCOMPARE(editor.popUpButton()->itemText(0), QStringLiteral("Three"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.popUpButton()->currentIndex(), 0, 10000);
    }

    // Rows separate two questions: what the closed button shows, and which marker items the open
    // menu lists. A marker is listed only while it is the item shown, and the separator above the
    // markers only along with one of them.
    void popUpShowsValueOrMarker_data()
    {
        QTest::addColumn<QVariantList>("states");
        QTest::addColumn<bool>("editorEnabled");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("buttonEnabled");
        // Which of separator, "No Selection" and "Multiple Values" the open menu lists.
        QTest::addColumn<QList<bool>>("markersListed");
        QTest::newRow("matching value")
            << QVariantList { 1 } << true << QStringLiteral("Accessory Policy") << true
            << QList<bool> { false, false, false };
        QTest::newRow("nil") << QVariantList { QVariant() } << true
                             << QStringLiteral("No Selection") << false
                             << QList<bool> { true, true, false };
        QTest::newRow("empty selection")
            << QVariantList {} << true << QStringLiteral("No Selection") << false
            << QList<bool> { true, true, false };
        QTest::newRow("objects disagree")
            << QVariantList { 0, 2 } << true << QStringLiteral("Multiple Values") << true
            << QList<bool> { true, false, true };
        // Shows the same text as nil but leaves the button enabled: the objects do have a value,
        // 7, and the user can replace it with a listed one.
        QTest::newRow("value without entry")
            << QVariantList { 7 } << true << QStringLiteral("No Selection") << true
            << QList<bool> { true, true, false };
        // The button shows the title of a hidden entry when the value is 5, although that row
        // stays out of the open menu.
        QTest::newRow("hidden entry") << QVariantList { 5 } << true << QStringLiteral("Hidden")
                                      << true << QList<bool> { false, false, false };
        QTest::newRow("editor disabled")
            << QVariantList { 1 } << false << QStringLiteral("Accessory Policy") << false
            << QList<bool> { false, false, false };
    }
    void popUpShowsValueOrMarker()
    {
        QFETCH(QVariantList, states);
        QFETCH(bool, editorEnabled);
        QFETCH(QString, shown);
        QFETCH(bool, buttonEnabled);
        QFETCH(QList<bool>, markersListed);
        // An empty selection still needs an object that could be selected, so that row gets one
        // item with value 1 and then has its selection cleared. The controller's setting is
        // changed first, before the empty list is set.
        Scene scene(states.isEmpty() ? QVariantList { 1 } : states);
        if (states.isEmpty()) {
            scene.owner.controller().setAvoidsEmptySelection(false);
            scene.owner.controller().setSelectedObjects({});
        }
        PZInspectorTextEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setEnabled(editorEnabled);
        editor.setOptionGroups({ new PZOptionGroup(policies()) });
        scene.install(&editor);
        QTRY_COMPARE_WITH_TIMEOUT(editor.popUpButton()->currentText(), shown, 10000);
        QCOMPARE(editor.popUpButton()->isEnabled(), buttonEnabled);
        const QList<bool> listed { !editor.isRowHidden(editor.separatorRow()),
            !editor.isRowHidden(editor.noSelectionRow()),
            !editor.isRowHidden(editor.multipleValuesRow()) };
        QCOMPARE(listed, markersListed);
        // Holds for every row of data, including the one where the value is 5 and this entry is
        // the current one.
        QVERIFY(editor.isRowHidden(editor.rowForValue(5)));
    }

    void pickWritesOnlyObjectsThatDiffer()
    {
        Scene scene({ 0, 2 });
        PZInspectorTextEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setActionName(QStringLiteral("Set Policy"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        editor.setOptionGroups({ new PZOptionGroup(policies()) });
        scene.install(&editor);
        scene.resetWrites();

        // The marker items stand for no value: picking one writes nothing and ends no edit.
        scene.window.openStep();
        editor.selectItemAtIndex(editor.multipleValuesRow());
        QCOMPARE(scene.window.closeStep(), QStringLiteral("untouched"));
        QCOMPARE(scene.writes(), (QList<int> { 0, 0 }));
        QCOMPARE(scene.owner.actions, 0);

        scene.window.openStep();
        // The first object already holds 0 and is not written; the second goes from 2 to 0. The
        // result is one write, one named undo step and one action for the whole pick.
        editor.selectItemAtIndex(editor.rowForValue(0));
        QCOMPARE(scene.window.closeStep(), QStringLiteral("Set Policy"));
        QCOMPARE(scene.states(), (QVariantList { 0, 0 }));
        QCOMPARE(scene.writes(), (QList<int> { 0, 1 }));
        QCOMPARE(scene.owner.actions, 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            editor.popUpButton()->currentText(), QStringLiteral("Regular Policy"), 10000);
    }

    // The mask used is 28, binary 11100, so the two lowest bits do not count. 4 and 5 both give 4
    // and therefore agree, while 4 and 8 stay different. A lone nil stays nil and does not turn
    // into 0.
    void maskedValueIsFoldedOverObjects_data()
    {
        QTest::addColumn<QVariantList>("states");
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("agree inside the mask") << QVariantList { 4, 5 } << QVariant(4);
        QTest::newRow("differ inside the mask") << QVariantList { 4, 8 } << multipleValuesMarker();
        QTest::newRow("nil beside a number")
            << QVariantList { QVariant(), 4 } << multipleValuesMarker();
        QTest::newRow("nil alone") << QVariantList { QVariant() } << QVariant();
    }
    void maskedValueIsFoldedOverObjects()
    {
        QFETCH(QVariantList, states);
        QFETCH(QVariant, shown);
        Scene scene(states);
        PZInspectorTextEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setBitMask(28);
        // Read without installing the view: the folded value comes from the model and does not
        // wait for an update pass.
        QCOMPARE(editor.shownValue(), shown);
        scene.owner.controller().setAvoidsEmptySelection(false);
        scene.owner.controller().setSelectedObjects({});
        // Clearing the selection gives the no-selection marker in every row, which keeps "nothing
        // selected" distinct from a selected object whose value is nil.
        QCOMPARE(editor.shownValue(), noSelectionMarker());
    }

    void maskedPickKeepsEachObjectsOtherBits_data()
    {
        QTest::addColumn<QVariantList>("states");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QVariantList>("written");
        // Each object keeps its bits outside 28 and takes the picked value for the rest: 7 keeps 3
        // and becomes 3 + 8 = 11, 12 keeps nothing and becomes 8, and nil counts as 0 and becomes
        // 8.
        QTest::newRow("entry inside the mask")
            << QVariantList { 7, 12, QVariant() } << 8 << QVariantList { 11, 8, 8 };
        // The picked value is not cut down to the mask: 31 keeps 3, and all of 32 is added, giving
        // 35.
        QTest::newRow("entry beyond the mask") << QVariantList { 31 } << 32 << QVariantList { 35 };
    }
    void maskedPickKeepsEachObjectsOtherBits()
    {
        QFETCH(QVariantList, states);
        QFETCH(int, picked);
        QFETCH(QVariantList, written);
        Scene scene(states);
        PZInspectorTextEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setBitMask(28);
        editor.setOptionGroups({ new PZOptionGroup(
            { option(QStringLiteral("Eight"), 8), option(QStringLiteral("Thirty-two"), 32) }) });
        scene.install(&editor);
        editor.selectItemAtIndex(editor.rowForValue(picked));
        QCOMPARE(scene.states(), written);
    }

    void burstOfChangesGivesOneUpdate()
    {
        Scene scene({ 1, 1 });
        CountingPopUp editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setOptionGroups({ new PZOptionGroup(policies()) });
        scene.install(&editor);
        // Lets the update that follows installing happen and drains pending events before the
        // counter is cleared; otherwise that pass could be counted as part of the burst.
        QTRY_VERIFY_WITH_TIMEOUT(editor.updates > 0, 10000);
        QCoreApplication::processEvents();
        editor.updates = 0;

        // Writes to the two items in turn. The last writes leave 8 % 3 = 2 in the first and 9 % 3
        // = 0 in the second, so they disagree and the final text is "Multiple Values".
        for (int i = 0; i < 10; ++i)
            scene.items[i % 2]->setValue(i % 3);
        // Still zero straight after ten changes, because the update is put off to the event loop.
        // The later check, after more events are processed, makes sure that no second update
        // trails the first.
        QCOMPARE(editor.updates, 0);
        QTRY_COMPARE_WITH_TIMEOUT(editor.updates, 1, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(editor.updates, 1);
        QCOMPARE(editor.popUpButton()->currentText(), QStringLiteral("Multiple Values"));
    }

    void sourcesRebuildAtOnceWhileInstalled()
    {
        Scene scene({ 1 });
        CountingPopUp editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        auto *group = new PZOptionGroup({ option(QStringLiteral("A"), 1) });
        // A display list without a values list gives no entries, yet its changes rebuild.
        group->setEnumeratedDisplayValuesKeyPath(QStringLiteral("groupTitles"));
        editor.setOptionGroups({ group });
        scene.install(&editor);
        QCOMPARE(editor.rebuilds, 1);

        scene.owner.setGroupTitles(QVariantList { QStringLiteral("x") });
        QCOMPARE(editor.rebuilds, 2);
        QCOMPARE(editor.popUpButton()->itemText(0), QStringLiteral("A"));

        // Setting the same group again changes nothing and must not cost a rebuild; a different
        // group does, as the next step shows.
        editor.setOptionGroups({ group });
        QCOMPARE(editor.rebuilds, 2);
        auto *other = new PZOptionGroup({ option(QStringLiteral("B"), 2) });
        editor.setOptionGroups({ other });
        QCOMPARE(editor.rebuilds, 3);
        QCOMPARE(editor.popUpButton()->itemText(0), QStringLiteral("B"));
        // The group that went is no longer followed.
        scene.owner.setGroupTitles(QVariantList { QStringLiteral("y") });
        QCOMPARE(editor.rebuilds, 3);

        // Nothing is followed while uninstalled.
        editor.view()->setParent(nullptr);
        // Leaving the window is noticed later, so the test waits before changing anything; a
        // change made earlier could still be followed.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isViewInstalled(), 10000);
        // Gives the current group a path that the next line changes, so the unchanged count shows
        // that following has stopped and not merely that no path was set.
        other->setEnumeratedDisplayValuesKeyPath(QStringLiteral("groupTitles"));
        scene.owner.setGroupTitles(QVariantList { QStringLiteral("z") });
        QCOMPARE(editor.rebuilds, 3);
    }

    void segmentsShowEntries()
    {
        Scene scene({ 1 });
        PZInspectorImageEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        // The values are out of order on purpose: value 1 belongs to the third option, so the
        // selected segment must be 2, its position among the entries, and not 1.
        PZOption red(QString(), 0), blue(QString(), 2), green(QString(), 1);
        red.setImage(swatch(Qt::red));
        blue.setImage(swatch(Qt::blue));
        green.setImage(swatch(Qt::green));
        editor.setOptionGroups({ new PZOptionGroup({ red, blue, green }),
            new PZOptionGroup(
                { option(QStringLiteral("Titled"), 3), option(QStringLiteral("Hidden"), 4, true),
                    option(QStringLiteral("Off"), 5, false, false) }) });
        scene.install(&editor);
        PZSegmentedControl *control = editor.segmentedControl();
        // Three entries from each group make six segments. Groups add no separator segment here,
        // there are no marker segments, and the hidden option keeps its place, unlike in the
        // pop-up's open menu.
        QCOMPARE(control->segmentCount(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(control->selectedSegment(), 2, 10000);
        QCOMPARE(editor.selectedIndex(), QVariant(2));
        QCOMPARE(control->toolTip(0), QString());
        // A title goes to the tool tip and leaves the label empty; an option without a title gets
        // no tool tip.
        QCOMPARE(control->toolTip(3), QStringLiteral("Titled"));
        QCOMPARE(control->label(3), QString());
        // Segment 4 is the hidden option, which remains enabled; segment 5 is the one made with
        // enabled set to false.
        QVERIFY(control->isEnabled(4));
        QVERIFY(!control->isEnabled(5));
    }

    // The segments stand for 0, 1 and 2, and -1 means that none is selected. In the masked row, 6
    // with mask 3 gives 2, so the last segment is selected although 6 itself has none.
    void segmentsShowValueOrNone_data()
    {
        QTest::addColumn<QVariantList>("states");
        QTest::addColumn<QVariant>("bitMask");
        QTest::addColumn<int>("selected");
        QTest::newRow("value") << QVariantList { 1 } << QVariant() << 1;
        QTest::newRow("value without segment") << QVariantList { 9 } << QVariant() << -1;
        QTest::newRow("objects disagree") << QVariantList { 0, 2 } << QVariant() << -1;
        QTest::newRow("nil") << QVariantList { QVariant() } << QVariant() << -1;
        QTest::newRow("masked value") << QVariantList { 6 } << QVariant(3) << 2;
    }
    void segmentsShowValueOrNone()
    {
        QFETCH(QVariantList, states);
        QFETCH(QVariant, bitMask);
        QFETCH(int, selected);
        Scene scene(states);
        PZInspectorImageEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        // A row without a mask leaves the editor's mask unset, which is not the same as setting it
        // to 0.
        if (bitMask.isValid())
            editor.setBitMask(bitMask.toULongLong());
        editor.setOptionGroups({ new PZOptionGroup({ option(QStringLiteral("zero"), 0),
            option(QStringLiteral("one"), 1), option(QStringLiteral("two"), 2) }) });
        // A stale selection in the control gives way to what the value says.
        editor.view();
        editor.segmentedControl()->setSegmentCount(1);
        // Selecting segment 0 beforehand makes the -1 rows meaningful: the editor has to clear the
        // selection, not just leave an untouched control alone.
        editor.segmentedControl()->setSelectedSegment(0);
        scene.install(&editor);
        QTRY_COMPARE_WITH_TIMEOUT(editor.segmentedControl()->selectedSegment(), selected, 10000);
        // The control stays enabled whatever the value.
        QVERIFY(editor.segmentedControl()->isEnabled());
    }

    void clickedSegmentIsWrittenToObjectsThatDiffer()
    {
        Scene scene({ 9, 2 });
        PZInspectorImageEnumerationProperty editor(&scene.owner);
        editor.setKeyPath(valueOfSelection);
        editor.setActionName(QStringLiteral("Set Alignment"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        editor.setOptionGroups({ new PZOptionGroup({ option(QStringLiteral("zero"), 0),
            option(QStringLiteral("one"), 1), option(QStringLiteral("two"), 2) }) });
        scene.install(&editor);
        PZSegmentedControl *control = editor.segmentedControl();
        // The click position comes from the segment's rectangle, so the control must have been
        // laid out with a real width first.
        QTRY_VERIFY_WITH_TIMEOUT(control->rect().width() > 30, 10000);
        // When the objects disagree the index is the marker itself. Waiting for it also means the
        // editor has shown the starting values before writes are reset and the click is sent.
        QTRY_COMPARE_WITH_TIMEOUT(editor.selectedIndex(), multipleValuesMarker(), 10000);
        scene.resetWrites();

        scene.window.openStep();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(2).center().toPoint());
        QCOMPARE(scene.window.closeStep(), QStringLiteral("Set Alignment"));
        QCOMPARE(scene.states(), (QVariantList { 2, 2 }));
        // The click picks value 2, which the second object already has, so only the first, holding
        // 9, is written.
        QCOMPARE(scene.writes(), (QList<int> { 1, 0 }));
        QCOMPARE(scene.owner.actions, 1);
        QTRY_COMPARE_WITH_TIMEOUT(editor.selectedIndex(), QVariant(2), 10000);
    }
};

} // namespace

// The test class is declared in a .cpp file, so its generated .moc file has to be included after
// the class for Q_OBJECT to link.
QTEST_MAIN(EnumerationPropertyTest)
#include "tst_enumerationproperty.moc"
