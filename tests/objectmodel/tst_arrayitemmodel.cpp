/*
 * Tests that an item model over an array controller passes on changes as row insertions, removals,
 * moves and repaints, so that a view keeps its selected object. Changes enter through the
 * controller or through a setter of an item, signal spies count what the model emits, and the
 * results are read back from the model and the view. A model tester is attached in each test and
 * fails it when the model breaks the rules of Qt's item models.
 */
#include "modelitem.h"

#include "objectmodel/arraycontroller.h"
#include "objectmodel/arrayitemmodel.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// Stands first in each model here, so reading column 0 of a row gives the object's title.
ArrayItemModel::Column titleColumn()
{
    return { QStringLiteral("title"), QString(), QStringLiteral("Title") };
}

// Items titled "0", "1", … ranked by their number, arranged by an array controller, shown
// through the model in a list view with one of them selected.
struct Fixture
{
    explicit Fixture(int count)
    {
        for (int i = 0; i < count; ++i)
            items.push_back(std::make_unique<ModelItem>(QString::number(i), i));
        controller.setAvoidsEmptySelection(false);
        // Ranks start equal to the item numbers, so rows begin in the order 0, 1, 2, and an item
        // given rank -1 sorts to the top.
        controller.setSortDescriptors({ { QStringLiteral("rank"), true, nullptr } });
        controller.setContent(list());
        // This gives the view its selection model, which the helpers below use.
        view.setModel(&model);
    }
    QVariantList list() const
    {
        QVariantList result;
        for (const auto &item : items)
            result.append(fromObject(item.get()));
        return result;
    }
    void selectInView(int item)
    {
        // Looks the row up by object, since an item's number need not be its row. ClearAndSelect
        // leaves exactly one row selected and makes it current.
        view.selectionModel()->setCurrentIndex(
            model.indexForObject(fromObject(items.at(size_t(item)).get())),
            QItemSelectionModel::ClearAndSelect);
    }
    QString titleSelectedInView() const
    {
        const QModelIndexList selected = view.selectionModel()->selectedIndexes();
        // Anything but a single selected row gives an empty string, so a lost or widened selection
        // fails the comparison.
        return selected.size() == 1 ? model.data(selected.first()).toString() : QString();
    }
    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.data(model.index(row, 0)).toString());
        return result;
    }

    // The order of these members matters: the model is built with the controller's address and the
    // tester with the model's. Destruction runs backwards, so the view goes first and the items
    // last.
    std::vector<std::unique_ptr<ModelItem>> items;
    ArrayController controller;
    ArrayItemModel model { &controller, { titleColumn() } };
    QAbstractItemModelTester tester { &model,
        QAbstractItemModelTester::FailureReportingMode::QtTest };
    QListView view;
};

// QTest runs each slot as a separate test with objects of its own, so no state passes from one to
// the next.
class TestArrayItemModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshKeepsTheSelectedRow();
    void reorderingFollowsTheObjects_data();
    void reorderingFollowsTheObjects();
    void valuesAndRepeatedObjectsAreRows();
    void changedRowRepaintsEveryColumn();
    void controllerGoneFirstRemovesTheRows();
};

void TestArrayItemModel::refreshKeepsTheSelectedRow()
{
    Fixture fixture(4);
    fixture.selectInView(2);
    // Listens for the start of a reset, which would make the view drop its selection. The count
    // must stay 0 to the end of the test.
    QSignalSpy reset(&fixture.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserted(&fixture.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&fixture.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);

    // A new first item, the second gone, the selected one renamed.
    fixture.items.push_back(std::make_unique<ModelItem>(QStringLiteral("new"), -1));
    // The list is 0, 1, 2, 3, new. Removing position 1 drops "1", and rank -1 puts the new item
    // first, so the rows become new, 0, 2, 3.
    QVariantList content = fixture.list();
    content.removeAt(1);
    fixture.controller.setContent(content);
    // The sort key is the rank, so a new title moves no row and causes just one repaint.
    fixture.items[2]->setTitle(QStringLiteral("renamed"));

    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(fixture.titles(), QStringList({ "new", "0", "renamed", "3" }));
    QCOMPARE(fixture.titleSelectedInView(), QStringLiteral("renamed"));
    // One row came in above the selected one and one went away, so it is row 2 again.
    QCOMPARE(fixture.view.currentIndex().row(), 2);

    // A removed row is no longer followed.
    changed.clear();
    fixture.items[1]->setTitle(QStringLiteral("gone"));
    QCOMPARE(changed.count(), 0);

    // Filtering hides rows without a reset; the selected row stays selected.
    fixture.controller.setFilterPredicate([](const QVariant &item) {
        return valueForKey(item, QStringLiteral("rank")).toInt() >= 2;
    });
    // Ranks -1 and 0 are hidden while 2 and 3 stay, so the selected object moves from row 2 to row
    // 0.
    QCOMPARE(fixture.titles(), QStringList({ "renamed", "3" }));
    QCOMPARE(fixture.titleSelectedInView(), QStringLiteral("renamed"));
    QCOMPARE(reset.count(), 0);
}

void TestArrayItemModel::reorderingFollowsTheObjects_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("layoutChanges");
    // The last two columns are the signals expected: a single displaced object is reported as one
    // row move, while reversing forty rows is reported as one layout change with no moves.
    QTest::newRow("one object moved") << 5 << false << 1 << 0;
    QTest::newRow("long list reversed") << 40 << true << 0 << 1;
}

void TestArrayItemModel::reorderingFollowsTheObjects()
{
    QFETCH(int, count);
    QFETCH(bool, reverse);
    QFETCH(int, moves);
    QFETCH(int, layoutChanges);
    Fixture fixture(count);
    fixture.selectInView(1);
    QSignalSpy reset(&fixture.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy moved(&fixture.model, &QAbstractItemModel::rowsMoved);
    QSignalSpy layout(&fixture.model, &QAbstractItemModel::layoutChanged);

    if (reverse) {
        fixture.controller.setSortDescriptors({ { QStringLiteral("rank"), false, nullptr } });
    } else {
        // Item 3 gets the lowest rank, and rearranging turns 0, 1, 2, 3, 4 into 3, 0, 1, 2, 4,
        // which one move can express.
        fixture.items[3]->setRank(-1);
        fixture.controller.rearrangeObjects();
    }

    QCOMPARE(reset.count(), 0);
    QCOMPARE(moved.count(), moves);
    QCOMPARE(layout.count(), layoutChanges);
    // Built from the controller's own order, so the model is checked against its source.
    QStringList expected;
    for (const QVariant &item : fixture.controller.arrangedObjects())
        expected.append(valueForKey(item, QStringLiteral("title")).toString());
    QCOMPARE(fixture.titles(), expected);
    // Item 1 ends at row 2 after the move and at row 38 after the reversal. Selection and current
    // index must both have gone with it.
    QCOMPARE(fixture.titleSelectedInView(), QStringLiteral("1"));
    QCOMPARE(fixture.view.currentIndex(),
        fixture.model.indexForObject(fromObject(fixture.items[1].get())));
}

// Values other than objects are rows by their content; an object that appears twice is two
// rows, both following its changes.
void TestArrayItemModel::valuesAndRepeatedObjectsAreRows()
{
    ModelItem item(QStringLiteral("item"));
    const QVariantMap dictionary { { QStringLiteral("title"), QStringLiteral("dictionary") } };
    ArrayController controller;
    // No sort is set, so rows follow the order of the content: the object in row 0, the dictionary
    // in row 1.
    controller.setContent({ fromObject(&item), dictionary });
    ArrayItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Adding the same object at the end must be seen as one new row, not as a change to the row it
    // already has.
    controller.setContent({ fromObject(&item), dictionary, fromObject(&item) });
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 0);
    item.setTitle(QStringLiteral("both"));
    // One repaint for row 0 and one for row 2, although a single object changed once.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("both"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("dictionary"));

    // Dropping one of the two rows still follows the other.
    controller.setContent({ dictionary, fromObject(&item) });
    changed.clear();
    item.setTitle(QStringLiteral("one"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("one"));
}

// A change of any column's value repaints the row's every column, the last one included.
void TestArrayItemModel::changedRowRepaintsEveryColumn()
{
    ModelItem first(QStringLiteral("first")), second(QStringLiteral("second"));
    ArrayController controller;
    controller.setContent({ fromObject(&first), fromObject(&second) });
    ArrayItemModel model(&controller,
        { titleColumn(), { QStringLiteral("rank"), QString(), QStringLiteral("Rank") },
            { QStringLiteral("enabled"), QString(), QStringLiteral("Enabled") } });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Changes the last column's value. The signal must still run from column 0 to column 2 of row
    // 1, in a single repaint.
    second.setEnabled(false);
    QCOMPARE(changed.count(), 1);
    // The first two arguments of dataChanged are the top left and the bottom right index of the
    // changed area.
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(1, 2));
}

void TestArrayItemModel::controllerGoneFirstRemovesTheRows()
{
    ModelItem item(QStringLiteral("item"));
    // Held by pointer so that it can be destroyed while the model and the item are still alive.
    auto controller = std::make_unique<ArrayController>();
    controller->setContent({ fromObject(&item) });
    ArrayItemModel model(controller.get(), { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    controller.reset();
    QCOMPARE(model.rowCount(), 0);
    item.setTitle(QStringLiteral("after"));
    // The item outlives the controller and can still change, so the model must have stopped
    // observing it when the rows went.
    QVERIFY(!hasObservers(&item));
}

} // namespace

// The list view needs the application object that this main() creates.
QTEST_MAIN(TestArrayItemModel)
#include "tst_arrayitemmodel.moc"
