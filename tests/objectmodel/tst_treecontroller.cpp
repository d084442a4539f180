#include "modelitem.h"

#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/treecontroller.h"
#include "platform/value.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform;

Q_DECLARE_METATYPE(platform::IndexPath)

namespace {

QVariantMap dictionary(const QString &name, const QVariantList &children = {})
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("children"), children } };
}

// a (a1, a2), b
struct Tree
{
    Tree()
    {
        a.setChildren({ fromObject(&a1), fromObject(&a2) });
        controller.setChildrenKeyPath(QStringLiteral("children"));
        controller.setAvoidsEmptySelection(false);
        controller.setContent({ fromObject(&a), fromObject(&b) });
    }
    TreeNode *node(ModelItem &item) const
    {
        return controller.treeNodeForObject(fromObject(&item));
    }

    ModelItem a { QStringLiteral("a") }, a1 { QStringLiteral("a1") }, a2 { QStringLiteral("a2") },
        b { QStringLiteral("b") }, x { QStringLiteral("x") };
    TreeController controller;
};

// Keeps the old and new values of every change it hears.
class PathsRecorder : public KeyValueObserver
{
public:
    void observeValue(const QString &, QObject *, const QVariantMap &change, void *) override
    {
        olds.append(change.value(KeyValueChangeOldKey).value<QList<IndexPath>>());
        news.append(change.value(KeyValueChangeNewKey).value<QList<IndexPath>>());
    }
    QList<QList<IndexPath>> olds, news;
};

} // namespace

class TestTreeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexPathsFollowInsertsAndRemoves();
    void childrenChangesAreFollowedWithoutReplacingNodes();
    void selectionFollowsItsNodes();
    void shiftedSelectionPathsAreAnnounced_data();
    void shiftedSelectionPathsAreAnnounced();
    void lookUpFindsFirstInDisplayOrder_data();
    void lookUpFindsFirstInDisplayOrder();
    void leafKeyPathStopsTheDescent();
    void objectUnderItselfIsNotDescendedAgain();
};

void TestTreeController::indexPathsFollowInsertsAndRemoves()
{
    Tree tree;
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a2)), IndexPath({ 0, 1 }));

    tree.controller.insertObject(fromObject(&tree.x), { 0, 1 });
    QCOMPARE(tree.a.children(),
        QVariantList({ fromObject(&tree.a1), fromObject(&tree.x), fromObject(&tree.a2) }));
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.x)), IndexPath({ 0, 1 }));
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a2)), IndexPath({ 0, 2 }));

    tree.controller.removeObjectAtIndexPath({ 0, 0 });
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a2)), IndexPath({ 0, 1 }));
    QVERIFY(tree.controller.indexPathOfObject(fromObject(&tree.a1)).isEmpty());

    tree.controller.insertObject(fromObject(&tree.a1), { 1 });
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a1)), IndexPath({ 1 }));
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.b)), IndexPath({ 2 }));
    tree.controller.removeObjectAtIndexPath({ 0 });
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.b)), IndexPath({ 1 }));
    QVERIFY(tree.controller.indexPathOfObject(fromObject(&tree.x)).isEmpty());
}

void TestTreeController::childrenChangesAreFollowedWithoutReplacingNodes()
{
    Tree tree;
    TreeNode *a2 = tree.node(tree.a2);
    QSignalSpy inserted(&tree.controller, &TreeController::nodesInserted);
    QSignalSpy removed(&tree.controller, &TreeController::nodesRemoved);
    QSignalSpy moved(&tree.controller, &TreeController::nodeMoved);

    tree.a.setChildren({ fromObject(&tree.x), fromObject(&tree.a2), fromObject(&tree.a1) });
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(tree.node(tree.a2), a2);
    QCOMPARE(a2->indexPath(), IndexPath({ 0, 1 }));

    // Children of a new node are followed as well.
    tree.x.setChildren({ fromObject(&tree.b) });
    QCOMPARE(tree.controller.arrangedObjects()->descendantAt({ 0, 0, 0 })->representedObject(),
        fromObject(&tree.b));

    tree.a.setChildren({});
    QCOMPARE(tree.node(tree.a)->childCount(), 0);
    QCOMPARE(removed.count(), 1);
    // A node taken out no longer follows its object.
    QVERIFY(!hasObservers(&tree.x));
}

void TestTreeController::selectionFollowsItsNodes()
{
    Tree tree;
    tree.controller.setSelectionIndexPaths({ { 0, 1 }, { 7 } });
    QCOMPARE(tree.controller.selectedObjects(), QVariantList { fromObject(&tree.a2) });

    tree.a.setChildren({ fromObject(&tree.x), fromObject(&tree.a1), fromObject(&tree.a2) });
    QCOMPARE(tree.controller.selectedObjects(), QVariantList { fromObject(&tree.a2) });
    QCOMPARE(tree.controller.selectionIndexPaths(), QList<IndexPath> { IndexPath({ 0, 2 }) });

    QSignalSpy selectionChanged(&tree.controller, &TreeController::selectionChanged);
    tree.a.setChildren({ fromObject(&tree.x) });
    QVERIFY(tree.controller.selectedObjects().isEmpty());
    QCOMPARE(selectionChanged.count(), 1);
}

void TestTreeController::shiftedSelectionPathsAreAnnounced_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<IndexPath>>("announced");
    // a2 at (0, 1) is selected.
    QTest::newRow("sibling inserted before")
        << "insert x at 0.0" << QList<IndexPath> { IndexPath({ 0, 2 }) };
    QTest::newRow("sibling inserted after") << "insert x at 0.2" << QList<IndexPath> {};
    QTest::newRow("sibling before removed")
        << "remove 0.0" << QList<IndexPath> { IndexPath({ 0, 0 }) };
    QTest::newRow("root inserted before the parent")
        << "insert x at 0" << QList<IndexPath> { IndexPath({ 1, 1 }) };
    QTest::newRow("root inserted after the parent") << "insert x at 2" << QList<IndexPath> {};
    QTest::newRow("moved by the model's own change")
        << "children a2, a1" << QList<IndexPath> { IndexPath({ 0, 0 }) };
}

void TestTreeController::shiftedSelectionPathsAreAnnounced()
{
    QFETCH(QString, change);
    QFETCH(QList<IndexPath>, announced);
    Tree tree;
    tree.controller.setSelectionIndexPaths({ { 0, 1 } });
    PathsRecorder recorder;
    addObserver(&tree.controller, &recorder, QStringLiteral("selectionIndexPaths"),
        KeyValueObservingOptionOld | KeyValueObservingOptionNew, nullptr);

    if (change == QLatin1String("insert x at 0.0"))
        tree.controller.insertObject(fromObject(&tree.x), { 0, 0 });
    else if (change == QLatin1String("insert x at 0.2"))
        tree.controller.insertObject(fromObject(&tree.x), { 0, 2 });
    else if (change == QLatin1String("remove 0.0"))
        tree.controller.removeObjectAtIndexPath({ 0, 0 });
    else if (change == QLatin1String("insert x at 0"))
        tree.controller.insertObject(fromObject(&tree.x), { 0 });
    else if (change == QLatin1String("insert x at 2"))
        tree.controller.insertObject(fromObject(&tree.x), { 2 });
    else
        tree.a.setChildren({ fromObject(&tree.a2), fromObject(&tree.a1) });

    QCOMPARE(tree.controller.selectedObjects(), QVariantList { fromObject(&tree.a2) });
    QCOMPARE(tree.controller.selectionIndexPaths(),
        announced.isEmpty() ? QList<IndexPath> { IndexPath({ 0, 1 }) } : announced);
    if (announced.isEmpty()) {
        QVERIFY(recorder.news.isEmpty());
    } else {
        QCOMPARE(recorder.news, QList<QList<IndexPath>> { announced });
        QCOMPARE(recorder.olds, QList<QList<IndexPath>> { { IndexPath({ 0, 1 }) } });
    }
    QCOMPARE(valueForKey(&tree.controller, QStringLiteral("selectionIndexPaths"))
                 .value<QList<IndexPath>>(),
        tree.controller.selectionIndexPaths());
    removeObserver(&tree.controller, &recorder, QStringLiteral("selectionIndexPaths"), nullptr);
}

void TestTreeController::lookUpFindsFirstInDisplayOrder_data()
{
    QTest::addColumn<QVariantList>("content");
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<IndexPath>("expected");

    const QVariantMap leaf = dictionary(QStringLiteral("c"));
    QTest::newRow("first of equal roots") << QVariantList { dictionary(QStringLiteral("p")), leaf,
        leaf } << QVariant(leaf) << IndexPath { 1 };
    QTest::newRow("earlier subtree before later root")
        << QVariantList { dictionary(QStringLiteral("p"), { leaf }), leaf } << QVariant(leaf)
        << IndexPath { 0, 0 };
    QTest::newRow("nil represented object passed over")
        << QVariantList { QVariant(), leaf } << QVariant(leaf) << IndexPath { 1 };
    QTest::newRow("absent") << QVariantList { leaf } << QVariant(dictionary(QStringLiteral("z")))
                            << IndexPath {};
}

void TestTreeController::lookUpFindsFirstInDisplayOrder()
{
    QFETCH(QVariantList, content);
    QFETCH(QVariant, object);
    QFETCH(IndexPath, expected);
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(content);
    QCOMPARE(controller.indexPathOfObject(object), expected);
    QCOMPARE(controller.treeNodeForObject(object) != nullptr, !expected.isEmpty());
}

void TestTreeController::leafKeyPathStopsTheDescent()
{
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setLeafKeyPath(QStringLiteral("leaf"));
    QVariantMap leaf = dictionary(QStringLiteral("l"), { dictionary(QStringLiteral("hidden")) });
    leaf.insert(QStringLiteral("leaf"), true);
    controller.setContent({ leaf });
    QVERIFY(controller.arrangedObjects()->childAt(0)->isLeaf());
    QCOMPARE(controller.arrangedObjects()->childAt(0)->childCount(), 0);
}

void TestTreeController::objectUnderItselfIsNotDescendedAgain()
{
    ModelItem a(QStringLiteral("a")), b(QStringLiteral("b"));
    a.setChildren({ fromObject(&b) });
    b.setChildren({ fromObject(&a) });
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&a) });
    TreeNode *repeated = controller.arrangedObjects()->descendantAt({ 0, 0, 0 });
    QVERIFY(repeated);
    QVERIFY(repeated->isLeaf());
    QCOMPARE(repeated->childCount(), 0);
}

QTEST_MAIN(TestTreeController)
#include "tst_treecontroller.moc"
