#include "modelitem.h"

#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "platform/value.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace platform;

class TestTreeItemModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshKeepsExpansionAndSelection();
    void rowsFollowMovesAndNestedChanges();
    void controllerGoneFirstLeavesAnEmptyModel();
    void rowsReadFollowTheirObjectAcrossRemoval();
};

namespace {

TreeItemModel::Column titleColumn()
{
    return { QStringLiteral("title"), QString(), QStringLiteral("Title") };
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

QTEST_MAIN(TestTreeItemModel)
#include "tst_treeitemmodel.moc"
