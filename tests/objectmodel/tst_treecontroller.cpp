/*
 * Checks how a TreeController mirrors nested model lists as nodes, and what it announces when
 * those lists change. Fixtures build small models, a change goes in through the model or through
 * the controller, and the tests compare index paths, node identity, signals and observed values.
 * Reading a node's children matters throughout: it builds their nodes and starts following the
 * model object, so tests that need announcements read first, and tests of lazy reading switch
 * building ahead off and check before they read. Later tests bracket changes with beginRearranging
 * and endRearranging, or let the event loop finish deferred work.
 */
#include "modelitem.h"

#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/treecontroller.h"
#include "platform/value.h"

#include <QHash>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace platform;

// Lets index paths travel through QVariant, as test table columns and observed values do. The
// macro specializes a Qt template and has to stand outside the namespaces.
Q_DECLARE_METATYPE(platform::IndexPath)

namespace {

// Maps are compared by content, so two dictionaries with the same name and children count as the
// same object in a look-up, unlike two model items.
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
        // Keeps the selection empty unless a test sets one, and lets it become empty again when
        // the selected node goes, as selectionFollowsItsNodes expects.
        controller.setAvoidsEmptySelection(false);
        controller.setContent({ fromObject(&a), fromObject(&b) });
    }
    // Gives null when the item is nowhere in the tree. The search may read children that were not
    // asked for before, so it can build nodes and start following their objects.
    TreeNode *node(ModelItem &item) const
    {
        return controller.treeNodeForObject(fromObject(&item));
    }

    // x has no place in the tree at first; tests use it as the newcomer. The controller is
    // declared after the items and so is destroyed before the objects it observes.
    ModelItem a { QStringLiteral("a") }, a1 { QStringLiteral("a1") }, a2 { QStringLiteral("a2") },
        b { QStringLiteral("b") }, x { QStringLiteral("x") };
    TreeController controller;
};

// Keeps the old and new values of every change it hears.
class PathsRecorder : public KeyValueObserver
{
public:
    // A value missing from the change turns into an empty list, so the lists say something only if
    // the observer was added with both the old and the new option. Entries at the same index
    // belong to one change.
    void observeValue(const QString &, QObject *, const QVariantMap &change, void *) override
    {
        olds.append(change.value(KeyValueChangeOldKey).value<QList<IndexPath>>());
        news.append(change.value(KeyValueChangeNewKey).value<QList<IndexPath>>());
    }
    QList<QList<IndexPath>> olds, news;
};

// Items named by one letter each, and lists of them written as words: "abca".
struct Letters
{
    // Makes eight items, a to h. Words may use only these letters: another one gives an index
    // outside the vector, and at() throws.
    Letters()
    {
        for (char letter = 'a'; letter <= 'h'; ++letter)
            items.push_back(std::make_unique<ModelItem>(QString(QChar::fromLatin1(letter))));
    }
    // "abca" gives items 0, 1, 2 and 0 again: a repeated letter is the same object twice, not two
    // equal ones.
    QVariantList list(const QString &word) const
    {
        QVariantList objects;
        for (const QChar letter : word)
            objects.append(fromObject(items.at(size_t(letter.toLatin1() - 'a')).get()));
        return objects;
    }
    // Strings the children's titles together, so children a1 and a2 give "a1a2". Calling it has an
    // effect: it asks the node for its children, which builds and follows them if that has not
    // happened yet.
    static QString word(const TreeNode *parent)
    {
        QString letters;
        for (const TreeNode *child : parent->childNodes())
            letters += valueForKey(child->representedObject(), QStringLiteral("title")).toString();
        return letters;
    }

    // Owns the items that the lists merely point to, so tests declare a Letters before the
    // controller that shows them.
    std::vector<std::unique_ptr<ModelItem>> items;
};

// Writes down the structural changes a controller announces, as "remove 1-2", "insert 0-0",
// "move 3>0", each after its "about to" twin was heard for the same parent and rows.
class ChangeRecorder : public QObject
{
public:
    // Both helpers take the kind of change and return the slot to connect, so six signals share
    // two bodies. The kind is kept as a bare pointer, which is enough because string literals are
    // passed.
    explicit ChangeRecorder(TreeController *controller)
    {
        const auto before = [this](const char *kind) {
            return [this, kind](TreeNode *parent, qsizetype a, qsizetype b) {
                // Holds a single announcement. A second one before the first is completed
                // overwrites it, and the first then ends up marked as unheralded.
                pending = describe(kind, parent, a, b);
            };
        };
        const auto after = [this](const char *kind) {
            return [this, kind](TreeNode *parent, qsizetype a, qsizetype b) {
                const QString change = describe(kind, parent, a, b);
                // A change whose announcement was missing or named other rows is recorded as, say,
                // "remove 2-3 unheralded", which fails the comparison with the expected list.
                changes.append(change == pending ? change : change + QStringLiteral(" unheralded"));
                // Cleared so that one announcement cannot vouch for two changes.
                pending.clear();
            };
        };
        connect(controller, &TreeController::nodesAboutToBeRemoved, this, before("remove"));
        connect(controller, &TreeController::nodesRemoved, this, after("remove"));
        connect(controller, &TreeController::nodesAboutToBeInserted, this, before("insert"));
        connect(controller, &TreeController::nodesInserted, this, after("insert"));
        connect(controller, &TreeController::nodeAboutToBeMoved, this, before("move"));
        connect(controller, &TreeController::nodeMoved, this, after("move"));
    }
    QString describe(const char *kind, const TreeNode *parent, qsizetype a, qsizetype b) const
    {
        // For removals and insertions the numbers are the first and last row of the run, both
        // included; for a move they are the old and the new row.
        const QString separator
            = qstrcmp(kind, "move") == 0 ? QStringLiteral(">") : QStringLiteral("-");
        const QString text
            = QStringLiteral("%1 %2%3%4").arg(QLatin1String(kind)).arg(a).arg(separator).arg(b);
        return parent == expectedParent ? text : text + QStringLiteral(" elsewhere");
    }

    // To be set once the parent's node is known. While it is null, changes under a real parent are
    // recorded with " elsewhere" appended.
    const TreeNode *expectedParent = nullptr;
    QString pending;
    QStringList changes;
};

// Each test builds its own model and controller on the stack, so none relies on what another left
// behind.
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
    void listChangesAreAnnouncedRunByRun_data();
    void listChangesAreAnnouncedRunByRun();
    void childrenChangedBeforeFirstAskedAreReadFresh_data();
    void childrenChangedBeforeFirstAskedAreReadFresh();
    void deepNodeIsFoundBeforeItsAncestorsWereAskedFor_data();
    void deepNodeIsFoundBeforeItsAncestorsWereAskedFor();
    void listsReorderedPastTheTurnsMovesWaitForOneRearrangement();
    void arrangedObjectsChangeOnceForARearrangement_data();
    void arrangedObjectsChangeOnceForARearrangement();
    void nodeTakenAwayWhileRearrangingIsNotFollowed();
    void nodeTakenAwayWhileRearrangingStopsBeingFollowedByTheOldChildrenKey();
    void largeBranchTakenAwayIsNotFollowedWhileItGoes_data();
    void largeBranchTakenAwayIsNotFollowedWhileItGoes();
};

void TestTreeController::indexPathsFollowInsertsAndRemoves()
{
    Tree tree;
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a2)), IndexPath({ 0, 1 }));

    // Inserting through the controller writes to the model too: a's children become a1, x, a2, and
    // a2 moves from (0, 1) to (0, 2).
    tree.controller.insertObject(fromObject(&tree.x), { 0, 1 });
    QCOMPARE(tree.a.children(),
        QVariantList({ fromObject(&tree.a1), fromObject(&tree.x), fromObject(&tree.a2) }));
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.x)), IndexPath({ 0, 1 }));
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a2)), IndexPath({ 0, 2 }));

    tree.controller.removeObjectAtIndexPath({ 0, 0 });
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a2)), IndexPath({ 0, 1 }));
    QVERIFY(tree.controller.indexPathOfObject(fromObject(&tree.a1)).isEmpty());

    // A path of one index addresses the top level. The roots become a, a1, b, which puts b at 2.
    tree.controller.insertObject(fromObject(&tree.a1), { 1 });
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.a1)), IndexPath({ 1 }));
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.b)), IndexPath({ 2 }));
    // Removing a takes its whole branch along, so x, which was below it, is no longer found, while
    // b moves up from 2 to 1.
    tree.controller.removeObjectAtIndexPath({ 0 });
    QCOMPARE(tree.controller.indexPathOfObject(fromObject(&tree.b)), IndexPath({ 1 }));
    QVERIFY(tree.controller.indexPathOfObject(fromObject(&tree.x)).isEmpty());
}

void TestTreeController::childrenChangesAreFollowedWithoutReplacingNodes()
{
    Tree tree;
    // Kept as a pointer to show later that the very same node survives the change, not just an
    // equal one.
    TreeNode *a2 = tree.node(tree.a2);
    QSignalSpy inserted(&tree.controller, &TreeController::nodesInserted);
    QSignalSpy removed(&tree.controller, &TreeController::nodesRemoved);
    QSignalSpy moved(&tree.controller, &TreeController::nodeMoved);

    // From a1, a2 to x, a2, a1: one move turns the two old rows round and one insertion puts x in
    // front. Nothing is removed, since both old objects are still in the list.
    tree.a.setChildren({ fromObject(&tree.x), fromObject(&tree.a2), fromObject(&tree.a1) });
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(tree.node(tree.a2), a2);
    QCOMPARE(a2->indexPath(), IndexPath({ 0, 1 }));

    // Children of a new node are followed as well.
    tree.x.setChildren({ fromObject(&tree.b) });
    // b is now in the tree twice, as a root and below x. That is allowed; only an object below
    // itself ends the descent.
    QCOMPARE(tree.controller.arrangedObjects()->descendantAt({ 0, 0, 0 })->representedObject(),
        fromObject(&tree.b));

    tree.a.setChildren({});
    QCOMPARE(tree.node(tree.a)->childCount(), 0);
    // Three rows went, but they were neighbours and so are announced as one run.
    QCOMPARE(removed.count(), 1);
    // A node taken out no longer follows its object.
    QVERIFY(!hasObservers(&tree.x));
}

void TestTreeController::selectionFollowsItsNodes()
{
    Tree tree;
    // There is no root 7, so that path is dropped without disturbing the valid one.
    tree.controller.setSelectionIndexPaths({ { 0, 1 }, { 7 } });
    QCOMPARE(tree.controller.selectedObjects(), QVariantList { fromObject(&tree.a2) });

    // The selection belongs to the node and not to the position: with x in front, a2 stays
    // selected and its path becomes (0, 2).
    tree.a.setChildren({ fromObject(&tree.x), fromObject(&tree.a1), fromObject(&tree.a2) });
    QCOMPARE(tree.controller.selectedObjects(), QVariantList { fromObject(&tree.a2) });
    QCOMPARE(tree.controller.selectionIndexPaths(), QList<IndexPath> { IndexPath({ 0, 2 }) });

    QSignalSpy selectionChanged(&tree.controller, &TreeController::selectionChanged);
    tree.a.setChildren({ fromObject(&tree.x) });
    QVERIFY(tree.controller.selectedObjects().isEmpty());
    // a1 and a2 leave in one run, and losing the selected node is told once.
    QCOMPARE(selectionChanged.count(), 1);
}

void TestTreeController::shiftedSelectionPathsAreAnnounced_data()
{
    QTest::addColumn<QString>("change");
    // An empty list means that no announcement may come at all, not that an empty selection is
    // announced.
    QTest::addColumn<QList<IndexPath>>("announced");
    // a2 at (0, 1) is selected.
    QTest::newRow("sibling inserted before")
        << "insert x at 0.0" << QList<IndexPath> { IndexPath({ 0, 2 }) };
    QTest::newRow("sibling inserted after") << "insert x at 0.2" << QList<IndexPath> {};
    QTest::newRow("sibling before removed")
        << "remove 0.0" << QList<IndexPath> { IndexPath({ 0, 0 }) };
    // The shift happens one level up: a moves from 0 to 1, so the path of a2 below it changes from
    // (0, 1) to (1, 1).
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
    // Added after the selection was made, so that first change is not recorded and the lists hold
    // only what the tested change causes.
    addObserver(&tree.controller, &recorder, QStringLiteral("selectionIndexPaths"),
        KeyValueObservingOptionOld | KeyValueObservingOptionNew, nullptr);

    // The row's text picks the change. A text that matches none of these falls through to the last
    // branch, so a new row needs a branch of its own here.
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
        // Comparing whole lists also proves that there was exactly one notification, leading from
        // (0, 1) straight to the final path.
        QCOMPARE(recorder.news, QList<QList<IndexPath>> { announced });
        QCOMPARE(recorder.olds, QList<QList<IndexPath>> { { IndexPath({ 0, 1 }) } });
    }
    // Key-value coding has to agree with the getter, also after a shift that nobody caused by
    // setting the selection.
    QCOMPARE(valueForKey(&tree.controller, QStringLiteral("selectionIndexPaths"))
                 .value<QList<IndexPath>>(),
        tree.controller.selectionIndexPaths());
    // The recorder is destroyed before the tree, so the observation has to end while both still
    // exist.
    removeObserver(&tree.controller, &recorder, QStringLiteral("selectionIndexPaths"), nullptr);
}

void TestTreeController::lookUpFindsFirstInDisplayOrder_data()
{
    QTest::addColumn<QVariantList>("content");
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<IndexPath>("expected");

    const QVariantMap leaf = dictionary(QStringLiteral("c"));
    // p has no children, so the equal entries are the roots at 1 and 2, and the first of them is
    // the answer.
    QTest::newRow("first of equal roots") << QVariantList { dictionary(QStringLiteral("p")), leaf,
        leaf } << QVariant(leaf) << IndexPath { 1 };
    // The search goes down into a root before it looks at the next one: (0, 0) comes before (1),
    // though it lies deeper.
    QTest::newRow("earlier subtree before later root")
        << QVariantList { dictionary(QStringLiteral("p"), { leaf }), leaf } << QVariant(leaf)
        << IndexPath { 0, 0 };
    // An invalid value is a row like others and keeps its number, which is why the match is at 1
    // and not at 0.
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
    // The two look-ups have to agree: a node is found exactly when the path is not empty.
    QCOMPARE(controller.treeNodeForObject(object) != nullptr, !expected.isEmpty());
}

void TestTreeController::leafKeyPathStopsTheDescent()
{
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setLeafKeyPath(QStringLiteral("leaf"));
    // The entry does have a child; its "leaf" value has to win, so that the child is never shown.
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
    // The path leads through a and b to a again. This second a has itself as an ancestor and is
    // therefore treated as a leaf; otherwise the descent through the cycle would have no end.
    TreeNode *repeated = controller.arrangedObjects()->descendantAt({ 0, 0, 0 });
    QVERIFY(repeated);
    QVERIFY(repeated->isLeaf());
    QCOMPARE(repeated->childCount(), 0);
}

void TestTreeController::listChangesAreAnnouncedRunByRun_data()
{
    QTest::addColumn<bool>("atRoot");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("changes");

    for (const bool atRoot : { false, true }) {
        // Adds the row with its first column filled in and returns it, so that the other columns
        // can be streamed on. Each case exists twice, below a parent and at the top level, with
        // the same expected changes.
        const auto row = [atRoot](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, atRoot ? " (roots)" : "") << atRoot;
        };
        row("one run removed") << "abcdef"
                               << "abef" << QStringList { "remove 2-3" };
        // Runs are removed from the back, so the rows still to go keep their old numbers: abcdef,
        // abcdf, abdf, bdf.
        row("scattered rows removed")
            << "abcdef"
            << "bdf" << QStringList { "remove 4-4", "remove 2-2", "remove 0-0" };
        row("all removed") << "abc"
                           << "" << QStringList { "remove 0-2" };
        // Insertions go from front to back, so each number is already the final row: bdf, abdf,
        // abcdf, abcdef.
        row("scattered rows inserted")
            << "bdf"
            << "abcdef" << QStringList { "insert 0-0", "insert 2-2", "insert 4-4" };
        row("runs inserted at both ends") << "cd"
                                          << "abcdef" << QStringList { "insert 0-1", "insert 4-5" };
        row("all inserted") << ""
                            << "abc" << QStringList { "insert 0-2" };
        // Removals finish before insertions begin: abcd loses c, then a, which leaves bd; e goes
        // in at 0 and f at 3, giving ebdf.
        row("removed and inserted")
            << "abcd"
            << "ebdf" << QStringList { "remove 2-2", "remove 0-0", "insert 0-0", "insert 3-3" };
        row("all replaced") << "abc"
                            << "def" << QStringList { "remove 0-2", "insert 0-2" };
        row("last moved to the front") << "abcd"
                                       << "dabc" << QStringList { "move 3>0" };
        // Rows are filled from the front by pulling the wanted one forward, so this takes three
        // moves and not one: bacd, bcad, bcda. Bringing the last row to the front needs only a
        // single move.
        row("first moved to the end")
            << "abcd"
            << "bcda" << QStringList { "move 1>0", "move 2>1", "move 3>2" };
        row("two swapped") << "abcd"
                           << "bacd" << QStringList { "move 1>0" };
        // All three kinds in their fixed order: removing b leaves ac, the move makes it ca, and d
        // goes in at 1 for cda.
        row("moved, removed and inserted")
            << "abc"
            << "cda" << QStringList { "remove 1-1", "move 1>0", "insert 1-1" };
        row("unchanged") << "abc"
                         << "abc" << QStringList {};
        row("repeated entries narrowed") << "abab"
                                         << "ab" << QStringList { "remove 2-3" };
        // Of two equal entries the later one is given up, even where the first seems to be
        // missing. Removing row 3 leaves abc, which two moves turn into bac and then bca.
        row("first of repeated entries dropped")
            << "abca"
            << "bca" << QStringList { "remove 3-3", "move 1>0", "move 2>1" };
        row("repeated entry added at the end") << "ab"
                                               << "aba" << QStringList { "insert 2-2" };
        row("repeated entry added next to itself") << "ab"
                                                   << "aab" << QStringList { "insert 1-1" };
        // The existing b is moved to the front, giving ba, and only the additional b at the end
        // gets a new node.
        row("repeated entry moved in front") << "ab"
                                             << "bab" << QStringList { "move 1>0", "insert 2-2" };
    }
}

// A changed list reaches the nodes as removals, moves and insertions, one run of rows at a time
// and always in the same order; the nodes of the objects that stay are kept.
void TestTreeController::listChangesAreAnnouncedRunByRun()
{
    QFETCH(bool, atRoot);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, changes);
    Letters letters;
    ModelItem parent(QStringLiteral("p"));
    TreeController controller;
    controller.setChildrenKeyPath(QStringLiteral("children"));
    if (atRoot) {
        controller.setContent(letters.list(before));
    } else {
        parent.setChildren(letters.list(before));
        controller.setContent({ fromObject(&parent) });
    }
    // The arranged objects are themselves a node whose children are the top-level rows, so both
    // variants can be checked through the same calls.
    TreeNode *parentNode
        = atRoot ? controller.arrangedObjects() : controller.arrangedObjects()->childAt(0);
    // More than a check: reading the children builds their nodes, without which the change would
    // be announced to nobody.
    QCOMPARE(Letters::word(parentNode), before);
    // Keyed by object, so of repeated entries only the last node is remembered. That is why the
    // comparison below leaves out letters that occur more than once.
    QHash<const QObject *, TreeNode *> nodes;
    for (TreeNode *child : parentNode->childNodes())
        nodes.insert(objectValue(child->representedObject()), child);
    ChangeRecorder recorder(&controller);
    recorder.expectedParent = parentNode;

    if (atRoot)
        controller.setContent(letters.list(after));
    else
        parent.setChildren(letters.list(after));

    QCOMPARE(recorder.changes, changes);
    QCOMPARE(Letters::word(parentNode), after);
    for (qsizetype row = 0; row < parentNode->childCount(); ++row) {
        TreeNode *child = parentNode->childAt(row);
        QCOMPARE(child->row(), row);
        QCOMPARE(child->parentNode(), parentNode);
        // Without repeated entries, an object that stays keeps its node.
        const TreeNode *kept = nodes.value(objectValue(child->representedObject()));
        if (kept && before.count(after.at(row)) == 1 && after.count(after.at(row)) == 1)
            QCOMPARE(child, kept);
    }
    // The nodes already match the lists, so arranging again must not announce anything further.
    controller.rearrangeObjects();
    QCOMPARE(recorder.changes, changes);
}

void TestTreeController::childrenChangedBeforeFirstAskedAreReadFresh_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("change");
    // The word before the first space of a change says how it is made, the rest which letters it
    // uses. "set " therefore stands for an empty list.
    QTest::addColumn<QString>("after");

    QTest::newRow("children replaced") << "abc"
                                       << "set dbe"
                                       << "dbe";
    QTest::newRow("children taken away") << "abc"
                                         << "set "
                                         << "";
    QTest::newRow("first children given") << ""
                                          << "set ab"
                                          << "ab";
    QTest::newRow("rearranged after the change") << "abc"
                                                 << "rearrange ca"
                                                 << "ca";
    // d goes in at row 1 of abc, which makes adbc.
    QTest::newRow("written through the controller") << "abc"
                                                    << "insert d"
                                                    << "adbc";
}

// A node whose children nobody asked for yet follows nothing: a change to them is heard of
// by no one, and the first question reads them as they are then, without announcing them
// (nobody has seen them). From then on they are followed.
void TestTreeController::childrenChangedBeforeFirstAskedAreReadFresh()
{
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(QString, after);
    Letters letters;
    ModelItem grandparent(QStringLiteral("g")), parent(QStringLiteral("p"));
    grandparent.setChildren({ fromObject(&parent) });
    parent.setChildren(letters.list(before));
    TreeController controller;
    // Keeps the controller from building child nodes unasked, which would spoil the state that
    // this test is about.
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent({ fromObject(&grandparent) });
    ChangeRecorder recorder(&controller);
    // The parent's node exists, as a row of its own parent; its children were never asked for.
    TreeNode *parentNode = controller.arrangedObjects()->descendantAt({ 0, 0 });
    QVERIFY(parentNode);
    QVERIFY(!parentNode->hasBuiltChildren());
    recorder.expectedParent = parentNode;

    const QString word = change.section(u' ', 1);
    if (change.startsWith(QLatin1String("set"))) {
        parent.setChildren(letters.list(word));
    } else if (change.startsWith(QLatin1String("rearrange"))) {
        parent.setChildren(letters.list(word));
        controller.rearrangeObjects();
    } else {
        // The path reads: first root, its first child, row 1 of that child's list. The controller
        // has to change the model without building the nodes of that list.
        controller.insertObject(letters.list(word).first(), { 0, 0, 1 });
    }
    QVERIFY(recorder.changes.isEmpty());
    // Neither the change nor a rearrangement counts as asking for the children; the parent's node
    // stays unbuilt and its object unobserved.
    QVERIFY(!parentNode->hasBuiltChildren());
    QVERIFY(!hasObservers(&parent));

    // This is the first question. It has to give the current list and not the one from before the
    // change.
    QCOMPARE(Letters::word(parentNode), after);
    QVERIFY(recorder.changes.isEmpty());
    for (qsizetype row = 0; row < parentNode->childCount(); ++row)
        QCOMPARE(parentNode->childAt(row)->row(), row);
    QVERIFY(hasObservers(&parent));

    // Proves that the following has begun: for "dbe" the added h is announced as "insert 3-3", for
    // an empty list as "insert 0-0". The single argument fills both places of the pattern.
    parent.setChildren(letters.list(after + QStringLiteral("h")));
    QCOMPARE(recorder.changes, QStringList { QStringLiteral("insert %1-%1").arg(after.size()) });
    QCOMPARE(Letters::word(parentNode), after + QStringLiteral("h"));
}

void TestTreeController::deepNodeIsFoundBeforeItsAncestorsWereAskedFor_data()
{
    QTest::addColumn<QString>("lookUp");
    QTest::newRow("selected by index path") << "selection";
    QTest::newRow("index path of the object") << "index path";
    QTest::newRow("node for the object") << "node";
}

// Looking a node up reads the children along the way, and from then on they are followed: the
// node keeps its identity and its path follows changes above it.
void TestTreeController::deepNodeIsFoundBeforeItsAncestorsWereAskedFor()
{
    QFETCH(QString, lookUp);
    // a (a1 (a11, x), a2), b
    Tree tree;
    ModelItem a11(QStringLiteral("a11"));
    tree.a1.setChildren({ fromObject(&a11), fromObject(&tree.x) });
    TreeController &controller = tree.controller;
    controller.setBuildsAhead(false);

    TreeNode *found = nullptr;
    if (lookUp == QLatin1String("selection")) {
        // Setting the path has to build the nodes down to (0, 0, 1) to have something to select.
        controller.setSelectionIndexPaths({ { 0, 0, 1 } });
        QCOMPARE(controller.selectedObjects(), QVariantList { fromObject(&tree.x) });
        found = controller.selectedNodes().value(0);
    } else if (lookUp == QLatin1String("index path")) {
        QCOMPARE(controller.indexPathOfObject(fromObject(&tree.x)), IndexPath({ 0, 0, 1 }));
        found = controller.arrangedObjects()->descendantAt({ 0, 0, 1 });
    } else {
        found = controller.treeNodeForObject(fromObject(&tree.x));
    }
    QVERIFY(found);
    QCOMPARE(found->representedObject(), fromObject(&tree.x));
    QCOMPARE(found->indexPath(), IndexPath({ 0, 0, 1 }));

    ModelItem n(QStringLiteral("n"));
    // Two changes at different levels: n in front moves a1 from (0, 0) to (0, 1), then the loss of
    // a11 moves x from row 1 to row 0. Together they turn (0, 0, 1) into (0, 1, 0).
    tree.a.setChildren({ fromObject(&n), fromObject(&tree.a1), fromObject(&tree.a2) });
    tree.a1.setChildren({ fromObject(&tree.x) });
    // The same pointer as before, so the node was kept through both changes and not built again.
    QCOMPARE(controller.treeNodeForObject(fromObject(&tree.x)), found);
    QCOMPARE(found->indexPath(), IndexPath({ 0, 1, 0 }));
    if (lookUp == QLatin1String("selection")) {
        QCOMPARE(valueForKey(&controller, QStringLiteral("selectionIndexPaths"))
                     .value<QList<IndexPath>>(),
            QList<IndexPath> { IndexPath({ 0, 1, 0 }) });
    }
}

// Lists reordered in one turn of the event loop move their rows one at a time until the turn
// has made its share of moves; the lists reordered after that wait, and arrive together in a
// later turn, as one rearrangement.
void TestTreeController::listsReorderedPastTheTurnsMovesWaitForOneRearrangement()
{
    Letters letters;
    std::vector<std::unique_ptr<ModelItem>> parents;
    QVariantList content;
    // Forty lists with one move each are meant to exceed what one turn allows. All of them share
    // the same eight items, since only the order within each list matters.
    for (int i = 0; i < 40; ++i) {
        parents.push_back(std::make_unique<ModelItem>(QStringLiteral("p%1").arg(i)));
        parents.back()->setChildren(letters.list(QStringLiteral("abcdefgh")));
        content.append(fromObject(parents.back().get()));
    }
    TreeController controller;
    controller.setBuildsAhead(false);
    controller.setChildrenKeyPath(QStringLiteral("children"));
    controller.setContent(content);
    const auto word
        = [&](int parent) { return Letters::word(controller.arrangedObjects()->childAt(parent)); };
    // Reading every list first makes the controller follow it; a list never read would simply be
    // read afresh, without moves.
    for (int i = 0; i < int(parents.size()); ++i)
        QCOMPARE(word(i), QStringLiteral("abcdefgh"));
    QSignalSpy rearranging(&controller, &TreeController::nodesAboutToBeRearranged);
    QSignalSpy moved(&controller, &TreeController::nodeMoved);

    // Each list needs one move.
    for (const auto &parent : parents)
        parent->setChildren(letters.list(QStringLiteral("bacdefgh")));

    // No event loop has run yet: the first lists have moved at once, while the last one still
    // shows its old order and no rearrangement has begun.
    QVERIFY(moved.size() > 0);
    QCOMPARE(rearranging.size(), 0);
    QCOMPARE(word(int(parents.size()) - 1), QStringLiteral("abcdefgh"));
    const auto allReordered = [&] {
        for (int i = 0; i < int(parents.size()); ++i) {
            if (word(i) != u"bacdefgh")
                return false;
        }
        return true;
    };
    // Runs the event loop until the waiting lists have arrived.
    QTRY_VERIFY(allReordered());
    QCOMPARE(rearranging.size(), 1);
    // Fewer moves than lists shows that the remaining ones came with the rearrangement and were
    // not announced singly.
    QVERIFY(moved.size() < int(parents.size()));
}

void TestTreeController::arrangedObjectsChangeOnceForARearrangement_data()
{
    QTest::addColumn<bool>("rearranging");
    QTest::addColumn<QStringList>("heard");
    // Each entry shows the children of a, a bar, then the children of b, as they stand when the
    // observer is called. Without a rearrangement the first call still finds b empty.
    QTest::newRow("list by list") << false << QStringList { "a1 | ", "a1 | x" };
    QTest::newRow("rearrangement") << true << QStringList { "a1 | x" };
}

// Child lists that change while rearranging (a new filter changing thousands) reach observers
// of the arranged objects as one change, when the rearrangement ends.
void TestTreeController::arrangedObjectsChangeOnceForARearrangement()
{
    QFETCH(bool, rearranging);
    QFETCH(QStringList, heard);
    Tree tree;
    // Reading both lists, even the empty one, makes the controller follow a and b, so that the
    // changes below reach it.
    QCOMPARE(Letters::word(tree.node(tree.a)), QStringLiteral("a1a2"));
    QCOMPARE(Letters::word(tree.node(tree.b)), QString());
    struct : KeyValueObserver
    {
        void observeValue(const QString &, QObject *, const QVariantMap &, void *) override
        {
            // Reads the tree from within the notification, so it also shows that the nodes are up
            // to date by the time observers hear of the change.
            heard.append(Letters::word(tree->node(tree->a)) + QStringLiteral(" | ")
                + Letters::word(tree->node(tree->b)));
        }
        Tree *tree = nullptr;
        QStringList heard;
    } observer;
    observer.tree = &tree;
    addObserver(&tree.controller, &observer, TreeController::Key::arrangedObjects, 0, nullptr);
    if (rearranging)
        tree.controller.beginRearranging();
    tree.a.setChildren({ fromObject(&tree.a1) });
    tree.b.setChildren({ fromObject(&tree.x) });
    if (rearranging) {
        // Nothing may be heard between the two calls; the one notification comes from
        // endRearranging.
        QVERIFY(observer.heard.isEmpty());
        tree.controller.endRearranging();
    }
    QCOMPARE(observer.heard, heard);
    removeObserver(&tree.controller, &observer, TreeController::Key::arrangedObjects, nullptr);
}

// Nodes taken away while rearranging stay alive until the rearrangement has been told; one
// asked for its children meanwhile answers, but follows nothing, since it goes without being
// told to stop.
void TestTreeController::nodeTakenAwayWhileRearrangingIsNotFollowed()
{
    Tree tree;
    tree.controller.setBuildsAhead(false);
    TreeNode *a = tree.controller.arrangedObjects()->childAt(0);
    // Establishes that a is not followed yet, so the question asked after its removal is the first
    // one.
    QVERIFY(!a->hasBuiltChildren());
    tree.controller.beginRearranging();
    tree.controller.setContent({ fromObject(&tree.b) });
    // a has left the tree but its node still exists, which is why the pointer may be used until
    // the rearrangement ends.
    QVERIFY(!tree.controller.isInTree(a));
    QCOMPARE(Letters::word(a), QStringLiteral("a1a2"));
    tree.controller.endRearranging();
    // Reading the children of a above must not have left an observation behind, as nothing would
    // end it later.
    QVERIFY(!hasObservers(&tree.a));
    tree.a.setChildren({ fromObject(&tree.x) });
    QCOMPARE(Letters::word(tree.controller.arrangedObjects()), QStringLiteral("b"));
}

// A node taken away while rearranging is followed until it goes, after the rearrangement: a
// new children key path meanwhile still ends its following by the old one.
void TestTreeController::nodeTakenAwayWhileRearrangingStopsBeingFollowedByTheOldChildrenKey()
{
    Tree tree;
    tree.controller.setBuildsAhead(false);
    // Here the children are read before the node is taken away, so it does follow its object by
    // the key "children".
    QCOMPARE(Letters::word(tree.node(tree.a)), QStringLiteral("a1a2"));
    QVERIFY(hasObservers(&tree.a));
    tree.controller.beginRearranging();
    tree.controller.setContent({ fromObject(&tree.b) });
    // The new key arrives while the old node is still waiting to go. Its observation has to be
    // ended by the key it was made with; ending it by "title" would leave the old one in place.
    tree.controller.setChildrenKeyPath(QStringLiteral("title"));
    tree.controller.endRearranging();
    // Letting nodes go may take further turns of the event loop after the rearrangement has ended.
    QTRY_VERIFY(!tree.controller.isLettingGo());
    QVERIFY(!hasObservers(&tree.a));
}

void TestTreeController::largeBranchTakenAwayIsNotFollowedWhileItGoes_data()
{
    QTest::addColumn<bool>("rearranging");
    QTest::newRow("run of rows") << false;
    // A new filter: the branch goes after the rearrangement has been told, not within it.
    QTest::newRow("rearrangement") << true;
}

// A branch of thousands of nodes taken away goes over several turns of the event loop (freeing
// it at once would hold the main thread); meanwhile a change below it is not followed, and in
// the end every node has gone and no object is observed.
void TestTreeController::largeBranchTakenAwayIsNotFollowedWhileItGoes()
{
    QFETCH(bool, rearranging);
    Tree tree;
    // Every other item holds the next two: 3,001 nodes below a.
    std::vector<std::unique_ptr<ModelItem>> chain;
    for (int index = 0; index < 3001; ++index)
        chain.push_back(std::make_unique<ModelItem>(QStringLiteral("item %1").arg(index)));
    // Items 0, 2, 4 up to 2998 are parents; 2998 holds 2999 and 3000. The result is a deep branch,
    // with a new level for each parent.
    for (size_t index = 0; index + 2 < chain.size(); index += 2)
        chain[index]->setChildren(
            { fromObject(chain[index + 1].get()), fromObject(chain[index + 2].get()) });
    tree.a.setChildren({ fromObject(chain.front().get()) });
    tree.controller.setBuildsAhead(false);
    // A guarded pointer turns null when the node is deleted, which is how the test learns that the
    // end of the branch has gone.
    QPointer<TreeNode> deepest = tree.controller.arrangedObjects()->childAt(0);
    // Going down by the last child passes through every parent, and asking for the child count
    // builds and follows each level on the way.
    while (deepest->childCount() > 0)
        deepest = deepest->childAt(deepest->childCount() - 1);
    QCOMPARE(deepest->representedObject(), fromObject(chain.back().get()));
    // Item 2998 is the deepest parent. Its being observed now gives the later change to it, and
    // the final check, their meaning.
    QVERIFY(hasObservers(chain[chain.size() - 3].get()));
    ChangeRecorder changes(&tree.controller);
    changes.expectedParent = tree.controller.arrangedObjects();

    QSignalSpy rearranged(&tree.controller, &TreeController::nodesRearranged);
    // With 100 nodes a pass, the 3,002 nodes of the branch, a included, cannot go in one, so the
    // state in between can be examined.
    tree.controller.setMaxNodesLetGoPerPass(100);
    if (rearranging)
        tree.controller.beginRearranging();
    tree.controller.setContent({ fromObject(&tree.b) });
    if (rearranging)
        tree.controller.endRearranging();
    // Outside a rearrangement the whole branch is one removed row at the top level. Within one, no
    // single rows are announced, only that the nodes were rearranged.
    const QStringList told
        = rearranging ? QStringList() : QStringList { QStringLiteral("remove 0-0") };
    QCOMPARE(changes.changes, told);
    QCOMPARE(rearranged.isEmpty(), !rearranging);
    QVERIFY(tree.controller.isLettingGo());
    // The branch is out of the tree, but its deepest node still exists because the passes have
    // only begun.
    QVERIFY(!deepest.isNull());
    // The node of this item was following it before the removal. The change must neither be
    // announced nor bring x into the tree.
    chain[chain.size() - 3]->setChildren({ fromObject(&tree.x) });
    QCOMPARE(changes.changes, told);
    QCOMPARE(Letters::word(tree.controller.arrangedObjects()), QStringLiteral("b"));
    QTRY_VERIFY(!tree.controller.isLettingGo());
    // Only after the last pass has the deepest node gone, and none of the items, parents or not,
    // may have an observer left.
    QVERIFY(deepest.isNull());
    for (const auto &item : chain)
        QVERIFY(!hasObservers(item.get()));
    QVERIFY(!hasObservers(&tree.a));
}

} // namespace

// The tests that wait with QTRY_VERIFY need the application object created here, since the
// deferred work is done by its event loop.
QTEST_MAIN(TestTreeController)
#include "tst_treecontroller.moc"
