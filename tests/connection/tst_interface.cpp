/*
 * Tests how an interface model turns a graph of components into a tree of nodes, keeps nodes,
 * selection and filtered lists right as the components change, and tells its observers. The tests
 * build components by hand from text lines, or generate a few hundred from a fixed seed, hand the
 * roots to the model and update it. Changes are then made on the components themselves, and the
 * model is either updated again or left to follow them through observation. Results are compared
 * as outlines in text, by node identity, by what small recorder classes heard, or against a fresh
 * model over the same components. Updates done in steps need begin, continue until nothing is
 * left, then finish or cancel.
 */
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "connection/release.h"
#include "connection/treenodepredicate.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

namespace {

// Counts what observers hear of, by key path.
class Recorder : public platform::KeyValueObserver
{
public:
    // One entry per notification, in order and with repeats, so that a test can count how often a
    // key was told as well as whether it was.
    QStringList notified;
    void observeValue(const QString &keyPath, QObject *, const QVariantMap &, void *) override
    {
        notified.append(keyPath);
    }
};

// A model over components named by their class names, held here as the interface server's
// table holds them. Children are given as "Parent: Child Child …".
class Tree
{
public:
    PZInterface model;
    // Keyed by class name, so the same name in two lists is one shared component. This is how the
    // tests write shared components and cycles. The hash also keeps a component alive after the
    // tree drops it.
    QHash<QString, PZInterfaceComponentPtr> components;

    PZInterfaceComponentPtr component(const QString &name)
    {
        // The lookup inserts an empty entry for a new name, and the reference stays valid below
        // because nothing else enters the hash before the entry is filled.
        PZInterfaceComponentPtr &component = components[name];
        if (!component) {
            component = std::make_shared<PZInterfaceComponent>();
            component->setClassName(name);
            component->setTypes({ kindOf(name) });
            // The new entry is already counted, so the first component gets instance 1, the second
            // 2. The numbers stay unique as long as no name is taken out of the hash before
            // another is added.
            component->setInstance(quint64(components.size()));
        }
        return component;
    }

    // Each line: "Parent: Child Child"; the first line's parent is not a root, "roots:" is.
    void build(const QStringList &lines)
    {
        // Components that no line names keep the children of earlier builds, so a later build can
        // give just what changes. When a parent has two lines, the last one stands.
        for (const QString &line : lines) {
            const QStringList halves = line.split(u':');
            QList<PZInterfaceComponentPtr> children;
            // "P: A B" gives the children A and B; "A:" gives none, which empties the list of A,
            // and "roots:" empties the tree.
            for (const QString &child : halves.value(1).split(u' ', Qt::SkipEmptyParts))
                children.append(component(child));
            if (halves.first() == QLatin1String("roots"))
                model.setComponents(children);
            else
                component(halves.first())->setComponents(children);
        }
        // One update after all the lines, so the model meets the whole change at once and not a
        // tree half-way between.
        model.updateTreeNodes();
    }

    PZInterfaceTreeNodePtr node(const QString &name) const
    {
        // For a component shown in several places this is its first node in pre-order, so tests
        // that need another place reach it through childNodes() or nodeAt().
        PZInterfaceTreeNode *node = model.treeNodeWithComponent(components.value(name).get());
        return node ? node->shared_from_this() : nullptr;
    }

    static QString kindOf(const QString &name)
    {
        // The kind comes from the name alone: "Constraint1" is a constraint, "ButtonCell" a cell,
        // "SubLayer" a layer, and names such as "App" or "A" are views. The kind filters act on
        // these types.
        if (name.startsWith(QLatin1String("Constraint")))
            return QStringLiteral("NSLayoutConstraint");
        if (name.endsWith(QLatin1String("Cell")))
            return QStringLiteral("NSCell");
        if (name.endsWith(QLatin1String("Layer")))
            return QStringLiteral("CALayer");
        return QStringLiteral("NSView");
    }
};

// The titles, depth first, indented by level: of every node, or of the filtered ones.
QString outline(const PZInterfaceTreeNodeList &nodes, bool filtered, int level = 0)
{
    QString text;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        // The dots give the level: App with a child Window that has a child View reads "App
        // .Window ..View ". The last space is trimmed by the two callers below.
        text += QString(level, u'.') + node->component()->className() + u' ';
        text += outline(filtered ? node->filteredNodes() : node->childNodes(), filtered, level + 1);
    }
    return text;
}

QString fullOutline(const PZInterface &model)
{
    // An empty tree gives an empty string, which is what the tests compare with when nothing is
    // left to show.
    return outline(model.treeNodes(), false).trimmed();
}
QString filteredOutline(const PZInterface &model)
{
    return outline(model.filteredTreeNodes(), true).trimmed();
}

// A larger tree made from a fixed seed: components named from a few syllables, so that the
// letters of a search match here and there at every depth, of every kind the outline filters,
// and menu items whose titles can change in place.
class GeneratedTree
{
public:
    // The position in this list is the instance less one, and stays so because components are
    // appended and not taken out, even when they leave the tree. Parents stand before their
    // children, which refresh() needs.
    QList<PZInterfaceComponentPtr> components;
    QList<PZInterfaceComponentPtr> menuItems;

    GeneratedTree()
    {
        static const char *const syllables[] = { "Ch", "an", "ge", "d", "Ha", "ng", "e", "x" };
        static const char *const kinds[]
            = { "NSView", "NSView", "NSCell", "CALayer", "NSLayoutConstraint", "NSMenuItem" };
        // The fixed seed gives every test the same tree, so the words searched for and the counts
        // expected keep their meaning from run to run.
        QRandomGenerator random(43);
        QList<QList<PZInterfaceComponentPtr>> children;
        for (int i = 0; i < 400; ++i) {
            auto component = std::make_shared<PZInterfaceComponent>();
            QString name;
            // One to three syllables, giving names such as "Change" or "Hanged". No syllable has a
            // "z", which the steps searching for "z" count on.
            for (int count = 1 + random.bounded(3); count > 0; --count)
                name += QLatin1String(syllables[random.bounded(8)]);
            component->setClassName(name);
            // NSView stands twice among the six kinds, so about a third of the components are
            // views that no kind filter hides.
            const QString kind = QLatin1String(kinds[random.bounded(6)]);
            component->setTypes({ kind });
            component->setInstance(quint64(i + 1));
            if (kind == QLatin1String("NSMenuItem")) {
                component->setProperties({ { "title", QStringLiteral("Item") } });
                menuItems.append(component);
            }
            components.append(component);
            // The list for component i must exist before anything can be put in it. Components 0
            // to 2 get no parent: they are the roots that model() takes. For i = 20 the parent is
            // picked from 8 to 19, so it comes earlier in the list and no cycle can arise.
            children.emplaceBack();
            // Parents among the recent components make branches several levels deep.
            if (i >= 3)
                children[random.bounded(std::max(0, i - 12), i)].append(component);
        }
        // The child lists are set once all are complete, so each component gets its list in one
        // change.
        for (int i = 0; i < components.size(); ++i)
            components[i]->setComponents(children[i]);
    }

    // What a refresh brings, the same each time for the same round: a new component under
    // some, a child less under others, the first child moved last under others, a child moved
    // to an earlier parent; over the whole tree, so that branches the filter left untested
    // change as well. New components are named to match the searches.
    void refresh(int round)
    {
        static const char *const names[] = { "Changed", "Chang", "Hanged", "Xchange" };
        // The round is the seed, so the same round on the same tree makes the same choices and a
        // failing row can be run again.
        QRandomGenerator random { quint32(round) };
        // Taken before the loop, so that components added in this round are not visited in it;
        // they get their turn in the next round.
        const qsizetype count = components.size();
        for (qsizetype i = 0; i < count; ++i) {
            // A copy and not a reference: adding a component below may move the storage of the
            // list, and a reference into it would dangle.
            const PZInterfaceComponentPtr component = components[i];
            QList<PZInterfaceComponentPtr> children = component->components();
            // Four of the eight values have a case, so about half the components keep their
            // children in a round and the update has both changed and unchanged branches to deal
            // with.
            switch (random.bounded(8)) {
            case 0: {
                auto added = std::make_shared<PZInterfaceComponent>();
                added->setClassName(QLatin1String(names[random.bounded(4)]));
                added->setTypes({ QStringLiteral("NSView") });
                // Goes on from the numbers of the constructor: with 400 components the first one
                // added gets 401.
                added->setInstance(quint64(components.size() + 1));
                components.append(added);
                children.insert(random.bounded(children.size() + 1), added);
                break;
            }
            // No component loses its last child: a list that was there stays, empty, where a
            // model made afresh has none.
            case 1:
                if (children.size() > 1)
                    children.removeAt(random.bounded(children.size()));
                break;
            case 2:
                // The children "A B C" become "B C A". This tests a change of order alone, in
                // which every node can be kept.
                if (children.size() > 1)
                    children.append(children.takeFirst());
                break;
            case 3:
                // A parent always comes before its children in the list: no cycle.
                if (children.size() > 1 && i > 0) {
                    // The new parent stands before position i, so its turn in this round is over.
                    // Its list is written here directly and no later pass of the loop sets it back
                    // to what it was.
                    const PZInterfaceComponentPtr &parent = components[random.bounded(i)];
                    parent->setComponents(parent->components() << children.takeLast());
                }
                break;
            }
            // Written back in every case, also when nothing changed, so the model has to tell
            // equal lists from changed ones by itself.
            component->setComponents(children);
        }
    }

    // A model of its own over the roots, filtered by the predicate at once.
    std::unique_ptr<PZInterface> model(const PZTreeNodePredicatePtr &predicate) const
    {
        auto model = std::make_unique<PZInterface>();
        // The first three components are the ones made without a parent; all the others hang below
        // them.
        model->setComponents(components.first(3));
        model->updateTreeNodes();
        // The filter comes after the tree is built, so its lists are worked out over the full tree
        // in one go. This is the reference that models filtered step by step are compared with.
        model->setFilterPredicate(predicate);
        return model;
    }
};

// Every node of the tree, filtered or not, in pre-order.
void collectNodes(const PZInterfaceTreeNodeList &nodes, QList<PZInterfaceTreeNode *> &into)
{
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        // The parent goes in before its children are visited, which makes the order pre-order.
        into.append(node.get());
        collectNodes(node->childNodes(), into);
    }
}

QList<PZInterfaceTreeNode *> allNodes(const PZInterface &model)
{
    // The pointers own nothing. A caller that keeps them across an update that may drop nodes has
    // to hold the nodes as well, as searchStepsMatchAFreshFilter() does.
    QList<PZInterfaceTreeNode *> nodes;
    collectNodes(model.treeNodes(), nodes);
    return nodes;
}

// The filtered lists of the model and of each node, by component instance, one line each.
QString filteredLists(const PZInterface &model)
{
    // Keeps a missing list apart from an empty one: no list reads "nil", an empty list "()", and
    // two nodes "(4 7)". Two models that show the same outline can still differ in this.
    const auto instances = [](const std::optional<PZInterfaceTreeNodeList> &nodes) {
        if (!nodes)
            return QStringLiteral("nil");
        QStringList list;
        for (const PZInterfaceTreeNodePtr &node : *nodes)
            list.append(QString::number(node->component()->instance()));
        return u'(' + list.join(u' ') + u')';
    };
    QString text = QStringLiteral("roots ")
        + instances(
            model.hasFilteredTreeNodes() ? std::optional(model.filteredTreeNodes()) : std::nullopt);
    // Goes through the unfiltered tree, so nodes the filter hides are listed too, and a stale list
    // in a hidden branch makes the comparison fail.
    for (const PZInterfaceTreeNode *node : allNodes(model)) {
        text += QStringLiteral("\n%1 ").arg(node->component()->instance());
        text += instances(
            node->hasFilteredNodes() ? std::optional(node->filteredNodes()) : std::nullopt);
    }
    return text;
}

// Records the old and new values observers heard of, by change.
class ChangeRecorder : public platform::KeyValueObserver
{
public:
    // Pairs of old and new value. An observer registered without asking for one of the two finds
    // an invalid QVariant in its place.
    QList<std::pair<QVariant, QVariant>> changes;
    void observeValue(const QString &, QObject *, const QVariantMap &change, void *) override
    {
        changes.append({ change.value(platform::KeyValueChangeOldKey),
            change.value(platform::KeyValueChangeNewKey) });
    }
};

// Records which objects observers heard of.
class ObjectRecorder : public platform::KeyValueObserver
{
public:
    // A set, since the tests using it ask whether an object was told and not how often.
    QSet<QObject *> notified;
    void observeValue(const QString &, QObject *object, const QVariantMap &, void *) override
    {
        notified.insert(object);
    }
};

// Ten nodes on five levels, with one constraint, one cell, and one layer inside another, so that
// each kind filter has something to hide and a name can match deep down or on its ancestors.
const QStringList sampleTree {
    "roots: App",
    "App: Window Menu",
    "Window: View",
    "View: Button Constraint1 Layer",
    "Button: ButtonCell",
    "Layer: SubLayer",
    "Menu: OpenItem",
};

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot with the same name without that ending then runs once for each row.
class InterfaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameTreeKeepsEveryNodeAndList();
    void hasTreeNodesFollowsTheList();
    void nodesFollowTheirComponents_data();
    void nodesFollowTheirComponents();
    void selectionStaysOnItsComponents_data();
    void selectionStaysOnItsComponents();
    void selectedSharedComponentKeepsItsPlace();
    void movedSelectionTakesTheFirstNodeOnce_data();
    void movedSelectionTakesTheFirstNodeOnce();
    void cyclesAndSharedComponents_data();
    void cyclesAndSharedComponents();
    void endlessChainIsCut();
    void exponentialSharingIsCut();
    void droppingTheModelReleasesItsNodes();
    void nodesThatLeaveGoAfterTheUpdate();
    void filters_data();
    void filters();
    void clearingTheFilterRestoresEveryList();
    void settingTheSameFilterDoesNothing();
    void leavesKeepNoFilteredListUnderAnyFilter_data();
    void leavesKeepNoFilteredListUnderAnyFilter();
    void filterFollowsChangesInPlace_data();
    void filterFollowsChangesInPlace();
    void changesDuringUpdatesRefilterOnceAtTheEnd();
    void sharedComponentChangingRefiltersEachList();
    void searchStepsMatchAFreshFilter_data();
    void searchStepsMatchAFreshFilter();
    void nodeFilterObserversHearEveryChange_data();
    void nodeFilterObserversHearEveryChange();
    void narrowingTellsWhatItNarrows_data();
    void narrowingTellsWhatItNarrows();
    void namesMatchIgnoringCase_data();
    void namesMatchIgnoringCase();
    void lookupsAnswerTheFirstInPreOrder();
    void updateInStepsEndsAsOneUpdate_data();
    void updateInStepsEndsAsOneUpdate();
    void cancelledUpdateKeepsTheTreeBefore_data();
    void cancelledUpdateKeepsTheTreeBefore();
    void matchingReadsTheClockOncePerFewSteps();
};

void InterfaceTest::sameTreeKeepsEveryNodeAndList()
{
    Tree tree;
    tree.build(sampleTree);
    // Holding the node makes the comparison below one of identity: a node made anew at the same
    // place would be another pointer, even with the same component.
    const PZInterfaceTreeNodePtr view = tree.node("View");
    const PZInterfaceTreeNodeList viewChildren = view->childNodes();
    Recorder recorder;
    platform::addObserver(&tree.model, &recorder, QStringLiteral("treeNodes"),
        platform::KeyValueObservingOptionNew, nullptr);
    platform::addObserver(&tree.model, &recorder, QStringLiteral("filteredTreeNodes"),
        platform::KeyValueObservingOptionNew, nullptr);
    platform::addObserver(view.get(), &recorder, QStringLiteral("childNodes"),
        platform::KeyValueObservingOptionNew, nullptr);
    platform::addObserver(view.get(), &recorder, QStringLiteral("filteredNodes"),
        platform::KeyValueObservingOptionNew, nullptr);

    // Nothing changed in the components, so this update must find every node and list as it is and
    // tell nobody.
    tree.model.updateTreeNodes();

    QVERIFY(recorder.notified.isEmpty());
    QCOMPARE(tree.node("View"), view);
    QCOMPARE(view->childNodes(), viewChildren);
    QCOMPARE(view->childNodes().at(0)->parentNode(), view.get());
}

// Whether there is a list of roots is a key of its own, heard with the list: an observer that
// needs only that (the outline, expanding the first tree) reads no list of a large tree.
void InterfaceTest::hasTreeNodesFollowsTheList()
{
    Tree tree;
    ChangeRecorder recorder;
    // Registered before the first tree, so that the change from no list to a list is heard.
    platform::addObserver(&tree.model, &recorder, QStringLiteral("hasTreeNodes"),
        platform::KeyValueObservingOptionOld | platform::KeyValueObservingOptionNew, nullptr);
    QCOMPARE(platform::valueForKey(&tree.model, QStringLiteral("hasTreeNodes")), QVariant(false));

    tree.build(sampleTree);
    QCOMPARE(recorder.changes.size(), 1);
    QCOMPARE(recorder.changes.constFirst().first, QVariant(false));
    QCOMPARE(recorder.changes.constFirst().second, QVariant(true));

    // An emptied tree still has a list, if an empty one. The key therefore stays true, and the
    // last change heard still carries true.
    tree.model.setComponents({});
    tree.model.updateTreeNodes();
    QCOMPARE(recorder.changes.constLast().second, QVariant(true));
    QVERIFY(tree.model.treeNodes().isEmpty());
    platform::removeObserver(&tree.model, &recorder, QStringLiteral("hasTreeNodes"), nullptr);
}

void InterfaceTest::nodesFollowTheirComponents_data()
{
    // The new children of P, written as in a line of Tree::build().
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("listReplaced");

    QTest::newRow("same") << "A B C" << false;
    QTest::newRow("insert first") << "N A B C" << true;
    QTest::newRow("remove middle") << "A C" << true;
    QTest::newRow("reorder") << "C A B" << true;
    QTest::newRow("replace one") << "A N C" << true;
    // The first A takes over the old node; the second needs a node of its own, since a node has
    // just one place in the tree.
    QTest::newRow("one twice") << "A B A C" << true;
    QTest::newRow("all gone") << "" << true;
}

void InterfaceTest::nodesFollowTheirComponents()
{
    QFETCH(QString, after);
    QFETCH(bool, listReplaced);

    Tree tree;
    // X below A shows whether a whole branch survives: its node can stay only if the node of A
    // does.
    tree.build({ "roots: P", "P: A B C", "A: X" });
    const PZInterfaceTreeNodePtr parent = tree.node("P");
    // The nodes are held here, so those that leave the tree stay alive and no new node can take
    // the address of an old one.
    QHash<QString, PZInterfaceTreeNodePtr> before;
    for (const PZInterfaceTreeNodePtr &node : parent->childNodes())
        before.insert(node->component()->className(), node);
    const PZInterfaceTreeNodePtr grandchild = tree.node("X");
    Recorder recorder;
    platform::addObserver(parent.get(), &recorder, QStringLiteral("childNodes"),
        platform::KeyValueObservingOptionNew, nullptr);

    // Only the list of P is written; A keeps its child X from the first build.
    tree.build({ "P: " + after });

    const QStringList names = after.split(u' ', Qt::SkipEmptyParts);
    const PZInterfaceTreeNodeList nodes = parent->childNodes();
    QCOMPARE(nodes.size(), names.size());
    QSet<PZInterfaceTreeNode *> used;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(nodes.at(i)->component(), tree.component(names.at(i)));
        QCOMPARE(nodes.at(i)->parentNode(), parent.get());
        // For "A B A C" the name at position 2 is first found at 0, so only the A at position 0
        // has to be the old node. A name that was not there before, such as N, is checked for its
        // component and parent alone.
        const bool firstOccurrence = names.indexOf(names.at(i)) == i;
        if (before.contains(names.at(i)) && firstOccurrence)
            QCOMPARE(nodes.at(i), before.value(names.at(i)));
        QVERIFY(!used.contains(nodes.at(i).get()));
        used.insert(nodes.at(i).get());
    }
    // However many children come, go or move, the list is told once, and not at all when it is the
    // same.
    QCOMPARE(recorder.notified.size(), listReplaced ? 1 : 0);
    // Without A the lookup of X finds no node, so the comparison is false, as is
    // names.contains("A"). With A, even twice, the first X in pre-order is the old node.
    QCOMPARE(tree.node("X") == grandchild, names.contains("A"));
}

void InterfaceTest::selectionStaysOnItsComponents_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("selectedAfter");
    // Whether Button still has the node it had before. It is read only in the rows where Button
    // stays selected.
    QTest::addColumn<bool>("sameNodes");

    QTest::newRow("insert before") << QStringList { "View: NewButton Button Constraint1 Layer" }
                                   << QStringList { "Button", "OpenItem" } << true;
    QTest::newRow("remove before") << QStringList { "View: Button Layer", "Menu: OpenItem" }
                                   << QStringList { "Button", "OpenItem" } << true;
    QTest::newRow("selected removed")
        << QStringList { "View: Constraint1 Layer" } << QStringList { "OpenItem" } << true;
    // Button gets a new node under Menu, and the selection passes to it. The selection keeps its
    // own order: Button is still before OpenItem, though Menu now shows it after.
    QTest::newRow("moved to another parent")
        << QStringList { "View: Constraint1 Layer", "Menu: OpenItem Button" }
        << QStringList { "Button", "OpenItem" } << false;
    QTest::newRow("tree emptied") << QStringList { "roots:" } << QStringList() << true;
}

void InterfaceTest::selectionStaysOnItsComponents()
{
    QFETCH(QStringList, change);
    QFETCH(QStringList, selectedAfter);
    QFETCH(bool, sameNodes);

    Tree tree;
    tree.build(sampleTree);
    const PZInterfaceTreeNodePtr button = tree.node("Button");
    tree.model.setSelectedTreeNodes({ button, tree.node("OpenItem") });

    // Lists only the parents whose children change; the rest of the sample tree stays as built.
    tree.build(change);

    QStringList selected;
    for (const PZInterfaceTreeNodePtr &node : tree.model.selectedTreeNodes()) {
        selected.append(node->component()->className());
        // Looks the node up again from the tree, so a selected node that is no longer shown makes
        // the test fail.
        QCOMPARE(tree.node(node->component()->className()), node);
    }
    QCOMPARE(selected, selectedAfter);
    if (selectedAfter.contains("Button"))
        QCOMPARE(tree.node("Button") == button, sameNodes);
}

// A selected node two levels down whose component is also shown earlier in the tree stays the
// selected node across an update: it is still in the tree, and is found so level by level.
void InterfaceTest::selectedSharedComponentKeepsItsPlace()
{
    // Shared has two nodes, A/Shared first in pre-order and B/Inner/Shared after it. The second is
    // the one selected.
    const QStringList lines { "roots: A B", "A: Shared", "B: Inner", "Inner: Shared" };
    Tree tree;
    tree.build(lines);
    const PZInterfaceTreeNodePtr deep = tree.node("Inner")->childNodes().value(0);
    // Makes sure the selected node is not the one a lookup by component answers, as the test would
    // prove nothing otherwise.
    QVERIFY(deep && deep != tree.node("Shared"));
    tree.model.setSelectedTreeNodes({ deep });

    // The same lines again: a model that found the selection anew by component would move it to
    // A/Shared.
    tree.build(lines);

    QCOMPARE(tree.model.selectedTreeNodes(), PZInterfaceTreeNodeList { deep });
}

// The node at the path of class names from the roots ("App/Window"); null for none.
PZInterfaceTreeNodePtr nodeAt(const PZInterface &model, const QString &path)
{
    PZInterfaceTreeNodeList nodes = model.treeNodes();
    PZInterfaceTreeNodePtr found;
    for (const QString &name : path.split(u'/')) {
        // Looks only among the nodes of one level, so the path says which of several nodes of a
        // shared component is meant. Among equal names on a level the first is taken.
        const auto named
            = std::find_if(nodes.cbegin(), nodes.cend(), [&](const PZInterfaceTreeNodePtr &node) {
                  return node->component()->className() == name;
              });
        // One missing name ends the search, so a path that is right only in part gives null and
        // not the last node found.
        if (named == nodes.cend())
            return nullptr;
        found = *named;
        nodes = found->childNodes();
    }
    return found;
}

QString pathOf(const PZInterfaceTreeNode *node)
{
    QStringList names;
    // Climbs to a root, whose parent is null, and puts each name in front. The result is a path
    // that nodeAt() takes, such as "A/X".
    for (; node; node = node->parentNode())
        names.prepend(node->component()->className());
    return names.join(u'/');
}

void InterfaceTest::movedSelectionTakesTheFirstNodeOnce_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("selectedAfter");

    // Gives each root an empty list first. A later line for the same parent, such as "A: X", takes
    // its place.
    const QStringList roots { "roots: A B C D E", "A:", "B:", "C:", "D:", "E:" };
    // C is written before B in the change, yet B/X is expected: the order is that of the tree
    // shown, where the roots run from A to E, and not the order in which the lists were set.
    QTest::newRow("moved to two parents")
        << roots + QStringList { "A: X" } << QStringList { "A/X" }
        << QStringList { "A:", "C: X", "B: X" } << QStringList { "B/X" };
    // Both selected nodes lead to D/X, which must stand in the selection once and not twice.
    QTest::newRow("two selected nodes moved to one")
        << roots + QStringList { "A: X", "B: X" } << QStringList { "A/X", "B/X" }
        << QStringList { "A:", "B:", "D: X" } << QStringList { "D/X" };
    // X is found at C and again at D before Y is met at E. The second find of X must not count as
    // the find of Y and end the search too early.
    QTest::newRow("another moved component after one found twice")
        << roots + QStringList { "A: X", "B: Y" } << QStringList { "A/X", "B/Y" }
        << QStringList { "A:", "B:", "C: X", "D: X", "E: Y" } << QStringList { "C/X", "E/Y" };
}

// A selected node whose component moved to another parent gives way to the component's first
// node in display order, once however many selected nodes it takes the place of; every other
// moved component is found as well.
void InterfaceTest::movedSelectionTakesTheFirstNodeOnce()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, change);
    QFETCH(QStringList, selectedAfter);

    Tree tree;
    tree.build(before);
    PZInterfaceTreeNodeList nodes;
    for (const QString &path : selected) {
        nodes.append(nodeAt(tree.model, path));
        QVERIFY2(nodes.last(), qPrintable(path));
    }
    tree.model.setSelectedTreeNodes(nodes);

    tree.build(change);

    QStringList paths;
    for (const PZInterfaceTreeNodePtr &node : tree.model.selectedTreeNodes())
        paths.append(pathOf(node.get()));
    QCOMPARE(paths, selectedAfter);
}

void InterfaceTest::cyclesAndSharedComponents_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("outline");

    // A component below itself gets a node there, but without children. The inner A is a leaf,
    // where otherwise the tree would go on without end.
    QTest::newRow("own child") << QStringList { "roots: A", "A: A B" } << "A .A .B";
    QTest::newRow("ancestor lower down")
        << QStringList { "roots: A", "A: B", "B: C", "C: A D" } << "A .B ..C ...A ...D";
    // S stands under both roots but is no ancestor of itself, so both of its nodes have the full
    // branch with T.
    QTest::newRow("shared, not an ancestor")
        << QStringList { "roots: A B", "A: S", "B: S", "S: T" } << "A .S ..T B .S ..T";
    QTest::newRow("root twice") << QStringList { "roots: A A", "A: B" } << "A .B A .B";
}

void InterfaceTest::cyclesAndSharedComponents()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, outline);

    Tree tree;
    tree.build(lines);
    QCOMPARE(fullOutline(tree.model), outline);
    // A second update meets nodes that already exist. It must not open the cycle one level further
    // than the first did.
    tree.model.updateTreeNodes();
    QCOMPARE(fullOutline(tree.model), outline);
}

void InterfaceTest::endlessChainIsCut()
{
    Tree tree;
    QStringList lines { "roots: C0" };
    // Makes a chain of 5001 components, C0 to C5000, without a cycle, so that only a limit on
    // depth can stop the tree.
    for (int i = 0; i < 5000; ++i)
        lines.append(QStringLiteral("C%1: C%2").arg(i).arg(i + 1));
    tree.build(lines);

    int depth = 0;
    // Goes down by the first child, the only one in a chain, counting levels in a loop and not by
    // recursion.
    for (PZInterfaceTreeNodeList level = tree.model.treeNodes(); !level.isEmpty();
         level = level.first()->childNodes())
        ++depth;
    QVERIFY(depth > 100);
    QVERIFY(depth < 5000);
    // C4000 would stand on level 4001. That no node is found for it shows that the cut comes
    // before that level, and that lookups do not answer for what was cut.
    QVERIFY(tree.model.treeNodeWithInstance(tree.component("C4000")->instance()) == nullptr);
}

static qsizetype nodeCount(const PZInterfaceTreeNodeList &nodes)
{
    qsizetype count = nodes.size();
    for (const PZInterfaceTreeNodePtr &node : nodes)
        count += nodeCount(node->childNodes());
    return count;
}

// Each level names the next component twice: 2^19 places if every one got a node, more than
// twice the bound, yet few enough that a tree built without the bound ends (and fails here)
// within seconds.
void InterfaceTest::exponentialSharingIsCut()
{
    Tree tree;
    QStringList lines { "roots: C0" };
    // Level k would hold 2^k nodes, with k from 0 to 18. Together that is 524,287 nodes, more than
    // the 500,000 the last check allows, so an uncut tree fails.
    for (int i = 0; i < 18; ++i)
        lines.append(QStringLiteral("C%1: C%2 C%2").arg(i).arg(i + 1));
    tree.build(lines);

    const qsizetype count = nodeCount(tree.model.treeNodes());
    // The lower bound makes sure the tree is cut and not thrown away.
    QVERIFY(count > 1000);
    QVERIFY(count <= 2 * 250'000);
}

void InterfaceTest::droppingTheModelReleasesItsNodes()
{
    // On the heap, so the model and the hash of components can be dropped in the middle of the
    // test.
    auto tree = std::make_unique<Tree>();
    tree->build(sampleTree);
    tree->model.setFilterPredicate(PZTreeNodePredicate::nameContains(QStringLiteral("button")));
    // The selection refers to nodes as well, and must not keep them alive once the model is gone.
    tree->model.setSelectedTreeNodes({ tree->node("ButtonCell") });
    // A QPointer turns null when its object is destroyed and does not keep it alive. The shared
    // pointers that node() returns end with each statement.
    const QPointer<PZInterfaceTreeNode> root = tree->node("App").get();
    const QPointer<PZInterfaceTreeNode> leaf = tree->node("ButtonCell").get();
    // Held by the test, so this component outlives the model and can show whether an observer was
    // left on it.
    const PZInterfaceComponentPtr button = tree->component("Button");
    // Whatever the model observed under its filter ends with it, reported by nobody.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    tree.reset();

    // Checked at once, without a turn of the event loop: when the model itself goes, its nodes go
    // with it.
    QVERIFY(!root);
    QVERIFY(!leaf);
    QVERIFY(!platform::hasObservers(button.get()));
    // A component outliving the model changes without reaching it.
    button->setProperties({ { "title", "Gone" } });
}

// The nodes that leave the tree, and the components only they still hold, are let go of after
// the update that takes them out, a few at a time, so that the turn that shows the new tree
// does not free them too; the heap they leave is kept for the next tree.
void InterfaceTest::nodesThatLeaveGoAfterTheUpdate()
{
    // Releases left over from earlier tests have to be done first. They would otherwise be mixed
    // up with those of this test, in the pending state and in the count of trims.
    QTRY_VERIFY(!PZReleasePending());
    PZWaitForBackgroundRelease();
    const qint64 trims = PZHeapTrimCosts().trims;
    Tree tree;
    tree.build({ "roots: P", "P: A B C", "A: X" });
    // Weak pointers show when an object goes without keeping it alive.
    const std::weak_ptr<PZInterfaceTreeNode> branch = tree.node("A");
    const std::weak_ptr<PZInterfaceTreeNode> leaf = tree.node("X");
    const std::weak_ptr<PZInterfaceTreeNode> sibling = tree.node("B");
    const std::weak_ptr<PZInterfaceComponent> component = tree.component("B");
    // Takes the test's own references away, so that after the update only the nodes that left
    // still hold these components.
    for (const QString &name : { QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B") })
        tree.components.remove(name);

    tree.build({ "P: C" });

    // The new tree is shown already while the old nodes are all still there, as the next checks
    // show.
    QCOMPARE(fullOutline(tree.model), QStringLiteral("P .C"));
    QVERIFY(!branch.expired());
    QVERIFY(!leaf.expired());
    QVERIFY(!sibling.expired());
    QVERIFY(!component.expired());
    QVERIFY(PZReleasePending());
    // QTRY_VERIFY lets the event loop run while it waits, and it is in those turns that the nodes
    // are let go.
    QTRY_VERIFY(branch.expired() && leaf.expired() && sibling.expired() && component.expired());
    QTRY_VERIFY(!PZReleasePending());
    PZWaitForBackgroundRelease();
    // The same count as at the start: freeing the branch did not lead to a trim of the heap.
    QCOMPARE(PZHeapTrimCosts().trims, trims);
}

void InterfaceTest::filters_data()
{
    QTest::addColumn<PZTreeNodePredicatePtr>("predicate");
    QTest::addColumn<QString>("outline");

    // The arguments are the text, then whether to hide constraints, cells and layers, in that
    // order.
    const auto filter = &PZTreeNodePredicate::outlineFilter;
    QTest::newRow("none") << filter("", false, false, false)
                          << "App .Window ..View ...Button ....ButtonCell ...Constraint1 ...Layer "
                             "....SubLayer .Menu ..OpenItem";
    QTest::newRow("name, any case")
        << filter("BUTTON", false, false, false) << "App .Window ..View ...Button ....ButtonCell";
    // Only SubLayer contains the text. Layer, View, Window and App stay because a node below them
    // passes, and the rest of the tree goes.
    QTest::newRow("leaf three levels down")
        << filter("sublayer", false, false, false) << "App .Window ..View ...Layer ....SubLayer";
    QTest::newRow("no match") << filter("nothing", false, false, false) << "";
    QTest::newRow("hide constraints")
        << filter("", true, false, false)
        << "App .Window ..View ...Button ....ButtonCell ...Layer ....SubLayer .Menu ..OpenItem";
    QTest::newRow("hide cells")
        << filter("", false, true, false)
        << "App .Window ..View ...Button ...Constraint1 ...Layer ....SubLayer .Menu ..OpenItem";
    QTest::newRow("hide layers") << filter("", false, false,
        true) << "App .Window ..View ...Button ....ButtonCell ...Constraint1 .Menu ..OpenItem";
    QTest::newRow("all kinds") << filter("", true, true, true)
                               << "App .Window ..View ...Button .Menu ..OpenItem";
    // ButtonCell matches the text but is a cell. A node has to pass both tests, so Button is the
    // last one left.
    QTest::newRow("name and kind")
        << filter("button", false, true, false) << "App .Window ..View ...Button";
}

void InterfaceTest::filters()
{
    QFETCH(PZTreeNodePredicatePtr, predicate);
    QFETCH(QString, outline);

    Tree tree;
    tree.build(sampleTree);
    tree.model.setFilterPredicate(predicate);
    QCOMPARE(filteredOutline(tree.model), outline);

    // A tree that arrives under a filter is filtered as well.
    Tree later;
    // The filter is set while the model has no tree yet, so it has to be applied when the nodes
    // arrive.
    later.model.setFilterPredicate(predicate);
    later.build(sampleTree);
    QCOMPARE(filteredOutline(later.model), outline);
}

void InterfaceTest::clearingTheFilterRestoresEveryList()
{
    Tree tree;
    tree.build(sampleTree);
    // Leaves most lists shorter than the full ones, so that clearing the filter has something to
    // put back.
    tree.model.setFilterPredicate(PZTreeNodePredicate::nameContains(QStringLiteral("sub")));
    tree.model.setFilterPredicate(nullptr);

    QCOMPARE(tree.model.filteredTreeNodes(), tree.model.treeNodes());
    for (const QString &name : tree.components.keys()) {
        const PZInterfaceTreeNodePtr node = tree.node(name);
        // Under no filter the filtered list of a node reads the same as its children, for leaves
        // as for branches.
        QCOMPARE(node->filteredNodes(), node->childNodes());
        QCOMPARE(node->filterPredicate(), nullptr);
    }
}

void InterfaceTest::settingTheSameFilterDoesNothing()
{
    Tree tree;
    tree.build(sampleTree);
    const PZTreeNodePredicatePtr predicate = PZTreeNodePredicate::hidingCells();
    tree.model.setFilterPredicate(predicate);
    Recorder recorder;
    platform::addObserver(&tree.model, &recorder, QStringLiteral("filterPredicate"),
        platform::KeyValueObservingOptionNew, nullptr);
    platform::addObserver(&tree.model, &recorder, QStringLiteral("filteredTreeNodes"),
        platform::KeyValueObservingOptionNew, nullptr);

    // A second call for the same filter must count as no change, so neither the filter nor the
    // lists are told.
    tree.model.setFilterPredicate(PZTreeNodePredicate::hidingCells());
    QVERIFY(recorder.notified.isEmpty());
    // A filter that hides cells and has no text is the one hidingCells() gives, so the model sees
    // no change when it comes by this other way.
    QCOMPARE(PZTreeNodePredicate::outlineFilter("", false, true, false), predicate);
}

void InterfaceTest::leavesKeepNoFilteredListUnderAnyFilter_data()
{
    // Filters set one after the other: "" ends the filter.
    QTest::addColumn<QStringList>("searches");
    QTest::newRow("a search begins") << QStringList { QStringLiteral("button") };
    QTest::newRow("a search narrows") << QStringList { QStringLiteral("e"), QStringLiteral("la") };
    QTest::newRow("a search is replaced")
        << QStringList { QStringLiteral("button"), QStringLiteral("sub") };
    QTest::newRow("a search ends") << QStringList { QStringLiteral("la"), QString() };
}

// Most nodes of a tree are leaves: a filter that begins, changes or ends works out and tells
// only the lists of nodes with children, and a leaf's list stays nil, as without a filter.
void InterfaceTest::leavesKeepNoFilteredListUnderAnyFilter()
{
    QFETCH(QStringList, searches);
    Tree tree;
    tree.build(sampleTree);
    ObjectRecorder recorder;
    // Plain pointers are enough here: the test changes filters but never updates the tree, so the
    // nodes stay.
    const QList<PZInterfaceTreeNode *> nodes = allNodes(tree.model);
    for (PZInterfaceTreeNode *node : nodes)
        platform::addObserver(node, &recorder, QStringLiteral("filteredNodes"), 0, nullptr);
    // Runs also when a check leaves the function early, and before the recorder and the tree go,
    // since it was declared after them.
    const auto stopObserving = qScopeGuard([&] {
        for (PZInterfaceTreeNode *node : nodes)
            platform::removeObserver(node, &recorder, QStringLiteral("filteredNodes"), nullptr);
    });

    for (const QString &search : std::as_const(searches)) {
        tree.model.setFilterPredicate(
            PZTreeNodePredicate::outlineFilter(search, false, false, false));
        for (PZInterfaceTreeNode *node : nodes) {
            // Nodes with children may get a filtered list; the rule tested here is about leaves.
            if (node->hasChildNodes())
                continue;
            QVERIFY2(!node->hasFilteredNodes(), qPrintable(node->component()->className()));
            QVERIFY2(!recorder.notified.contains(node), qPrintable(node->component()->className()));
        }
    }
    // The lists with children were told.
    QVERIFY(recorder.notified.contains(tree.node(QStringLiteral("View")).get()));
}

void InterfaceTest::filterFollowsChangesInPlace_data()
{
    QTest::addColumn<PZTreeNodePredicatePtr>("predicate");
    QTest::addColumn<QString>("component");
    QTest::addColumn<QStringList>("typesBefore");
    QTest::addColumn<QVariantMap>("propertiesBefore");
    QTest::addColumn<QStringList>("typesAfter");
    QTest::addColumn<QVariantMap>("propertiesAfter");
    QTest::addColumn<QString>("outline");

    const QStringList menuItem { "NSMenuItem" };
    const QVariantMap save { { "title", "Save" } };
    // The class name stays "OpenItem", so the match comes from the title alone, and Menu and App
    // appear as its ancestors.
    QTest::newRow("title starts to match")
        << PZTreeNodePredicate::nameContains("save") << "OpenItem" << menuItem << QVariantMap()
        << menuItem << save << "App .Menu ..OpenItem";
    QTest::newRow("title stops matching") << PZTreeNodePredicate::nameContains("save") << "OpenItem"
                                          << menuItem << save << menuItem << QVariantMap() << "";
    QTest::newRow("kind becomes hidden")
        << PZTreeNodePredicate::hidingConstraints() << "OpenItem" << menuItem << QVariantMap()
        << QStringList { "NSLayoutConstraint" } << QVariantMap()
        << "App .Window ..View ...Button ....ButtonCell ...Layer ....SubLayer .Menu";
    // The name still ends in "Cell", but the filter goes by the types, so the change of type is
    // enough to bring it back.
    QTest::newRow("kind stops being hidden")
        << PZTreeNodePredicate::hidingCells() << "ButtonCell" << QStringList { "NSCell" }
        << QVariantMap() << QStringList { "NSView" } << QVariantMap()
        << "App .Window ..View ...Button ....ButtonCell ...Constraint1 ...Layer ....SubLayer .Menu "
           "..OpenItem";
}

void InterfaceTest::filterFollowsChangesInPlace()
{
    QFETCH(PZTreeNodePredicatePtr, predicate);
    QFETCH(QString, component);
    QFETCH(QStringList, typesBefore);
    QFETCH(QVariantMap, propertiesBefore);
    QFETCH(QStringList, typesAfter);
    QFETCH(QVariantMap, propertiesAfter);
    QFETCH(QString, outline);

    Tree tree;
    tree.build(sampleTree);
    const PZInterfaceComponentPtr changed = tree.component(component);
    // The state before is set ahead of the filter, so the filter first sees it and then has to
    // notice the change.
    changed->setTypes(typesBefore);
    changed->setProperties(propertiesBefore);
    tree.model.setFilterPredicate(predicate);

    // No update of the model follows. It has to hear of the change from the component itself and
    // filter again.
    changed->setTypes(typesAfter);
    changed->setProperties(propertiesAfter);
    QCOMPARE(filteredOutline(tree.model), outline);
}

void InterfaceTest::changesDuringUpdatesRefilterOnceAtTheEnd()
{
    Tree tree;
    tree.build(sampleTree);
    tree.model.setFilterPredicate(PZTreeNodePredicate::nameContains(QStringLiteral("save")));
    QCOMPARE(filteredOutline(tree.model), QString());
    const PZInterfaceTreeNodePtr menu = tree.node("Menu");
    Recorder recorder;
    platform::addObserver(menu.get(), &recorder, QStringLiteral("filteredNodes"),
        platform::KeyValueObservingOptionNew, nullptr);
    platform::addObserver(&tree.model, &recorder, QStringLiteral("filteredTreeNodes"),
        platform::KeyValueObservingOptionNew, nullptr);

    // Until the matching endUpdates() the model only notes that something changed; the lists are
    // worked out again at the end.
    tree.model.beginUpdates();
    for (const char *name : { "OpenItem", "Button", "Window" }) {
        // Three components in different branches change twice each, so a model that filtered at
        // every change would be heard many times.
        tree.component(name)->setTypes({ "NSMenuItem" });
        tree.component(name)->setProperties({ { "title", "Save" } });
    }
    QVERIFY(recorder.notified.isEmpty());
    tree.model.endUpdates();

    // View does not match but stays as the parent of Button, while ButtonCell and the other
    // children that do not match stay out.
    QCOMPARE(filteredOutline(tree.model), QString("App .Window ..View ...Button .Menu ..OpenItem"));
    QCOMPARE(recorder.notified.count("filteredNodes"), 1);
    QCOMPARE(recorder.notified.count("filteredTreeNodes"), 1);
}

void InterfaceTest::sharedComponentChangingRefiltersEachList()
{
    Tree tree;
    // S has three nodes: A/S, B/T/S and B/S. One change of the component has to reach the filtered
    // lists of A, T and B, and the list of roots.
    tree.build({ "roots: A B", "A: S", "B: T S", "T: S" });
    tree.component("S")->setTypes({ "NSMenuItem" });
    tree.model.setFilterPredicate(PZTreeNodePredicate::nameContains(QStringLiteral("save")));
    QCOMPARE(filteredOutline(tree.model), QString());

    tree.component("S")->setProperties({ { "title", "Save" } });
    QCOMPARE(filteredOutline(tree.model), QString("A .S B .T ..S .S"));

    tree.component("S")->setProperties({});
    QCOMPARE(filteredOutline(tree.model), QString());
}

void InterfaceTest::searchStepsMatchAFreshFilter_data()
{
    // Each step: "name|kinds" sets the outline's filter (kinds among c: constraints, e: cells,
    // l: layers); "retitle:Title" retitles every menu item in place; "refresh:N" changes the
    // tree as refresh round N does and reconciles the model.
    QTest::addColumn<QStringList>("steps");

    // Each letter narrows the filter before it, and the last step clears the filter at once.
    QTest::newRow("type a word, then clear")
        << QStringList { "c|", "ch|", "cha|", "chan|", "chang|", "change|", "changed|", "|" };
    // With "anxq" nothing is left, and the step back to "anx" has to find again what the narrower
    // filter dropped.
    QTest::newRow("type past every match")
        << QStringList { "a|", "an|", "anx|", "anxq|", "anx|", "|" };
    QTest::newRow("delete letters") << QStringList { "h|", "ha|", "han|", "ha|", "h|", "|" };
    QTest::newRow("replace the text") << QStringList { "an|", "ge|", "e|", "ex|", "x|" };
    QTest::newRow("case") << QStringList { "H|", "hA|", "HAN|", "|" };
    // Mixes steps that narrow with steps that widen or do neither: "ed|el" to "edx|el" narrows,
    // while "edx|el" to "ed|l" drops a letter and shows cells again.
    QTest::newRow("kind filters with a name")
        << QStringList { "e|e", "ed|e", "ed|el", "edx|el", "ed|l", "ed|", "|cel", "|" };
    QTest::newRow("kinds, then a name")
        << QStringList { "|c", "|ce", "g|ce", "ge|ce", "ge|cel", "|cel", "|" };
    QTest::newRow("titles change under a narrowed filter") << QStringList { "i|", "it|",
        "retitle:Cx", "ite|", "retitle:Item", "item|", "retitle:Idle", "it|", "|" };
    // No name or title has a "z" at first, so the filter leaves nothing and whole branches can go
    // untested. The new titles then match inside those branches, which must be noticed.
    QTest::newRow("titles start to match in a branch left untested") << QStringList { "z|", "zq|",
        "retitle:Zqa", "zqb|", "zq|", "zqa|", "retitle:Zqab", "zqab|", "zqabc|", "|" };
    QTest::newRow("refreshes between letters")
        << QStringList { "c|", "refresh:1", "ch|", "refresh:2", "cha|", "chan|", "refresh:3",
               "refresh:4", "chang|", "change|", "refresh:5", "changed|", "refresh:6", "|" };
    QTest::newRow("refreshes under kind filters") << QStringList { "|c", "refresh:7", "h|c",
        "ha|ce", "refresh:8", "han|ce", "hang|cel", "refresh:9", "hange|cel", "|" };
}

// Whatever the way the lists get there, narrowing, widening or anew, every list is the one a
// fresh model filtered at once shows, and observers hear of every list that changed.
void InterfaceTest::searchStepsMatchAFreshFilter()
{
    QFETCH(QStringList, steps);

    GeneratedTree tree;
    const std::unique_ptr<PZInterface> model = tree.model(nullptr);
    ObjectRecorder recorder;
    // Guards the test itself: with a small tree the steps would seldom meet branches deep enough
    // to be left untested.
    QVERIFY(allNodes(*model).size() > 300);
    // Every node ever seen stays alive, so that no new node takes the address of an old one.
    QSet<QObject *> observed;
    PZInterfaceTreeNodeList seen;
    platform::addObserver(model.get(), &recorder, QStringLiteral("filteredTreeNodes"),
        platform::KeyValueObservingOptionNew, nullptr);

    PZTreeNodePredicatePtr predicate;
    for (const QString &step : std::as_const(steps)) {
        // The nodes of the tree as it is: a refresh brings new ones.
        QHash<QObject *, PZInterfaceTreeNodeList> before;
        for (PZInterfaceTreeNode *node : allNodes(*model)) {
            // The list as the node has it before the step, kept to tell afterwards which nodes had
            // to be told.
            before.insert(node, node->filteredNodes());
            // Each node is registered once. A second registration would be kept up for the nodes
            // that stay through many steps.
            if (!observed.contains(node)) {
                observed.insert(node);
                seen.append(node->shared_from_this());
                platform::addObserver(node, &recorder, QStringLiteral("filteredNodes"),
                    platform::KeyValueObservingOptionNew, nullptr);
            }
        }
        const PZInterfaceTreeNodeList rootsBefore = model->filteredTreeNodes();
        // Cleared after the observers are added, so only what the step itself causes is counted.
        recorder.notified.clear();

        // "retitle:Cx" gives "Cx" to every menu item. The model is not updated, as it has to
        // follow the titles on its own; the filter in force stays the same.
        if (step.startsWith(QLatin1String("retitle:"))) {
            for (const PZInterfaceComponentPtr &item : std::as_const(tree.menuItems))
                item->setProperties({ { "title", step.section(u':', 1) } });
        } else if (step.startsWith(QLatin1String("refresh:"))) {
            tree.refresh(step.section(u':', 1).toInt());
            model->updateTreeNodes();
        } else {
            // "ed|el" gives the text "ed" with cells and layers hidden, and "|" alone gives no
            // text and no kinds.
            const QString kinds = step.section(u'|', 1);
            predicate = PZTreeNodePredicate::outlineFilter(step.section(u'|', 0, 0),
                kinds.contains(u'c'), kinds.contains(u'e'), kinds.contains(u'l'));
            model->setFilterPredicate(predicate);
        }

        // Built over the same components as they now are, with the filter last set, so it shows
        // what the stepped model should have come to by any way.
        const std::unique_ptr<PZInterface> fresh = tree.model(predicate);
        QCOMPARE(filteredLists(*model), filteredLists(*fresh));
        for (PZInterfaceTreeNode *node : allNodes(*model)) {
            QCOMPARE(node->filterPredicate(), predicate);
            // One direction only: a changed list must be told, but being told without a change is
            // allowed here. Nodes that came with this step have no list before and are passed
            // over.
            if (before.contains(node) && node->filteredNodes() != before.value(node))
                QVERIFY2(recorder.notified.contains(node), qPrintable(step));
        }
        if (model->filteredTreeNodes() != rootsBefore)
            QVERIFY2(recorder.notified.contains(model.get()), qPrintable(step));
    }
}

// Records, for each object, how many changes of a filter it heard and the filters of the last.
class FilterRecorder : public platform::KeyValueObserver
{
public:
    struct Heard
    {
        int count = 0;
        PZTreeNodePredicatePtr old;
        PZTreeNodePredicatePtr fresh;
    };
    QHash<QObject *, Heard> heard;
    void observeValue(const QString &, QObject *object, const QVariantMap &change, void *) override
    {
        // Makes an entry with a count of 0 for an object heard for the first time.
        Heard &entry = heard[object];
        ++entry.count;
        entry.old = change.value(platform::KeyValueChangeOldKey).value<PZTreeNodePredicatePtr>();
        entry.fresh = change.value(platform::KeyValueChangeNewKey).value<PZTreeNodePredicatePtr>();
    }
};

void InterfaceTest::nodeFilterObserversHearEveryChange_data()
{
    QTest::addColumn<bool>("bySignal");

    QTest::newRow("by key") << false;
    QTest::newRow("by signal") << true;
}

// However few nodes a narrower filter visits, a node whose filter is observed, by key or by its
// signal, hears each change of it once, with the filter it had and the one it has, also when
// the observing began after branches had been left untested.
void InterfaceTest::nodeFilterObserversHearEveryChange()
{
    QFETCH(bool, bySignal);

    GeneratedTree tree;
    const std::unique_ptr<PZInterface> model = tree.model(nullptr);
    // Three steps that narrow, so that by the time the observers come some branches have been
    // passed over by the last filters.
    for (const char *text : { "c", "ch", "cha" })
        model->setFilterPredicate(PZTreeNodePredicate::nameContains(QLatin1String(text)));
    FilterRecorder recorder;
    const QList<PZInterfaceTreeNode *> nodes = allNodes(*model);
    for (PZInterfaceTreeNode *node : nodes) {
        if (bySignal) {
            // The signal is used here without the old filter, so only the count and the filter the
            // node now has are noted.
            QObject::connect(
                node, &PZInterfaceTreeNode::filterPredicateChanged, node, [&recorder, node] {
                    FilterRecorder::Heard &entry = recorder.heard[node];
                    ++entry.count;
                    entry.fresh = node->filterPredicate();
                });
        } else {
            platform::addObserver(node, &recorder, QStringLiteral("filterPredicate"),
                platform::KeyValueObservingOptionOld | platform::KeyValueObservingOptionNew,
                nullptr);
        }
    }

    PZTreeNodePredicatePtr previous = model->filterPredicate();
    // The first three each narrow the one before, "an" is wider than "changed", and the empty text
    // ends the filter, so each kind of change is heard.
    for (const char *text : { "chan", "chang", "changed", "an", "" }) {
        recorder.heard.clear();
        const PZTreeNodePredicatePtr predicate
            = PZTreeNodePredicate::outlineFilter(QLatin1String(text), false, false, false);
        model->setFilterPredicate(predicate);
        for (PZInterfaceTreeNode *node : nodes) {
            // A node that heard nothing gives an entry with count 0, which fails the next check
            // and does not pass unseen.
            const FilterRecorder::Heard entry = recorder.heard.value(node);
            QCOMPARE(entry.count, 1);
            QCOMPARE(entry.fresh, predicate);
            if (!bySignal)
                QCOMPARE(entry.old, previous);
        }
        previous = predicate;
    }
}

void InterfaceTest::narrowingTellsWhatItNarrows_data()
{
    QTest::addColumn<PZTreeNodePredicatePtr>("narrower");
    QTest::addColumn<PZTreeNodePredicatePtr>("wider");
    QTest::addColumn<bool>("narrows");

    const auto filter = &PZTreeNodePredicate::outlineFilter;
    // What contains "ch" also contains "c", so the nodes passing the narrower filter are among
    // those passing the wider one. Only then can a model leave the nodes already dropped untested.
    QTest::newRow("a letter more") << filter("ch", 0, 0, 0) << filter("c", 0, 0, 0) << true;
    QTest::newRow("a letter less") << filter("c", 0, 0, 0) << filter("ch", 0, 0, 0) << false;
    // The same filter counts as narrowing too: the relation is "passes no more than", not "passes
    // fewer".
    QTest::newRow("the same text") << filter("ch", 0, 0, 0) << filter("ch", 0, 0, 0) << true;
    // Containing is what matters, not how the text begins: "ach" contains "ch", so letters typed
    // in front narrow as well.
    QTest::newRow("a letter before") << filter("ach", 0, 0, 0) << filter("ch", 0, 0, 0) << true;
    QTest::newRow("other text") << filter("ab", 0, 0, 0) << filter("ch", 0, 0, 0) << false;
    QTest::newRow("ignoring case") << filter("CHA", 0, 0, 0) << filter("ch", 0, 0, 0) << true;
    QTest::newRow("a name added") << filter("c", 1, 0, 0) << filter("", 1, 0, 0) << true;
    QTest::newRow("a kind added") << filter("c", 1, 1, 0) << filter("c", 1, 0, 0) << true;
    // Fewer kinds hidden means more nodes pass, even with the text unchanged, so this must not
    // count as narrowing.
    QTest::newRow("a kind removed") << filter("c", 1, 0, 0) << filter("c", 1, 1, 0) << false;
    QTest::newRow("another kind") << filter("c", 0, 1, 0) << filter("c", 1, 0, 0) << false;
    QTest::newRow("the name dropped") << filter("", 1, 0, 0) << filter("c", 1, 0, 0) << false;
    // A filter made from a function says nothing of which nodes it passes, so no relation to
    // another filter can be known, and the answer is false in both directions.
    const auto own = std::make_shared<const PZTreeNodePredicate>(
        [](const PZInterfaceTreeNode *) { return true; });
    QTest::newRow("a test of its own")
        << filter("ch", 0, 0, 0) << PZTreeNodePredicatePtr(own) << false;
    QTest::newRow("than a test of its own")
        << PZTreeNodePredicatePtr(own) << filter("", 1, 0, 0) << false;
}

void InterfaceTest::narrowingTellsWhatItNarrows()
{
    QFETCH(PZTreeNodePredicatePtr, narrower);
    QFETCH(PZTreeNodePredicatePtr, wider);
    QFETCH(bool, narrows);

    QCOMPARE(narrower->narrows(*wider), narrows);
}

void InterfaceTest::namesMatchIgnoringCase_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    QTest::newRow("ASCII") << "NSPushButton"
                           << "pUSHb" << true;
    QTest::newRow("ASCII, other text") << "NSPushButton"
                                       << "pull" << false;
    QTest::newRow("accented title") << "ÜbersichtView"
                                    << "üBERSICHTv" << true;
    // Case is ignored but accents are not: "é" and "E" are different letters, while "é" and "É" in
    // the next row are the same.
    QTest::newRow("accented text") << "EcranView"
                                   << "écran" << false;
    QTest::newRow("accented both") << "ÉcranView"
                                   << "ÉCRAN" << true;
    QTest::newRow("Greek") << "ΣΟΦΙΑView"
                           << "σοφια" << true;
    // A and Z are the ends of the range that ASCII folding covers, where a limit that is off by
    // one would show.
    QTest::newRow("the alphabet's ends") << "AZView"
                                         << "az" << true;
    // The brackets lie just past Z, and "[" (0x5B) and "{" (0x7B) differ by 0x20 as "A" and "a"
    // do. Folding every character by that bit would wrongly make them match.
    QTest::newRow("letters past Z") << "View[Main]"
                                    << "{main}" << false;
}

void InterfaceTest::namesMatchIgnoringCase()
{
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, passes);

    Tree tree;
    tree.build({ "roots: " + className });
    // The predicate is asked directly about the node, without being set on the model, so only the
    // comparison of text is tested. The name must have no space or colon, which build() would
    // split at.
    QCOMPARE(PZTreeNodePredicate::nameContains(text)->evaluate(tree.node(className).get()), passes);
}

void InterfaceTest::lookupsAnswerTheFirstInPreOrder()
{
    Tree tree;
    // S comes up first under A and then under B. T has a single place and shows that a lookup goes
    // on past the first root.
    tree.build({ "roots: A B", "A: S", "B: S T" });
    const PZInterfaceComponentPtr shared = tree.component("S");
    PZInterfaceTreeNode *first = tree.model.treeNodeWithInstance(shared->instance());
    QVERIFY(first);
    QCOMPARE(first->parentNode()->component(), tree.component("A"));
    QCOMPARE(tree.model.treeNodeWithComponent(shared.get()), first);
    QCOMPARE(tree.model.treeNodeWithInstance(tree.component("T")->instance())->component(),
        tree.component("T"));
    // The tree has four components, numbered 1 to 4, so no node has this instance.
    QCOMPARE(tree.model.treeNodeWithInstance(999), nullptr);
}

namespace {

// Matches the model's nodes for as many steps (0: to the end); whether every node is matched.
bool continueSteps(PZInterface &model, qsizetype steps)
{
    // No time limit, only a number of steps, so how far a call gets does not depend on the speed
    // of the machine.
    platform::TimedPass pass = platform::TimedPass::unbounded(steps);
    return model.continueUpdatingTreeNodes(pass);
}

// What observers of a model's lists and of its nodes' lists hear, in order: the key, the
// component of the node (none: the model) and the components of the list it now has.
class ListRecorder : public platform::KeyValueObserver
{
public:
    QStringList heard;
    // Holds the nodes, since an update may take some out of the tree while this recorder is still
    // registered on them.
    QList<PZInterfaceTreeNodePtr> observed;

    void observeTree(PZInterface &model)
    {
        for (const QString &key :
            { QStringLiteral("treeNodes"), QStringLiteral("filteredTreeNodes") })
            platform::addObserver(&model, this, key, {}, nullptr);
        // Covers the nodes of the tree as it is now. Nodes that a later update brings are not
        // observed until a new recorder is set on the tree.
        for (PZInterfaceTreeNode *node : allNodes(model)) {
            observed.append(node->shared_from_this());
            for (const QString &key :
                { QStringLiteral("childNodes"), QStringLiteral("filteredNodes") })
                platform::addObserver(node, this, key, {}, nullptr);
        }
    }

    void stopObserving(PZInterface &model)
    {
        for (const QString &key :
            { QStringLiteral("treeNodes"), QStringLiteral("filteredTreeNodes") })
            platform::removeObserver(&model, this, key, nullptr);
        // Goes by the nodes that were registered and not by the tree, which may have changed in
        // between.
        for (const PZInterfaceTreeNodePtr &node : std::as_const(observed)) {
            for (const QString &key :
                { QStringLiteral("childNodes"), QStringLiteral("filteredNodes") })
                platform::removeObserver(node.get(), this, key, nullptr);
        }
    }

    void observeValue(const QString &keyPath, QObject *object, const QVariantMap &, void *) override
    {
        const auto instances = [](const PZInterfaceTreeNodeList &nodes) {
            QStringList list;
            for (const PZInterfaceTreeNodePtr &node : nodes)
                list.append(QString::number(node->component()->instance()));
            return list.join(u' ');
        };
        // The object is either a node or the model, so one of the two casts gives null and the
        // other tells which list to read.
        const auto *node = qobject_cast<PZInterfaceTreeNode *>(object);
        const auto *model = qobject_cast<PZInterface *>(object);
        QString list;
        if (node)
            list = instances(keyPath == QLatin1String("childNodes") ? node->childNodes()
                                                                    : node->filteredNodes());
        else if (model)
            list = instances(keyPath == QLatin1String("treeNodes") ? model->treeNodes()
                                                                   : model->filteredTreeNodes());
        // Reads like "childNodes 7: 8 9" for a node. The model has 0 in place of an instance,
        // which no generated component has, as theirs begin at 1.
        heard.append(QStringLiteral("%1 %2: %3")
                         .arg(keyPath)
                         .arg(node ? node->component()->instance() : 0)
                         .arg(list));
    }
};

} // namespace

void InterfaceTest::updateInStepsEndsAsOneUpdate_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("searchMidway");

    QTest::newRow("no filter") << QString() << QString();
    QTest::newRow("under a search") << QStringLiteral("ch") << QString();
    QTest::newRow("search typed midway") << QString() << QStringLiteral("chan");
    QTest::newRow("search narrowed midway") << QStringLiteral("ch") << QStringLiteral("chan");
}

// Two models over the same components, one updated in one go, the other one step at a time
// with the event loop going on between steps: until it finishes the stepped model shows the
// tree before, every node and list, and nobody hears of a change but the search's; it ends with
// the same nodes and lists, its observers having heard the same changes in the same order. A
// search typed between steps ends as it would after.
void InterfaceTest::updateInStepsEndsAsOneUpdate()
{
    QFETCH(QString, search);
    QFETCH(QString, searchMidway);

    // With a text all three kinds are hidden as well; without one there is no filter at all.
    const auto filter = [](const QString &text) {
        return text.isEmpty() ? nullptr
                              : PZTreeNodePredicate::outlineFilter(text, true, true, true);
    };
    GeneratedTree tree;
    const std::unique_ptr<PZInterface> whole = tree.model(filter(search));
    const std::unique_ptr<PZInterface> stepped = tree.model(filter(search));
    // Each round starts from what the one before left, so nodes made by a stepped update are
    // themselves matched and updated in the next.
    for (int round = 1; round <= 3; ++round) {
        // New recorders for each round, as each refresh can bring nodes that the recorders of the
        // last round do not observe.
        ListRecorder wholeRecorder;
        ListRecorder steppedRecorder;
        wholeRecorder.observeTree(*whole);
        steppedRecorder.observeTree(*stepped);
        const QString outlineBefore = fullOutline(*stepped);
        // Both models share these components, so one refresh is a change for both of them.
        tree.refresh(round);

        whole->updateTreeNodes();
        stepped->beginUpdatingTreeNodes();
        int steps = 0;
        // Ends when nothing is left to match. The steps only prepare the result; the tree that is
        // shown changes in finishUpdatingTreeNodes().
        while (!continueSteps(*stepped, 1)) {
            ++steps;
            QVERIFY(stepped->isUpdating());
            QCOMPARE(fullOutline(*stepped), outlineBefore);
            // Up to the 20th step nothing may be heard in any row. After that the rows with a
            // search midway are left out, since setting the filter changes the lists of the tree
            // still shown.
            if (searchMidway.isEmpty() || steps < 20)
                QCOMPARE(steppedRecorder.heard, QStringList());
            if (steps == 20 && !searchMidway.isEmpty())
                stepped->setFilterPredicate(filter(searchMidway));
            // Lets posted events and timers run between steps, as they would in an application,
            // where they could disturb an update under way.
            QCoreApplication::processEvents();
        }
        // Makes sure the loop got past step 20, so that the search midway was in fact set while
        // the update was going on.
        QVERIFY2(steps > 20, qPrintable(QString::number(steps)));
        QCOMPARE(fullOutline(*stepped), outlineBefore);
        QVERIFY(stepped->isUpdatingTreeNodes());
        stepped->finishUpdatingTreeNodes();
        QVERIFY(!stepped->isUpdatingTreeNodes());
        QVERIFY(!stepped->isUpdating());
        if (!searchMidway.isEmpty()) {
            // This model gets the search after its update and the stepped one got it in the
            // middle. What they heard therefore differs, and only the trees and lists are
            // compared.
            whole->setFilterPredicate(filter(searchMidway));
            // The later rounds run with the search in force from the start and none midway, so in
            // them the changes heard are compared as well.
            search = searchMidway;
            searchMidway.clear();
        } else {
            QCOMPARE(steppedRecorder.heard, wholeRecorder.heard);
        }
        QVERIFY(!wholeRecorder.heard.isEmpty());
        QCOMPARE(fullOutline(*stepped), fullOutline(*whole));
        QCOMPARE(filteredLists(*stepped), filteredLists(*whole));
        QCOMPARE(filteredLists(*stepped), filteredLists(*tree.model(filter(search))));
        // The recorders end with the round while the models live on, so they have to be taken off
        // first.
        wholeRecorder.stopObserving(*whole);
        steppedRecorder.stopObserving(*stepped);
    }
}

void InterfaceTest::cancelledUpdateKeepsTheTreeBefore_data()
{
    QTest::addColumn<bool>("matchedAll");

    QTest::newRow("half-way") << false;
    QTest::newRow("every node matched") << true;
}

// An update cancelled half-way, or once every node is matched, leaves every node and list as
// it was, lets go of the nodes it made (in passes), and the model leaves its update; the next
// update in one go ends as usual.
void InterfaceTest::cancelledUpdateKeepsTheTreeBefore()
{
    QFETCH(bool, matchedAll);

    GeneratedTree tree;
    const std::unique_ptr<PZInterface> model = tree.model(nullptr);
    ListRecorder recorder;
    recorder.observeTree(*model);
    const QString outlineBefore = fullOutline(*model);
    tree.refresh(1);

    model->beginUpdatingTreeNodes();
    // No call may report the end, so the update is still under way after 200 steps when it is
    // cancelled.
    for (int step = 0; step < 200; ++step)
        QVERIFY(!continueSteps(*model, 1));
    // Goes on to the end without finishing, which leaves a complete result that has been matched
    // but is not shown.
    if (matchedAll)
        QVERIFY(continueSteps(*model, 0));
    model->cancelUpdatingTreeNodes();
    QVERIFY(!model->isUpdatingTreeNodes());
    QVERIFY(!model->isUpdating());
    QVERIFY(recorder.heard.isEmpty());
    QCOMPARE(fullOutline(*model), outlineBefore);
    // The nodes made for the cancelled update go by the same delayed release as nodes that leave a
    // tree, so the event loop has to turn before they are gone.
    QTRY_VERIFY(!PZReleasePending());

    // Works from the tree the cancelled update left as it was, and has to take up the whole
    // refresh as if that update had never begun.
    model->updateTreeNodes();
    QCOMPARE(filteredLists(*model), filteredLists(*tree.model(nullptr)));
    recorder.stopObserving(*model);
}

// The clock of a pass, counting its readings; it stands still.
qsizetype clockReadings = 0;
qint64 countingClock()
{
    // Counted in a global because the pass is given the clock as a plain function, which has no
    // state of its own.
    ++clockReadings;
    // Time never moves on, so the limit of one second is never reached and the pass can end only
    // by its number of steps.
    return 0;
}

// A step of matching costs less than a reading of the clock: the pass reads it once per many
// steps while it matches, and at every item again once the matching hands the pass back (the
// tree reader's passes read components with it too).
void InterfaceTest::matchingReadsTheClockOncePerFewSteps()
{
    GeneratedTree tree;
    const std::unique_ptr<PZInterface> model = tree.model(nullptr);
    tree.refresh(1);
    model->beginUpdatingTreeNodes();
    // Set to 0 just before the pass is made, so that only the readings of this pass count.
    clockReadings = 0;
    constexpr qsizetype steps = 64;
    platform::TimedPass pass(std::chrono::seconds(1), steps, &countingClock);
    // False because 64 steps are too few to match the tree, so the pass ran out of steps and the
    // count below is for all 64.
    QVERIFY(!model->continueUpdatingTreeNodes(pass));
    // At most 1 + 64 / 16 = 5 readings for 64 steps; a reading at each step would give 64 or more.
    QVERIFY2(clockReadings <= 1 + steps / 16, qPrintable(QString::number(clockReadings)));
    // While it matches, the model may read the clock less often, but it has to set the pass back
    // to a reading at every item before it returns.
    QCOMPARE(pass.clockStride(), 1);
    // The update is still open here, so it is ended, and the nodes it made are waited for so that
    // they do not go during another test.
    model->cancelUpdatingTreeNodes();
    QTRY_VERIFY(!PZReleasePending());
}

} // namespace

// Sets up the application object whose event loop the waiting checks need. The moc file has to be
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(InterfaceTest)
#include "tst_interface.moc"
