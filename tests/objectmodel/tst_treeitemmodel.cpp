#include "modelitem.h"

#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "platform/value.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace platform;

namespace {

class TestTreeItemModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshKeepsExpansionAndSelection();
    void rowsFollowMovesAndNestedChanges();
    void changedRowRepaintsEveryColumn();
    void controllerGoneFirstLeavesAnEmptyModel();
    void rowsReadFollowTheirObjectAcrossRemoval();
    void rowReadInALargeBranchStopsAnnouncingWhenTheBranchLeaves();
    void rearrangementIsOneLayoutChange_data();
    void rearrangementIsOneLayoutChange();
    void resetRearrangementIsOneReset();
    void childlessRowsSayTheyHaveNoChildren();
    void reversedListIsOneLayoutChange_data();
    void reversedListIsOneLayoutChange();
    void listReorderedAgainFollowsTheSecondOrder();
    void listsReorderedTogetherShareALayoutChangeWhateverItCosts();
    void treeReadAsAskedStaysConsistent();
    void rowsReadFirstAreNotAnnounced();
    void nodesAreBuiltAheadInIdleTurns();
    void largeContentArrivesOverTurns_data();
    void largeContentArrivesOverTurns();
    void newRowsArriveOneSharePerTurn();
    void buildingAheadKeepsToItsSharePerTurn();
    void lettingGoKeepsToItsSharePerTurn();
    void changedListsWaitForLaterTurns_data();
    void changedListsWaitForLaterTurns();
};

namespace {

TreeItemModel::Column titleColumn()
{
    return { QStringLiteral("title"), QString(), QStringLiteral("Title") };
}

// Items titled by the pattern ("c%1": c0, c1 …), kept alive in items, as the list of them.
QVariantList madeItems(
    std::vector<std::unique_ptr<ModelItem>> &items, int count, const QString &pattern)
{
    QVariantList list;
    for (int index = 0; index < count; ++index) {
        items.push_back(std::make_unique<ModelItem>(pattern.arg(index)));
        list.append(fromObject(items.back().get()));
    }
    return list;
}

// The rows of a model as text, depth first: "a(a1 a2) b".
QString describeRows(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString text = model.data(index).toString();
        if (model.hasChildren(index))
            text += QLatin1Char('(') + describeRows(model, index) + QLatin1Char(')');
        rows.append(text);
    }
    return rows.join(QLatin1Char(' '));
}

// Three levels of items, each with the full list of its children and a narrowed one, as a
// filter gives: the narrowed lists keep the items whose title, or a descendant's, ends in "11".
struct FilteredTree
{
    FilteredTree()
    {
        for (const QString &root : { QStringLiteral("a"), QStringLiteral("b") }) {
            auto parent = std::make_unique<ModelItem>(root);
            QVariantList children;
            for (int child = 0; child < 3; ++child) {
                auto item = std::make_unique<ModelItem>(root + QString::number(child));
                QVariantList grandchildren;
                for (int grandchild = 0; grandchild < 3; ++grandchild) {
                    items.push_back(
                        std::make_unique<ModelItem>(item->title() + QString::number(grandchild)));
                    grandchildren.append(fromObject(items.back().get()));
                }
                full.insert(item.get(), grandchildren);
                item->setChildren(grandchildren);
                children.append(fromObject(item.get()));
                items.push_back(std::move(item));
            }
            full.insert(parent.get(), children);
            parent->setChildren(children);
            roots.append(fromObject(parent.get()));
            items.push_back(std::move(parent));
        }
    }
    bool passes(ModelItem *item) const
    {
        const QVariantList children = full.value(item);
        return item->title().endsWith(QLatin1String("11"))
            || std::any_of(children.cbegin(), children.cend(), [this](const QVariant &child) {
                   return passes(static_cast<ModelItem *>(objectValue(child)));
               });
    }
    void narrow()
    {
        for (auto it = full.cbegin(); it != full.cend(); ++it) {
            QVariantList kept;
            for (const QVariant &child : it.value()) {
                if (passes(static_cast<ModelItem *>(objectValue(child))))
                    kept.append(child);
            }
            it.key()->setChildren(kept);
        }
    }
    void widen()
    {
        for (auto it = full.cbegin(); it != full.cend(); ++it)
            it.key()->setChildren(it.value());
    }

    ModelItem *item(const QString &title) const
    {
        const auto found = std::find_if(items.cbegin(), items.cend(),
            [&](const auto &candidate) { return candidate->title() == title; });
        return found == items.cend() ? nullptr : found->get();
    }

    std::vector<std::unique_ptr<ModelItem>> items;
    QHash<ModelItem *, QVariantList> full;
    QVariantList roots;
};

// Whether every node of the tree has its children, looked at without building any.
bool everyNodeBuilt(const TreeNode *root)
{
    std::vector<const TreeNode *> pending { root };
    while (!pending.empty()) {
        const TreeNode *node = pending.back();
        pending.pop_back();
        if (!node->hasBuiltChildren())
            return false;
        for (const TreeNode *child : node->childNodes())
            pending.push_back(child);
    }
    return true;
}

// Runs the event loop a turn at a time until the condition holds, for at most the turns given.
template <typename Condition> bool runTurnsUntil(Condition condition, int turns = 1000)
{
    for (int turn = 0; turn < turns && !condition(); ++turn)
        QCoreApplication::processEvents();
    return condition();
}

// The measure read between every two of the controller's passes until the condition holds: a
// queued call that queues itself again runs between any two passes, as each pass queues the next
// as it ends.
template <typename Measure, typename Condition>
QList<qsizetype> measuredBetweenPasses(Measure measure, Condition done)
{
    QList<qsizetype> measures;
    QObject context;
    bool finished = false;
    std::function<void()> read = [&] {
        measures.append(measure());
        finished = done();
        if (!finished)
            QMetaObject::invokeMethod(&context, read, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&context, read, Qt::QueuedConnection);
    runTurnsUntil([&] { return finished; });
    return measures;
}

// The differences between each measure and the one before, from the first given.
QList<qsizetype> steps(qsizetype first, const QList<qsizetype> &measures)
{
    QList<qsizetype> result;
    for (const qsizetype measure : measures)
        result.append(measure - std::exchange(first, measure));
    return result;
}

} // namespace

void TestTreeItemModel::refreshKeepsExpansionAndSelection()
{
    ModelItem a(QStringLiteral("a")), a1(QStringLiteral("a1")), a2(QStringLiteral("a2")),
        b(QStringLiteral("b")), c(QStringLiteral("c")), n(QStringLiteral("n"));
    a.setChildren({ fromObject(&a1), fromObject(&a2) });
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);
    view.show();

    const QModelIndex aIndex = model.index(0, 0);
    view.expand(aIndex);
    const QModelIndex a2Index = model.index(1, 0, aIndex);
    view.selectionModel()->select(a2Index, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(model.data(a2Index).toString(), QStringLiteral("a2"));

    QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A refresh: a new root in front, one child gone, one added, a title changed.
    controller.setContent({ fromObject(&c), fromObject(&a), fromObject(&b) });
    a.setChildren({ fromObject(&a2), fromObject(&n) });
    a2.setTitle(QStringLiteral("renamed"));

    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    const QModelIndex movedA = model.indexForNode(controller.treeNodeForObject(fromObject(&a)));
    QCOMPARE(movedA.row(), 1);
    QVERIFY(view.isExpanded(movedA));
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(model.nodeForIndex(selected.first())->representedObject(), fromObject(&a2));
    QCOMPARE(model.data(selected.first()).toString(), QStringLiteral("renamed"));
    QCOMPARE(model.rowCount(movedA), 2);
}

void TestTreeItemModel::rowsFollowMovesAndNestedChanges()
{
    ModelItem a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c")),
        d(QStringLiteral("d"));
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b), fromObject(&c) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);

    controller.setContent({ fromObject(&c), fromObject(&a), fromObject(&b) });
    QCOMPARE(moved.count(), 1);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("c"));

    b.setChildren({ fromObject(&d) });
    const QModelIndex bIndex = model.index(2, 0);
    QCOMPARE(model.rowCount(bIndex), 1);
    d.setTitle(QStringLiteral("deep"));
    QCOMPARE(model.data(model.index(0, 0, bIndex)).toString(), QStringLiteral("deep"));

    controller.setContent({});
    QCOMPARE(model.rowCount(), 0);
}

// A change of any column's value repaints the row's every column, the last one included (as the
// outline's Hidden column is).
void TestTreeItemModel::changedRowRepaintsEveryColumn()
{
    ModelItem a(QStringLiteral("a")), a1(QStringLiteral("a1"));
    a.setChildren({ fromObject(&a1) });
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a) });
    TreeItemModel model(&controller,
        { titleColumn(), { QStringLiteral("enabled"), QString(), QStringLiteral("On") } });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex aIndex = model.index(0, 0);
    QCOMPARE(describeRows(model), QStringLiteral("a(a1)"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    a1.setEnabled(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(0, 0, aIndex));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(0, 1, aIndex));
}

void TestTreeItemModel::controllerGoneFirstLeavesAnEmptyModel()
{
    ModelItem a(QStringLiteral("a"));
    auto *controller = new TreeController;
    controller->setChildrenKeyPath(QStringLiteral("children"));
    controller->setContent({ fromObject(&a) });
    TreeItemModel model(controller, { titleColumn() });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    delete controller;
    a.setTitle(QStringLiteral("after"));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(changed.count(), 0);
}

// A row is observed once its data has been read; a row taken away stops announcing, and the
// row its object gets when it comes back announces again once read.
void TestTreeItemModel::rowsReadFollowTheirObjectAcrossRemoval()
{
    ModelItem a(QStringLiteral("a")), b(QStringLiteral("b"));
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("a"));
    a.setTitle(QStringLiteral("a1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 0));

    controller.setContent({ fromObject(&b) });
    a.setTitle(QStringLiteral("a2"));
    QCOMPARE(changed.count(), 1);

    controller.setContent({ fromObject(&b), fromObject(&a) });
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("a2"));
    a.setTitle(QStringLiteral("a3"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(1, 0));
}

// A branch of many more rows than were read leaves: the rows read in it stop announcing, the
// rows read elsewhere still announce.
void TestTreeItemModel::rowReadInALargeBranchStopsAnnouncingWhenTheBranchLeaves()
{
    ModelItem a(QStringLiteral("a")), b(QStringLiteral("b"));
    std::vector<std::unique_ptr<ModelItem>> children;
    QVariantList list = madeItems(children, 300, QStringLiteral("a%1"));
    a.setChildren(list);
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex deep = model.index(150, 0, model.index(0, 0));
    QCOMPARE(model.data(deep).toString(), QStringLiteral("a150"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("b"));

    controller.setContent({ fromObject(&b) });
    children.at(150)->setTitle(QStringLiteral("gone"));
    QCOMPARE(changed.count(), 0);
    b.setTitle(QStringLiteral("b1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 0));
}

void TestTreeItemModel::rearrangementIsOneLayoutChange_data()
{
    QTest::addColumn<bool>("removeSelected");
    QTest::addColumn<bool>("nested");

    QTest::newRow("selected row stays") << false << false;
    QTest::newRow("selected row leaves") << true << false;
    QTest::newRow("nested rearrangements") << false << true;
}

// Many changes made while the controller rearranges reach the view as one layout change: no
// row signals, saved positions (expansion, selection) follow their nodes or drop out with them,
// and rows that left stop announcing their data.
void TestTreeItemModel::rearrangementIsOneLayoutChange()
{
    QFETCH(bool, removeSelected);
    QFETCH(bool, nested);

    ModelItem a(QStringLiteral("a")), a1(QStringLiteral("a1")), a2(QStringLiteral("a2")),
        b(QStringLiteral("b")), b1(QStringLiteral("b1")), c(QStringLiteral("c")),
        n(QStringLiteral("n"));
    a.setChildren({ fromObject(&a1), fromObject(&a2) });
    b.setChildren({ fromObject(&b1) });
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);
    view.show();
    const QModelIndex bIndex = model.index(1, 0);
    view.expand(model.index(0, 0));
    view.expand(bIndex);
    const QModelIndex b1Index = model.index(0, 0, bIndex);
    view.selectionModel()->select(b1Index, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(model.data(model.index(0, 0, model.index(0, 0))).toString(), QStringLiteral("a1"));
    QCOMPARE(model.data(b1Index).toString(), QStringLiteral("b1"));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    controller.beginRearranging();
    if (nested)
        controller.beginRearranging();
    // A new root in front, a's children gone, a new child of b before b1, and a and b swapped.
    controller.setContent({ fromObject(&c), fromObject(&b), fromObject(&a) });
    a.setChildren({});
    b.setChildren(removeSelected ? QVariantList { fromObject(&n) }
                                 : QVariantList { fromObject(&n), fromObject(&b1) });
    if (nested) {
        controller.endRearranging();
        QCOMPARE(layouts.count(), 0);
    }
    controller.endRearranging();

    QCOMPARE(removed.count() + inserted.count() + moved.count(), 0);
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    const QModelIndex movedB = model.index(1, 0);
    QCOMPARE(model.data(movedB).toString(), QStringLiteral("b"));
    QVERIFY(view.isExpanded(movedB));
    QCOMPARE(model.rowCount(movedB), removeSelected ? 1 : 2);
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    if (removeSelected) {
        QVERIFY(selected.isEmpty());
    } else {
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first(), model.index(1, 0, movedB));
    }

    // a1 left the rows: its title is nobody's business any more; b1's still is, where it stays.
    a1.setTitle(QStringLiteral("gone"));
    b1.setTitle(QStringLiteral("renamed"));
    QCOMPARE(changed.count(), removeSelected ? 0 : 1);
    if (!removeSelected)
        QCOMPARE(changed.last().at(0).toModelIndex(), model.index(1, 0, movedB));
}

// Changes made while the controller rearranges as a reset reach the view as one reset: no row
// or layout signals, no saved position carried along (the view keeps no expansion or selection),
// and rows that left stop announcing their data. A rearrangement that changes no row tells
// nothing.
void TestTreeItemModel::resetRearrangementIsOneReset()
{
    ModelItem a(QStringLiteral("a")), a1(QStringLiteral("a1")), b(QStringLiteral("b")),
        b1(QStringLiteral("b1")), n(QStringLiteral("n"));
    a.setChildren({ fromObject(&a1) });
    b.setChildren({ fromObject(&b1) });
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);
    view.show();
    view.expandAll();
    view.selectionModel()->select(
        model.index(0, 0, model.index(0, 0)), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(model.data(model.index(0, 0, model.index(0, 0))).toString(), QStringLiteral("a1"));

    QSignalSpy rows(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    using Rearrangement = TreeController::Rearrangement;
    controller.beginRearranging(Rearrangement::Reset);
    QVERIFY(controller.isResetting());
    // Nested, of the other kind: the outermost tells the kind.
    controller.beginRearranging(Rearrangement::KeepingRows);
    a.setChildren({});
    b.setChildren({ fromObject(&n), fromObject(&b1) });
    QVERIFY(!controller.endRearranging());
    QVERIFY(controller.endRearranging());
    QVERIFY(!controller.isResetting());

    QCOMPARE(resets.count(), 1);
    QCOMPARE(rows.count() + layouts.count(), 0);
    QCOMPARE(describeRows(model), QStringLiteral("a b(n b1)"));
    QVERIFY(!view.isExpanded(model.index(1, 0)));
    QVERIFY(view.selectionModel()->selection().isEmpty());
    a1.setTitle(QStringLiteral("gone"));
    QCOMPARE(changed.count(), 0);

    controller.beginRearranging(Rearrangement::Reset);
    b.setChildren({ fromObject(&n), fromObject(&b1) });
    QVERIFY(!controller.endRearranging());
    QCOMPARE(resets.count(), 1);
}

// A row without children says that it has none, so that a view skips looking up whether it is
// open; the row that gains children says so no more, and opens as any other.
void TestTreeItemModel::childlessRowsSayTheyHaveNoChildren()
{
    ModelItem a(QStringLiteral("a")), a1(QStringLiteral("a1")), b(QStringLiteral("b"));
    a.setChildren({ fromObject(&a1) });
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);
    view.show();
    const QModelIndex aRow = model.index(0, 0);
    const QModelIndex bRow = model.index(1, 0);
    QVERIFY(!model.flags(aRow).testFlag(Qt::ItemNeverHasChildren));
    QVERIFY(model.flags(bRow).testFlag(Qt::ItemNeverHasChildren));
    QVERIFY(model.flags(model.index(0, 0, aRow)).testFlag(Qt::ItemNeverHasChildren));

    b.setChildren({ fromObject(&a1) });
    QVERIFY(!model.flags(bRow).testFlag(Qt::ItemNeverHasChildren));
    view.expand(bRow);
    QVERIFY(view.isExpanded(bRow));
    QCOMPARE(describeRows(model), QStringLiteral("a(a1) b(a1)"));
}

void TestTreeItemModel::reversedListIsOneLayoutChange_data()
{
    QTest::addColumn<bool>("atRoot");
    QTest::newRow("children followed") << false;
    QTest::newRow("content set") << true;
}

// A list reordered by more than a few moves reaches the view as one layout change, not one move
// per row (each move has the view walk every position it saved: a large selection's), and its
// rows stay expanded and selected.
void TestTreeItemModel::reversedListIsOneLayoutChange()
{
    QFETCH(bool, atRoot);
    ModelItem parent(QStringLiteral("p"));
    std::vector<std::unique_ptr<ModelItem>> items;
    QVariantList order = madeItems(items, 12, QStringLiteral("c%1"));
    // Each child has a child of its own, so that its row can be expanded.
    std::vector<std::unique_ptr<ModelItem>> grandchildren;
    for (const auto &item : items) {
        grandchildren.push_back(std::make_unique<ModelItem>(item->title() + QStringLiteral("x")));
        item->setChildren({ fromObject(grandchildren.back().get()) });
    }
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    if (atRoot) {
        controller.setContent(order);
    } else {
        parent.setChildren(order);
        controller.setContent({ fromObject(&parent) });
    }
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);
    view.show();
    const QModelIndex list = atRoot ? QModelIndex() : model.index(0, 0);
    view.expand(list);
    for (int row = 0; row < model.rowCount(list); ++row)
        view.expand(model.index(row, 0, list));
    view.selectionModel()->select(
        QItemSelection(model.index(0, 0, list), model.index(model.rowCount(list) - 1, 0, list)),
        QItemSelectionModel::ClearAndSelect);

    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    std::reverse(order.begin(), order.end());
    if (atRoot)
        controller.setContent(order);
    else
        parent.setChildren(order);
    QTRY_COMPARE(model.data(model.index(0, 0, list)).toString(), QStringLiteral("c11"));

    QCOMPARE(moved.count(), 0);
    QCOMPARE(layouts.count(), 1);
    QStringList rows;
    for (int row = 0; row < model.rowCount(list); ++row) {
        const QModelIndex index = model.index(row, 0, list);
        rows.append(model.data(index).toString());
        QVERIFY(view.isExpanded(index));
        QVERIFY(view.selectionModel()->isSelected(index));
    }
    QCOMPARE(rows.first(), QStringLiteral("c11"));
    QCOMPARE(rows.last(), QStringLiteral("c0"));
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 12);
}

// A list reordered again, after a first reordering made in a later turn, follows the second
// order too.
void TestTreeItemModel::listReorderedAgainFollowsTheSecondOrder()
{
    ModelItem parent(QStringLiteral("p"));
    std::vector<std::unique_ptr<ModelItem>> items;
    QVariantList order = madeItems(items, 12, QStringLiteral("c%1"));
    parent.setChildren(order);
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&parent) });
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex list = model.index(0, 0);
    QCOMPARE(model.rowCount(list), 12);

    std::reverse(order.begin(), order.end());
    parent.setChildren(order);
    QTRY_COMPARE(
        describeRows(model, list), QStringLiteral("c11 c10 c9 c8 c7 c6 c5 c4 c3 c2 c1 c0"));
    // Every other row first, then the rest, each in its order.
    QVariantList again;
    for (const int start : { 0, 1 }) {
        for (qsizetype row = start; row < order.size(); row += 2)
            again.append(order.at(row));
    }
    parent.setChildren(again);
    QTRY_COMPARE(
        describeRows(model, list), QStringLiteral("c11 c9 c7 c5 c3 c1 c10 c8 c6 c4 c2 c0"));
}

// Many lists reversed at once reach the view in one layout change, even where telling the view
// a layout change is slow (a view walks every position it saved, a large selection's, at each):
// that cost is not taken for the lists' own work, or each list would be told as a change of its
// own, each at that cost.
void TestTreeItemModel::listsReorderedTogetherShareALayoutChangeWhateverItCosts()
{
    std::vector<std::unique_ptr<ModelItem>> items;
    QList<ModelItem *> parents;
    QVariantList content;
    for (int list = 0; list < 30; ++list) {
        items.push_back(std::make_unique<ModelItem>(QStringLiteral("p%1").arg(list)));
        ModelItem *parent = items.back().get();
        QVariantList children;
        for (int child = 0; child < 6; ++child) {
            items.push_back(std::make_unique<ModelItem>(parent->title() + QString::number(child)));
            children.append(fromObject(items.back().get()));
        }
        parent->setChildren(children);
        parents.append(parent);
        content.append(fromObject(parent));
    }
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(content);
    TreeItemModel model(&controller, { titleColumn() });
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.rowCount(model.index(row, 0)), 6);
    // Slower than the time a turn gives to rearranging lists.
    connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, &model, [] {
        QElapsedTimer slow;
        slow.start();
        while (slow.elapsed() < 20) { }
    });
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    for (ModelItem *parent : std::as_const(parents)) {
        QVariantList children = parent->children();
        std::reverse(children.begin(), children.end());
        parent->setChildren(children);
    }
    const auto lastListReversed = [&] {
        const QModelIndex list = model.index(model.rowCount() - 1, 0);
        return model.data(model.index(0, 0, list)).toString() == QStringLiteral("p295");
    };
    QTRY_VERIFY(lastListReversed());
    QVERIFY2(layouts.count() <= 2,
        qPrintable(QStringLiteral("%1 layout changes for 30 lists").arg(layouts.count())));
    QCOMPARE(describeRows(model).section(u' ', 0, 0), QStringLiteral("p0(p05"));
}

// Rows read only as a view asks for them stay consistent with every change the controller
// announces: list changes row by row, a narrowing and a widening as one rearrangement or row
// by row, and a selection made by index path deep into rows nobody asked for yet.
void TestTreeItemModel::treeReadAsAskedStaysConsistent()
{
    FilteredTree tree;
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTreeView view;
    view.setModel(&model);
    view.show();

    controller.setContent(tree.roots);
    view.expand(model.index(0, 0));
    controller.beginRearranging();
    tree.narrow();
    controller.endRearranging();
    QCOMPARE(describeRows(model), QStringLiteral("a(a1(a11)) b(b1(b11))"));

    tree.widen();
    QCOMPARE(describeRows(model),
        QStringLiteral("a(a0(a00 a01 a02) a1(a10 a11 a12) a2(a20 a21 a22)) "
                       "b(b0(b00 b01 b02) b1(b10 b11 b12) b2(b20 b21 b22))"));

    // Start again from rows nobody read, and select deep among them.
    controller.setContent({});
    controller.setContent(tree.roots);
    controller.setSelectionIndexPaths({ { 1, 2, 1 } });
    QCOMPARE(controller.selectionIndexPaths(), QList<IndexPath> { IndexPath({ 1, 2, 1 }) });
    const QModelIndex selected = model.indexForNode(controller.selectedNodes().value(0));
    QCOMPARE(model.data(selected).toString(), QStringLiteral("b21"));
    view.expand(selected.parent());
    controller.beginRearranging();
    tree.narrow();
    controller.endRearranging();
    QVERIFY(controller.selectedObjects().isEmpty());
    tree.widen();
    QCOMPARE(describeRows(model),
        QStringLiteral("a(a0(a00 a01 a02) a1(a10 a11 a12) a2(a20 a21 a22)) "
                       "b(b0(b00 b01 b02) b1(b10 b11 b12) b2(b20 b21 b22))"));
}

// A view that asks for rows below a row for the first time gets them as its answer: the model
// announces nothing for them, and announces what changes there afterwards.
void TestTreeItemModel::rowsReadFirstAreNotAnnounced()
{
    FilteredTree tree;
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(tree.roots);
    TreeItemModel model(&controller, { titleColumn() });
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    tree.narrow();
    QCOMPARE(describeRows(model), QStringLiteral("a(a1(a11)) b(b1(b11))"));
    QCOMPARE(inserted.count() + removed.count() + layouts.count(), 0);

    tree.widen();
    // a0 and a2 around a1, a10 and a12 around a11; the same under b.
    QCOMPARE(inserted.count(), 8);
    QCOMPARE(removed.count(), 0);
}

// Nodes nobody asked for are built in the event loop's idle turns, a few per turn, until the
// whole tree is built and followed: changes deep in rows nobody read are then announced. Nodes
// that leave the tree between turns, destroyed or kept alive while a rearrangement is told, are
// never built. The filtered tree hangs below a chain deeper than the model tester reads.
void TestTreeItemModel::nodesAreBuiltAheadInIdleTurns()
{
    FilteredTree tree;
    std::vector<std::unique_ptr<ModelItem>> chain;
    for (int depth = 0; depth < 12; ++depth) {
        chain.push_back(std::make_unique<ModelItem>(QStringLiteral("c%1").arg(depth)));
        if (depth > 0)
            chain.at(size_t(depth - 1))->setChildren({ fromObject(chain.back().get()) });
    }
    chain.back()->setChildren(tree.roots);
    const IndexPath chainPath(12, 0);
    // The node at the index path when every node along it has its children, without building.
    const auto builtAt = [](const TreeNode *node, const IndexPath &path) -> const TreeNode * {
        for (const qsizetype row : path) {
            if (!node || !node->hasBuiltChildren())
                return nullptr;
            node = node->childNodes().value(row);
        }
        return node;
    };

    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setMaxNodesBuiltPerPass(1);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    controller.setContent({ fromObject(chain.front().get()) });
    // Rows read before building ahead starts: a and a1 have their children, the rest not.
    TreeNode *a = controller.arrangedObjects()->descendantAt(chainPath + IndexPath { 0 });
    const QPointer<TreeNode> a1 = a->childAt(1);
    QCOMPARE(a1->childCount(), 3);
    const QPointer<TreeNode> a10 = a1->childAt(0);
    QVERIFY(!a10->hasBuiltChildren());
    QVERIFY(!a->childAt(0)->hasBuiltChildren());

    // a1, queued to have its children built, leaves while a rearrangement is being told.
    controller.setBuildsAhead(true);
    controller.beginRearranging();
    tree.item(QStringLiteral("a"))
        ->setChildren({ fromObject(tree.item(QStringLiteral("a0"))),
            fromObject(tree.item(QStringLiteral("a2"))) });
    QVERIFY(runTurnsUntil([&] { return everyNodeBuilt(controller.arrangedObjects()); }));
    QVERIFY(a1 && !controller.isInTree(a1));
    QVERIFY(!a10->hasBuiltChildren());
    QVERIFY(!hasObservers(tree.item(QStringLiteral("a10"))));
    controller.endRearranging();
    QVERIFY(!a1);

    // b leaves for good once it has its children and before they have theirs.
    controller.setContent({});
    controller.setContent({ fromObject(chain.front().get()) });
    QVERIFY(runTurnsUntil([&] {
        const TreeNode *b = builtAt(controller.arrangedObjects(), chainPath + IndexPath { 1 });
        return b && b->hasBuiltChildren() && !b->childNodes().constLast()->hasBuiltChildren();
    }));
    chain.back()->setChildren({ tree.roots.first() });
    QVERIFY(runTurnsUntil([&] { return everyNodeBuilt(controller.arrangedObjects()); }));
    QVERIFY(!hasObservers(tree.item(QStringLiteral("b2"))));

    // Changes deep in rows nobody read are announced.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    ModelItem fresh(QStringLiteral("fresh"));
    tree.item(QStringLiteral("a21"))->setChildren({ fromObject(&fresh) });
    tree.item(QStringLiteral("a0"))->setChildren({ fromObject(tree.item(QStringLiteral("a00"))) });
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.data(inserted.first().at(0).toModelIndex()).toString(), QStringLiteral("a21"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.data(removed.first().at(0).toModelIndex()).toString(), QStringLiteral("a0"));
    QModelIndex bottom;
    for (int depth = 0; depth < 12; ++depth)
        bottom = model.index(0, 0, bottom);
    QCOMPARE(describeRows(model, bottom), QStringLiteral("a(a0(a00) a2(a20 a21(fresh) a22))"));
}

// A list gaining more new rows than a turn's share gains them over turns of the event loop, one
// insertion per run of rows, and ends as the objects are then: a change meanwhile wins, and a node
// taken away meanwhile is not reached again.
void TestTreeItemModel::largeContentArrivesOverTurns_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing") << QString() << 10000;
    QTest::newRow("a shorter content") << QStringLiteral("shorter") << 3;
    QTest::newRow("the branch taken away") << QStringLiteral("branch gone") << 0;
}

void TestTreeItemModel::largeContentArrivesOverTurns()
{
    QFETCH(QString, meanwhile);
    QFETCH(int, rows);
    std::vector<std::unique_ptr<ModelItem>> items;
    QVariantList objects = madeItems(items, 10000, QStringLiteral("item %1"));
    ModelItem a(QStringLiteral("a")), branch(QStringLiteral("branch"));
    branch.setChildren(objects);
    a.setChildren({ fromObject(&branch) });
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QModelIndex parent;
    if (meanwhile == QStringLiteral("branch gone")) {
        controller.setContent({ fromObject(&a) });
        // The branch reads its 10,000 children when first asked, all at once; these arrive.
        const QModelIndex aIndex = model.index(0, 0);
        QCOMPARE(model.rowCount(aIndex), 1);
        QCOMPARE(model.rowCount(model.index(0, 0, aIndex)), 10000);
        items.push_back(std::make_unique<ModelItem>(QStringLiteral("first")));
        QVariantList more = objects;
        more.prepend(fromObject(items.back().get()));
        for (int index = 0; index < 10000; ++index) {
            items.push_back(std::make_unique<ModelItem>(QStringLiteral("new %1").arg(index)));
            more.append(fromObject(items.back().get()));
        }
        inserted.clear();
        branch.setChildren(more);
        QVERIFY(model.rowCount(model.index(0, 0, aIndex)) < 20001);
        QVERIFY(controller.isInserting());
        a.setChildren({});
        parent = aIndex;
    } else {
        controller.setContent(objects);
        QVERIFY(model.rowCount() < 10000);
        QVERIFY(controller.isInserting());
        if (meanwhile == QStringLiteral("shorter"))
            controller.setContent({ objects.at(9999), objects.at(0), objects.at(5000) });
    }
    QTRY_VERIFY(!controller.isInserting());
    QCOMPARE(model.rowCount(parent), rows);
    if (meanwhile.isEmpty()) {
        QVERIFY(inserted.count() > 1);
        for (int row : { 0, 4095, 4096, 9999 })
            QCOMPARE(
                model.data(model.index(row, 0)).toString(), QStringLiteral("item %1").arg(row));
    } else if (meanwhile == QStringLiteral("shorter")) {
        QCOMPARE(describeRows(model), QStringLiteral("item 9999 item 0 item 5000"));
    }
}

// A list gaining more new rows than a share gains a share at once and a share in each later
// turn, no more.
void TestTreeItemModel::newRowsArriveOneSharePerTurn()
{
    std::vector<std::unique_ptr<ModelItem>> items;
    QVariantList objects = madeItems(items, 10, QStringLiteral("%1"));
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setMaxNodesInsertedPerPass(3);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    controller.setContent(objects);
    QCOMPARE(model.rowCount(), 3);
    QList<qsizetype> rows = measuredBetweenPasses(
        [&] { return qsizetype(model.rowCount()); }, [&] { return !controller.isInserting(); });
    // Turns in which no pass ran show the same count again.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QCOMPARE(rows, (QList<qsizetype> { 3, 6, 9, 10 }));
    QCOMPARE(describeRows(model), QStringLiteral("0 1 2 3 4 5 6 7 8 9"));
}

// Nodes are built ahead no more than a pass's share at a time, each pass in a turn of its own.
void TestTreeItemModel::buildingAheadKeepsToItsSharePerTurn()
{
    FilteredTree tree;
    TreeController controller;
    controller.setMaxNodesBuiltPerPass(2);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(tree.roots);
    // The nodes with their children, looked at without building any.
    const auto built = [&] {
        qsizetype count = 0;
        std::vector<const TreeNode *> pending { controller.arrangedObjects() };
        while (!pending.empty()) {
            const TreeNode *node = pending.back();
            pending.pop_back();
            if (!node->hasBuiltChildren())
                continue;
            ++count;
            for (const TreeNode *child : node->childNodes())
                pending.push_back(child);
        }
        return count;
    };
    const qsizetype before = built();
    const QList<qsizetype> counts
        = measuredBetweenPasses(built, [&] { return !controller.isBuildingAhead(); });
    QVERIFY(everyNodeBuilt(controller.arrangedObjects()));
    const QList<qsizetype> passes = steps(before, counts);
    QStringList shown;
    for (const qsizetype step : passes)
        shown.append(QString::number(step));
    QVERIFY2(std::all_of(passes.cbegin(), passes.cend(), [](qsizetype step) { return step <= 2; }),
        qPrintable(QStringLiteral("built per turn: %1").arg(shown.join(u' '))));
}

// Nodes taken away go no more than a pass's share per turn, beside the share that goes at once
// with each new removal: removals while others are still going do not add passes to a turn.
void TestTreeItemModel::lettingGoKeepsToItsSharePerTurn()
{
    constexpr qsizetype share = 10;
    std::vector<std::unique_ptr<ModelItem>> items;
    QVariantList objects = madeItems(items, 1000, QStringLiteral("%1"));
    ModelItem a(QStringLiteral("a")), b(QStringLiteral("b")), x(QStringLiteral("x"));
    a.setChildren(objects);
    b.setChildren({ fromObject(&x) });
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a), fromObject(&b) });
    TreeNode *branch = controller.arrangedObjects()->childAt(0);
    // The branch's nodes still alive.
    qsizetype alive = 1;
    connect(branch, &QObject::destroyed, this, [&] { --alive; });
    for (TreeNode *node : branch->childNodes()) {
        ++alive;
        connect(node, &QObject::destroyed, this, [&] { --alive; });
    }
    QCOMPARE(controller.arrangedObjects()->childAt(1)->childCount(), 1);
    controller.setMaxNodesLetGoPerPass(share);

    controller.setContent({ fromObject(&b) });
    QCOMPARE(alive, 1001 - share);
    // Between every two passes, b's row goes or comes back: every other turn takes a node away.
    bool xShown = true;
    const QList<qsizetype> counts = measuredBetweenPasses(
        [&] {
            const qsizetype before = alive;
            xShown = !xShown;
            b.setChildren(xShown ? QVariantList { fromObject(&x) } : QVariantList {});
            return before;
        },
        [&] { return !controller.isLettingGo(); });
    QCOMPARE(alive, 0);
    const QList<qsizetype> passes = steps(1001 - share, counts);
    QStringList shown;
    for (const qsizetype step : passes)
        shown.append(QString::number(-step));
    QVERIFY2(std::all_of(
                 passes.cbegin(), passes.cend(), [](qsizetype step) { return -step <= 2 * share; }),
        qPrintable(QStringLiteral("let go per turn: %1").arg(shown.join(u' '))));
}

// Lists that change beyond a turn's share wait for later turns: each is announced once, read as
// it is when its turn comes, and the rows end as the objects are, expanded and selected as they
// were; a rearrangement takes a waiting list in at once, and a list whose node leaves meanwhile is
// not reached again.
void TestTreeItemModel::changedListsWaitForLaterTurns_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("rows");
    QTest::newRow("nothing") << QString()
                             << QStringLiteral("r0(r00 r01 n0) r1(r10 r11 n1) r2(r20 r21) "
                                               "r3(r30 r31 n3)");
    QTest::newRow("a waiting list changes again") << QStringLiteral(
        "again") << QStringLiteral("r0(r00 r01 n0) r1(r11 n1 m1) r2(r20 r21) r3(r30 r31 n3)");
    QTest::newRow("a rearrangement takes a waiting list in")
        << QStringLiteral("rearranged")
        << QStringLiteral("r0(r00 r01 n0) r1(r10 r11 n1 m1) r2(r20 r21) r3(r30 r31 n3)");
    QTest::newRow("a waiting list's row goes")
        << QStringLiteral("gone") << QStringLiteral("r0(r00 r01 n0) r2(r20 r21) r3(r30 r31 n3)");
}

void TestTreeItemModel::changedListsWaitForLaterTurns()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, rows);
    std::vector<std::unique_ptr<ModelItem>> items;
    const auto item = [&items](const QString &title) {
        items.push_back(std::make_unique<ModelItem>(title));
        return items.back().get();
    };
    QList<ModelItem *> roots;
    QVariantList content;
    for (int root = 0; root < 4; ++root) {
        ModelItem *parent = item(QStringLiteral("r%1").arg(root));
        parent->setChildren({ fromObject(item(QStringLiteral("r%1%2").arg(root).arg(0))),
            fromObject(item(QStringLiteral("r%1%2").arg(root).arg(1))) });
        roots.append(parent);
        content.append(fromObject(parent));
    }
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(content);
    TreeItemModel model(&controller, { titleColumn() });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    const QModelIndex r30 = model.index(0, 0, model.index(3, 0));
    view.selectionModel()->select(r30, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(
        describeRows(model), QStringLiteral("r0(r00 r01) r1(r10 r11) r2(r20 r21) r3(r30 r31)"));
    // What each list is told, by the title of its parent row.
    QStringList insertions;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
        [&](const QModelIndex &parent, int first, int last) {
            insertions.append(
                QStringLiteral("%1 %2-%3").arg(model.data(parent).toString()).arg(first).arg(last));
        });

    controller.setMaxListsFollowedPerTurn(1);
    for (int root : { 0, 1, 3 })
        roots[root]->setChildren(
            roots[root]->children() << fromObject(item(QStringLiteral("n%1").arg(root))));
    // The first list is followed at once, the others wait.
    QCOMPARE(describeRows(model, model.index(0, 0)), QStringLiteral("r00 r01 n0"));
    QCOMPARE(describeRows(model, model.index(1, 0)), QStringLiteral("r10 r11"));
    QVERIFY(controller.isFollowing());
    if (meanwhile == QStringLiteral("again")) {
        QVariantList children = roots[1]->children();
        children.removeFirst();
        roots[1]->setChildren(children << fromObject(item(QStringLiteral("m1"))));
    } else if (meanwhile == QStringLiteral("gone")) {
        content.removeAt(1);
        controller.setContent(content);
    } else if (meanwhile == QStringLiteral("rearranged")) {
        controller.beginRearranging();
        roots[1]->setChildren(roots[1]->children() << fromObject(item(QStringLiteral("m1"))));
        controller.endRearranging();
        QCOMPARE(describeRows(model, model.index(1, 0)), QStringLiteral("r10 r11 n1 m1"));
    }
    QTRY_VERIFY(!controller.isFollowing());

    QCOMPARE(describeRows(model), rows);
    QStringList expected { QStringLiteral("r0 2-2") };
    if (meanwhile.isEmpty())
        expected << QStringLiteral("r1 2-2");
    else if (meanwhile == QStringLiteral("again"))
        expected << QStringLiteral("r1 1-2");
    expected << QStringLiteral("r3 2-2");
    QCOMPARE(insertions, expected);
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(view.isExpanded(model.index(row, 0)));
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(model.data(selected.first()).toString(), QStringLiteral("r30"));
}

} // namespace

QTEST_MAIN(TestTreeItemModel)
#include "tst_treeitemmodel.moc"
