/*
 * Tests how an array controller arranges, filters and sorts its content, keeps a selection over it
 * and answers key paths that pass through that selection. Most tests put wrapped ModelItem
 * pointers in a controller, change an item, the content or the selection, and compare what a
 * Recorder heard with what the same path now reads. The objects belong to the test and are
 * declared before the controller, so they are destroyed after it. Two tests use selections large
 * enough to be followed over several turns of the event loop and wait for that work to end before
 * they read.
 */
#include "modelitem.h"

#include "objectmodel/arraycontroller.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/selectionproxy.h"
#include "platform/value.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// Counts the changes of one key path and keeps the value after the last one.
class Recorder : public KeyValueObserver
{
public:
    Recorder(QObject *object, const QString &keyPath)
        : m_object(object)
        , m_keyPath(keyPath)
    {
        // Asks only for the new value, and nothing is sent on registering: count stays 0 until the
        // first real change, which lets tests expect exact numbers. The null context has to be
        // repeated when the observer is removed by hand.
        addObserver(object, this, keyPath, KeyValueObservingOptionNew, nullptr);
    }
    void observeValue(const QString &, QObject *, const QVariantMap &change, void *) override
    {
        // A missing new value would leave an invalid QVariant in last, so a test that compares
        // last also checks that the change carried its value.
        ++count;
        last = change.value(KeyValueChangeNewKey);
    }
    int count = 0;
    QVariant last;

private:
    QObject *m_object;
    QString m_keyPath;
};

// Owns a test's model items and hands them out in the two forms the tests need: wrapped in a
// QVariant for the controller, or as a plain pointer for calling setters.
struct Items
{
    explicit Items(const QStringList &titles)
    {
        // The size is read before the item is added, so ranks follow positions: titles a, b, c get
        // ranks 0, 1, 2.
        for (const QString &title : titles)
            owned.push_back(std::make_unique<ModelItem>(title, int(owned.size())));
    }
    QVariantList list() const
    {
        QVariantList result;
        for (const auto &item : owned)
            result.append(fromObject(item.get()));
        return result;
    }
    // Both accessors go through the vector's at(), so a wrong index throws instead of reading past
    // the end.
    QVariant at(size_t index) const { return fromObject(owned.at(index).get()); }
    ModelItem *operator[](size_t index) const { return owned.at(index).get(); }
    // Holding pointers keeps the objects at fixed addresses when the vector grows, so wrapped
    // pointers given out earlier stay valid.
    std::vector<std::unique_ptr<ModelItem>> owned;
};

// Reads the titles through key-value coding in list order, so a whole arrangement or selection can
// be compared as strings.
QStringList titles(const QVariantList &objects)
{
    QStringList result;
    for (const QVariant &object : objects)
        result.append(valueForKey(object, QStringLiteral("title")).toString());
    return result;
}

// Each private slot is run by QTest as a test of its own, except that a slot ending in _data
// supplies the rows for the test whose name it extends.
class TestArrayController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionAnswersCommonValueOrMarker_data();
    void selectionAnswersCommonValueOrMarker();
    void writingSelectionSetsEverySelectedObject();
    void changeInsideSelectedElementReachesCollectionPaths_data();
    void changeInsideSelectedElementReachesCollectionPaths();
    void observersOfOneSelectionKeyEachHearEveryChange();
    void keptCommonValueFollowsChanges();
    void keptCommonValueOfUnannouncedChangeExpires();
    void keptCommonValueOfLargeSelectionLastsUntilAChangeIsHeard();
    void changeHeardWhileALargeSelectionIsFoldedIsNotFoldedAway();
    void selectingEveryObjectSelectsEachOnceInOrder_data();
    void selectingEveryObjectSelectsEachOnceInOrder();
    void boundControlShowsPlaceholdersAndFollowsElements();
    void arrangedObjectsPathFollowsElementsAndReplacements();
    void selectionIsPreservedAcrossContentChangesAndFiltering();
    void sortAndFilterTogether();
    void laterDescriptorsDecideTiesAndEqualObjectsKeepTheirOrder();
    void insertedObjectsAreSelected();
    void movedSelectionAnnouncesItsIndexes_data();
    void movedSelectionAnnouncesItsIndexes();
};

void TestArrayController::selectionAnswersCommonValueOrMarker_data()
{
    // Column names and types must match the QFETCH calls in the test, which look them up by name
    // at run time.
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<qsizetype>>("selected");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    const QStringList three { QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b") };
    QTest::newRow("one") << three << QList<qsizetype> { 2 } << QStringLiteral("title")
                         << QVariant(QStringLiteral("b"));
    // The first two titles are both "a", so indexes 0 and 1 share a value, while 0 and 2 in the
    // next row hold "a" and "b" and can only answer with a marker.
    QTest::newRow("several equal") << three << QList<qsizetype> { 0, 1 } << QStringLiteral("title")
                                   << QVariant(QStringLiteral("a"));
    QTest::newRow("several different")
        << three << QList<qsizetype> { 0, 2 } << QStringLiteral("title") << multipleValuesMarker();
    QTest::newRow("none") << three << QList<qsizetype> {} << QStringLiteral("title")
                          << noSelectionMarker();
    // One object is selected here, so the answer must tell an unknown key apart from an empty
    // selection.
    QTest::newRow("inapplicable key")
        << three << QList<qsizetype> { 0 } << QStringLiteral("missing") << notApplicableMarker();
}

void TestArrayController::selectionAnswersCommonValueOrMarker()
{
    QFETCH(QStringList, titles);
    QFETCH(QList<qsizetype>, selected);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    Items items(titles);
    ArrayController controller;
    // Must be off, or the controller would not leave the selection empty for the "none" row.
    controller.setAvoidsEmptySelection(false);
    controller.setContent(items.list());
    IndexSet indexes;
    for (qsizetype index : selected)
        indexes.add(index);
    controller.setSelectionIndexes(indexes);

    const QVariant value = valueForKeyPath(&controller, QStringLiteral("selection.") + key);
    // The expected value may be a string or a marker, so both go through isEqual, and describe()
    // puts the value actually read into the failure message.
    QVERIFY2(isEqual(value, expected), qPrintable(describe(value)));
}

void TestArrayController::writingSelectionSetsEverySelectedObject()
{
    Items items({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    ArrayController controller;
    controller.setContent(items.list());
    // Leaves out index 1, whose title has to stay "b" after the write and so shows that only
    // selected objects are reached.
    controller.setSelectionIndexes({ 0, 2 });

    setValueForKeyPath(&controller, QStringLiteral("z"), QStringLiteral("selection.title"));
    QCOMPARE(titles(items.list()),
        QStringList({ QStringLiteral("z"), QStringLiteral("b"), QStringLiteral("z") }));

    // A marker is never written.
    setValueForKeyPath(&controller, multipleValuesMarker(), QStringLiteral("selection.title"));
    QCOMPARE(items[0]->title(), QStringLiteral("z"));
}

void TestArrayController::changeInsideSelectedElementReachesCollectionPaths_data()
{
    // The rows reach the same property by three routes: a plain key on the selection, a collection
    // operator on the selection, and the operator on the list of selected objects. The test
    // expects the same notifications from all three.
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("selection key") << QStringLiteral("selection.enabled");
    QTest::newRow("selection operator")
        << QStringLiteral("selection.@distinctUnionOfObjects.enabled");
    QTest::newRow("selected objects operator")
        << QStringLiteral("selectedObjects.@distinctUnionOfObjects.enabled");
}

void TestArrayController::changeInsideSelectedElementReachesCollectionPaths()
{
    QFETCH(QString, keyPath);
    Items items({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    ArrayController controller;
    controller.setContent(items.list());
    controller.setSelectionIndexes({ 0, 1 });
    // Created after the selection is set, so selecting items 0 and 1 is not counted.
    Recorder recorder(&controller, keyPath);

    // Both selected items start enabled, so this turns a common value into two different ones. It
    // must be heard exactly once, and the value delivered must equal a fresh read of the path.
    items[1]->setEnabled(false);
    QCOMPARE(recorder.count, 1);
    QVERIFY(isEqual(recorder.last, valueForKeyPath(&controller, keyPath)));

    // An element that left the selection is no longer heard; one that joined it is.
    controller.setSelectionIndexes({ 2 });
    // How many notifications a new selection causes is left open; the test only requires at least
    // one more than before. The checks that follow count from this number.
    const int afterSelection = recorder.count;
    QVERIFY(afterSelection > 1);
    items[0]->setEnabled(false);
    QCOMPARE(recorder.count, afterSelection);
    items[2]->setEnabled(false);
    QCOMPARE(recorder.count, afterSelection + 1);
}

void TestArrayController::observersOfOneSelectionKeyEachHearEveryChange()
{
    Items items({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    ArrayController controller;
    controller.setContent(items.list());
    controller.setSelectionIndexes({ 0, 1 });
    // Held by pointer so that the two title recorders can be destroyed in the middle of the test
    // while the rank recorder lives on.
    auto first = std::make_unique<Recorder>(&controller, QStringLiteral("selection.title"));
    auto second = std::make_unique<Recorder>(&controller, QStringLiteral("selection.title"));
    // Registered while another key of the same objects is already followed.
    Recorder rank(&controller, QStringLiteral("selection.rank"));

    // Item 1 goes from "b" to "a", which makes "a" the common title of items 0 and 1. Both title
    // recorders hear it once, and the rank recorder hears nothing, since its key did not change.
    items[1]->setTitle(QStringLiteral("a"));
    QCOMPARE(first->count, 1);
    QCOMPARE(second->count, 1);
    QCOMPARE(first->last.toString(), QStringLiteral("a"));
    QCOMPARE(rank.count, 0);

    controller.setSelectionIndexes({ 2 });
    const int afterSelection = first->count;
    // Both recorders have followed the same path since the start, so their counts must stay equal
    // through a change of selection too.
    QCOMPARE(second->count, afterSelection);
    QCOMPARE(first->last.toString(), QStringLiteral("c"));
    // Item 0 is no longer selected and item 2 changes only its rank, so neither call may reach the
    // title recorders, while the rank recorder must receive the 7.
    items[0]->setTitle(QStringLiteral("x"));
    items[2]->setRank(7);
    QCOMPARE(first->count, afterSelection);
    QCOMPARE(rank.last.toInt(), 7);

    // Once nobody observes the key, the selected objects stop being watched for it.
    first.reset();
    second.reset();
    controller.setSelectionIndexes({ 1 });
    items[1]->setTitle(QStringLiteral("y"));
    // Selecting item 1 may itself have been announced to this recorder, so counting starts over to
    // isolate the single rank change that follows.
    rank.count = 0;
    items[1]->setRank(3);
    QCOMPARE(rank.count, 1);
    removeObserver(&controller, &rank, QStringLiteral("selection.rank"), nullptr);
    // Item 0 becomes selected with no observer left on any selection key. It must not be watched
    // merely for being selected, and item 1, which just left, must have been released.
    controller.setSelectionIndexes({ 0 });
    QVERIFY(!hasObservers(items[0]));
    QVERIFY(!hasObservers(items[1]));
}

// The common value of an observed key is kept for its many readers; every announced change of
// a selected object or of the selection must still show at once.
void TestArrayController::keptCommonValueFollowsChanges()
{
    Items items({ QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b") });
    ArrayController controller;
    controller.setContent(items.list());
    controller.setSelectionIndexes({ 0, 1 });
    // A common value is kept only for an observed key, so without this recorder the reads below
    // would not exercise the kept value at all.
    Recorder recorder(&controller, QStringLiteral("selection.title"));
    const QString keyPath = QStringLiteral("selection.title");
    // This read lets "a" be kept, so that the next change has something to make stale.
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("a"));

    items[1]->setTitle(QStringLiteral("c"));
    QVERIFY(isMarker(valueForKeyPath(&controller, keyPath), MarkerKind::MultipleValues));
    QVERIFY(isMarker(recorder.last, MarkerKind::MultipleValues));
    // The way back is checked as well: the marker must not be kept once both titles are "a" again.
    items[1]->setTitle(QStringLiteral("a"));
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("a"));

    controller.setSelectionIndexes({ 2 });
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("b"));
    // Only item 2 is selected, so the write goes to that title. Its announcement must replace the
    // "b" read a moment ago.
    setValueForKeyPath(&controller, QStringLiteral("d"), keyPath);
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("d"));
    QCOMPARE(recorder.last.toString(), QStringLiteral("d"));
}

// A plain QObject property without a change signal changes unheard; the kept value does not
// outlive the pass of the event loop.
void TestArrayController::keptCommonValueOfUnannouncedChangeExpires()
{
    QWidget first, second;
    first.setToolTip(QStringLiteral("a"));
    second.setToolTip(QStringLiteral("a"));
    ArrayController controller;
    controller.setContent({ fromObject(&first), fromObject(&second) });
    controller.setSelectedObjects({ fromObject(&first), fromObject(&second) });
    const QString keyPath = QStringLiteral("selection.toolTip");
    // Observing makes the tooltip's common value one that is kept, even though no later change of
    // the tooltip is announced.
    Recorder recorder(&controller, keyPath);
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("a"));

    second.setToolTip(QStringLiteral("b"));
    // The macro runs the event loop between its tries, which is what lets the kept "a" lapse. A
    // value that never lapsed would fail here when the wait times out.
    QTRY_VERIFY(isMarker(valueForKeyPath(&controller, keyPath), MarkerKind::MultipleValues));
}

// A selection large enough to be followed in passes keeps a key's common value until a change
// of the key or of the selection is heard: readers turns later (a view updated after display)
// do not each fold the whole selection again. So a change nobody announces shows only then.
void TestArrayController::keptCommonValueOfLargeSelectionLastsUntilAChangeIsHeard()
{
    // A plain property without a change signal changes unheard, as in the test above.
    std::vector<std::unique_ptr<QWidget>> objects;
    QVariantList list;
    // All tooltips are equal, so changing a single one, even the last, is enough to turn the
    // common value into a marker.
    for (int n = 0; n < 3000; ++n) {
        objects.push_back(std::make_unique<QWidget>());
        objects.back()->setToolTip(QStringLiteral("a"));
        list.append(fromObject(objects.back().get()));
    }
    ArrayController controller;
    controller.setContent(list);
    controller.setSelectedObjects(list);
    const QString keyPath = QStringLiteral("selection.toolTip");
    Recorder recorder(&controller, keyPath);
    // The proxy tells whether the passes are still running. The cast gives null for any other
    // type, hence the check before it is used.
    const auto *proxy = qobject_cast<SelectionProxy *>(controller.selection());
    QVERIFY(proxy);
    // Waits, with the event loop running, until the whole selection is followed, so that the value
    // read next is one that will be kept.
    QTRY_VERIFY(!proxy->isFollowingSelection());
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("a"));

    objects.back()->setToolTip(QStringLiteral("b"));
    // In the small selection of the test above, turns of the event loop let the kept value go.
    // Here three of them must change nothing, and "a" is still read although the last object
    // already says "b".
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("a"));
    // The tooltip is already "b"; the pair only announces the key. This shows that hearing of a
    // change, not the new value itself, is what ends the kept one.
    willChangeValue(objects.back().get(), QStringLiteral("toolTip"));
    didChangeValue(objects.back().get(), QStringLiteral("toolTip"));
    QVERIFY(isMarker(valueForKeyPath(&controller, keyPath), MarkerKind::MultipleValues));

    // Set back without an announcement while the marker is the answer being kept.
    objects.back()->setToolTip(QStringLiteral("a"));
    // Dropping the first object is a change of the selection, so the value is folded again over
    // the remaining 2999 tooltips, all of them "a".
    controller.setSelectedObjects(list.mid(1));
    QTRY_VERIFY(!proxy->isFollowingSelection());
    QCOMPARE(valueForKeyPath(&controller, keyPath).toString(), QStringLiteral("a"));
}

// The passes that follow a large selection fold each key's common value as they go: a change
// heard in an object already folded makes that fold stale, so the value is read afresh.
void TestArrayController::changeHeardWhileALargeSelectionIsFoldedIsNotFoldedAway()
{
    // The number has to be so high that one turn of the event loop cannot get through the
    // selection. With fewer objects the check on isFollowingSelection() could fail because the
    // work was already done.
    Items items(QStringList(100000, QStringLiteral("a")));
    ArrayController controller;
    controller.setContent(items.list());
    controller.setSelectedObjects(items.list());
    const QString keyPath = QStringLiteral("selection.title");
    Recorder recorder(&controller, keyPath);
    const auto *proxy = qobject_cast<SelectionProxy *>(controller.selection());
    QVERIFY(proxy);
    // One pass has folded the first objects; many are left.
    QCoreApplication::processEvents();
    // Guards the setup: if the passes had ended here, the change below would no longer fall into
    // the middle of them.
    QVERIFY(proxy->isFollowingSelection());

    // Item 0 was counted as "a" in the first pass, and the other 99999 titles stay "a". A fold
    // that simply ran on would end with "a" and miss this change, while a fresh read finds two
    // values and gives the marker.
    items[0]->setTitle(QStringLiteral("b"));
    QTRY_VERIFY(!proxy->isFollowingSelection());
    QVERIFY(isMarker(valueForKeyPath(&controller, keyPath), MarkerKind::MultipleValues));
}

// Selecting the whole content as it was given selects every arranged object once, in the
// arranged order, whether or not the content repeats an object, is filtered or sorted.
void TestArrayController::selectingEveryObjectSelectsEachOnceInOrder_data()
{
    // The numbers in both lists are positions in the items a, b, c, not rows of the controller.
    QTest::addColumn<QList<int>>("content");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("plain") << QList<int> { 2, 0, 1 } << false << false << QList<int> { 2, 0, 1 };
    // Object 2 stands at places 0 and 2 of the content but is expected once, at its first place:
    // 2, 0, 2, 1 selects 2, 0, 1.
    QTest::newRow("an object twice")
        << QList<int> { 2, 0, 2, 1 } << false << false << QList<int> { 2, 0, 1 };
    // The filter drops the title "a", which is object 0, so of 2, 0, 1 only 2 and 1 can be
    // selected.
    QTest::newRow("filtered") << QList<int> { 2, 0, 1 } << true << false << QList<int> { 2, 1 };
    QTest::newRow("sorted") << QList<int> { 2, 0, 1 } << false << true << QList<int> { 0, 1, 2 };
    QTest::newRow("empty") << QList<int> {} << false << false << QList<int> {};
}

void TestArrayController::selectingEveryObjectSelectsEachOnceInOrder()
{
    QFETCH(QList<int>, content);
    QFETCH(bool, filtered);
    QFETCH(bool, sorted);
    QFETCH(QList<int>, selected);
    Items items({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    QVariantList list;
    for (const int at : std::as_const(content))
        list.append(items.at(size_t(at)));
    ArrayController controller;
    if (filtered)
        controller.setFilterPredicate([](const QVariant &object) {
            return valueForKey(object, QStringLiteral("title")).toString() != QStringLiteral("a");
        });
    if (sorted)
        controller.setSortDescriptors({ { QStringLiteral("title"), true, {} } });
    // Runs the same expectation twice: first with content and selection set by separate calls,
    // then with both given to setContent().
    for (const bool together : { false, true }) {
        if (together) {
            // Clears what the first round left, so that a selection carried over from it cannot
            // make the second round pass.
            controller.setContent({});
            controller.setContent(list, list);
        } else {
            controller.setContent(list);
            controller.setSelectedObjects(list);
        }
        QStringList expected;
        for (const int at : std::as_const(selected))
            expected.append(items[size_t(at)]->title());
        QCOMPARE(titles(controller.selectedObjects()), expected);
    }
}

void TestArrayController::boundControlShowsPlaceholdersAndFollowsElements()
{
    Items items({ QStringLiteral("a"), QStringLiteral("b") });
    ArrayController controller;
    // Lets the selection start out empty after the content is set, which is the state that shows
    // the "None" placeholder.
    controller.setAvoidsEmptySelection(false);
    controller.setContent(items.list());
    QLineEdit edit;
    // The options give a text for each marker. Without a marker, the control shows the selected
    // title itself.
    bind(&edit, QStringLiteral("text"), &controller, QStringLiteral("selection.title"),
        { { NoSelectionPlaceholderBindingOption, QStringLiteral("None") },
            { MultipleValuesPlaceholderBindingOption, QStringLiteral("Many") } });
    QCOMPARE(edit.text(), QStringLiteral("None"));

    controller.setSelectionIndexes({ 0, 1 });
    QCOMPARE(edit.text(), QStringLiteral("Many"));
    // Both selected titles are now "a", so the placeholder has to give way to the common value
    // without any new selection.
    items[1]->setTitle(QStringLiteral("a"));
    QCOMPARE(edit.text(), QStringLiteral("a"));

    // The text does not change at this step, since item 1 is already called "a". The rename after
    // it checks that the control still follows the one object left.
    controller.setSelectionIndexes({ 1 });
    items[1]->setTitle(QStringLiteral("c"));
    QCOMPARE(edit.text(), QStringLiteral("c"));
}

void TestArrayController::arrangedObjectsPathFollowsElementsAndReplacements()
{
    Items items({ QStringLiteral("a"), QStringLiteral("b") });
    ArrayController controller;
    controller.setContent(items.list());
    Recorder recorder(&controller, QStringLiteral("arrangedObjects.title"));

    items[1]->setTitle(QStringLiteral("x"));
    QCOMPARE(recorder.count, 1);
    // The path gives a list with one title per arranged object, so the recorder gets the whole
    // list even when only one title changed.
    QCOMPARE(recorder.last.toList(), QVariantList({ QStringLiteral("a"), QStringLiteral("x") }));

    // Replacing the content is the second notification. Item 0 is no longer arranged, so renaming
    // it must leave the count at 2.
    controller.setContent({ items.at(1) });
    items[0]->setTitle(QStringLiteral("gone"));
    QCOMPARE(recorder.count, 2);
}

void TestArrayController::selectionIsPreservedAcrossContentChangesAndFiltering()
{
    Items items({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    ArrayController controller;
    controller.setContent({ items.at(0), items.at(1) });
    controller.setSelectedObjects({ items.at(1) });

    // The selected object moves from index 1 to index 2. The selection has to follow the object
    // and not the position, where item 0 now stands.
    controller.setContent({ items.at(2), items.at(0), items.at(1) });
    QCOMPARE(controller.selectedObjects(), QVariantList { items.at(1) });
    QCOMPARE(controller.selectionIndexes(), IndexSet { 2 });

    controller.setFilterPredicate([](const QVariant &object) {
        return valueForKey(object, QStringLiteral("title")) != QStringLiteral("b");
    });
    // The selected object was filtered out: the selection avoids being empty.
    QCOMPARE(controller.selectedObjects(), QVariantList { items.at(2) });

    // Repeats the case with the rule switched off: item 0 is selected and then hidden by a filter
    // that passes only "c", and now the selection may stay empty, which leaves nothing to remove.
    controller.setAvoidsEmptySelection(false);
    controller.setSelectedObjects({ items.at(0) });
    controller.setFilterPredicate([](const QVariant &object) {
        return valueForKey(object, QStringLiteral("title")) == QStringLiteral("c");
    });
    QVERIFY(controller.selectedObjects().isEmpty());
    QVERIFY(!controller.canRemove());
}

void TestArrayController::sortAndFilterTogether()
{
    Items items({ QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c"),
        QStringLiteral("b"), QStringLiteral("e") });
    ArrayController controller;
    controller.setContent(items.list());
    controller.setSortDescriptors({ { QStringLiteral("title"), false, {} } });
    // Titles d, a, c, b, e have ranks 0 to 4. The even ranks keep d, c and e, and the descending
    // title sort set earlier still holds, giving e, d, c.
    controller.setFilterPredicate([](const QVariant &object) {
        return valueForKey(object, QStringLiteral("rank")).toInt() % 2 == 0;
    });
    QCOMPARE(titles(controller.arrangedObjects()),
        QStringList({ QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("c") }));

    // The comparator receives the values of the key, not the objects. It reverses the ranks while
    // the descriptor is ascending, so ranks 4, 2, 0 come out as e, c, d.
    controller.setSortDescriptors({ { QStringLiteral("rank"), true,
        [](const QVariant &a, const QVariant &b) { return b.toInt() - a.toInt(); } } });
    QCOMPARE(titles(controller.arrangedObjects()),
        QStringList({ QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("d") }));
}

void TestArrayController::laterDescriptorsDecideTiesAndEqualObjectsKeepTheirOrder()
{
    // Titles with ranks: the ranks tie in pairs, and two objects tie on both keys.
    Items items({ QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("x"),
        QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d") });
    // Integer division gives ranks 0, 0, 1, 1, 2, 2. Item 4 is then lowered to 0, so items 1 and 4
    // share both rank 0 and the title "a".
    for (size_t index = 0; index < items.owned.size(); ++index)
        items[index]->setRank(int(index) / 2);
    items[4]->setRank(0);
    ArrayController controller;
    controller.setContent(items.list());
    controller.setSortDescriptors(
        { { QStringLiteral("rank"), false, {} }, { QStringLiteral("title"), true, {} } });
    // Highest rank first: item 5, then 3 and 2 ordered by their titles c and x, then rank 0 by
    // title. Items 1 and 4 tie completely and keep the order of the content, with "b" last.
    QCOMPARE(controller.arrangedObjects(),
        QVariantList(
            { items.at(5), items.at(3), items.at(2), items.at(1), items.at(4), items.at(0) }));
}

void TestArrayController::insertedObjectsAreSelected()
{
    Items items({ QStringLiteral("a"), QStringLiteral("b") });
    ArrayController controller;
    controller.setContent({ items.at(0) });
    // Inserts in front of item 0, and the new object takes over the selection, as it does unless
    // setSelectsInsertedObjects(false) was called.
    controller.insertObject(items.at(1), 0);
    QCOMPARE(controller.arrangedObjects(), QVariantList({ items.at(1), items.at(0) }));
    QCOMPARE(controller.selectedObjects(), QVariantList { items.at(1) });

    // Takes out what is selected, which is the object just inserted, so the content is back to
    // item 0 alone.
    controller.remove();
    QCOMPARE(controller.content(), QVariantList { items.at(0) });
}

// The same objects stay selected when a sort, a new order or an insertion moves them; their
// indexes change, and observers of "selectionIndexes" hear of it with the new indexes.
void TestArrayController::movedSelectionAnnouncesItsIndexes_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("sort") << "sort";
    QTest::newRow("reorder") << "reorder";
    QTest::newRow("insertion") << "insertion";
}

void TestArrayController::movedSelectionAnnouncesItsIndexes()
{
    QFETCH(QString, move);
    Items items({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    ArrayController controller;
    // Otherwise the insertion row would select the new item, and the test could not show the old
    // selection being moved.
    controller.setSelectsInsertedObjects(false);
    controller.setContent({ items.at(0), items.at(1) });
    controller.setSelectedObjects({ items.at(0) });
    QCOMPARE(controller.selectionIndexes(), IndexSet { 0 });
    Recorder recorder(&controller, QStringLiteral("selectionIndexes"));
    // All three branches move item 0 from index 0 to 1: sorting and reordering give b, a, and
    // inserting in front gives c, a, b.
    if (move == QLatin1String("sort"))
        controller.setSortDescriptors({ { QStringLiteral("title"), false, {} } });
    else if (move == QLatin1String("reorder"))
        controller.setContent({ items.at(1), items.at(0) });
    else
        controller.insertObject(items.at(2), 0);
    QCOMPARE(controller.selectedObjects(), QVariantList { items.at(0) });
    const IndexSet moved = controller.selectionIndexes();
    QVERIFY(moved != IndexSet { 0 });
    // More than one announcement is allowed, but the last one must carry the final indexes.
    QVERIFY(recorder.count >= 1);
    QCOMPARE(recorder.last.value<IndexSet>(), moved);
}

} // namespace

// Supplies main() with the application object that the widgets above need. The generated moc file
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestArrayController)
#include "tst_arraycontroller.moc"
