/*
 * Checks how an observation of a key path splits into a tree: one observation for the first key,
 * and below it one child for each object found there, which observes the rest of the path. The
 * fixture builds a root with three items and files each delivery with the observation that
 * received it, so a test can tell which level heard a change. Tests change one hop, look at who
 * heard it, and then look at whether the children were rebuilt. Each test ends by cancelling its
 * observation, while the observed objects still exist.
 */
#include "kvo_testmodel.h"

#include "objectmodel/arraycontroller.h"
#include "observation/keypathobservation.h"
#include "observation/keyvaluechangeaccessors.h"
#include "observation/observations.h"
#include "platform/value.h"

#include <QTest>

using namespace platform;

namespace {

// One delivery. The receiver is kept as a bare pointer and serves only for comparison, so it does
// not keep an observation alive.
struct Heard
{
    PZKeyPathObservation *observation;
    QVariantMap change;
};

// A model whose items are three nodes, each with a value.
struct Fixture
{
    Fixture()
    {
        // The values are 0, 1 and 2, so the later values such as 5, 7, 10 and 20 are real changes
        // for the items that get them.
        for (int i = 0; i < 3; ++i) {
            auto *item = new KvoTestNode(&root);
            item->setValue(i);
            items.append(item);
        }
        root.setItems(asList(items));
    }
    static QVariantList asList(const QList<KvoTestNode *> &nodes)
    {
        QVariantList list;
        for (KvoTestNode *node : nodes)
            list.append(fromObject(node));
        return list;
    }
    // The callback holds this fixture's address, so the fixture must stay in place and outlive the
    // observation. With options 0, a change still arrives as a prior and an after delivery.
    std::shared_ptr<PZKeyPathObservation> observe(const QString &keyPath, quint64 options = 0)
    {
        return PZKeyPathObservation::observationWithObject(&root, keyPath, options,
            [this](PZKeyPathObservation *observation, const QVariantMap &change) {
                heard.append({ observation, change });
            });
    }
    // True only if exactly two deliveries are on file, both for this observation: first the one
    // flagged as prior, then one with neither that flag nor a new value. Because the count is
    // exact, a test must clear the list before it checks a second change.
    bool priorThenAfter(PZKeyPathObservation *observation) const
    {
        return heard.size() == 2 && heard[0].observation == observation
            && heard[1].observation == observation
            && heard[0].change.value(KeyValueChangeNotificationIsPriorKey).toBool()
            && !heard[1].change.contains(KeyValueChangeNotificationIsPriorKey)
            && !heard[1].change.contains(KeyValueChangeNewKey);
    }

    KvoTestNode root;
    QList<KvoTestNode *> items;
    QList<Heard> heard;
};

class KeyPathObservationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleComponent();
    void childrenFollowTheArray();
    void noChildrenForNilOrNull_data();
    void noChildrenForNilOrNull();
    void settingOnly();
    void cancelReachesEveryDescendant();
    void operatorsFollowTheElements_data();
    void operatorsFollowTheElements();
    void selectionOperatorHearsSelectedElements();
};

void KeyPathObservationTest::singleComponent()
{
    Fixture fixture;
    auto observation = fixture.observe(QStringLiteral("value"));
    QCOMPARE(observation->key(), QStringLiteral("value"));
    // A path of one key leaves nothing for children to observe, so the observation itself is the
    // whole tree.
    QVERIFY(observation->restOfKeyPath().isEmpty());
    QVERIFY(observation->observations().isEmpty());
    fixture.root.setValue(5);
    QVERIFY(fixture.priorThenAfter(observation.get()));
    observation->cancel();
}

void KeyPathObservationTest::childrenFollowTheArray()
{
    Fixture fixture;
    auto observation = fixture.observe(QStringLiteral("items.value"));
    QCOMPARE(observation->observations().size(), 3);

    fixture.items[1]->setValue(10);
    // Children keep the order of the array: the item at index 1 is heard by the child at index 1,
    // not by the parent.
    QVERIFY(fixture.priorThenAfter(observation->observations()[1].get()));

    fixture.heard.clear();
    auto *added = new KvoTestNode(&fixture.root);
    // The array goes from three elements to two, one kept and one new. This time the parent hears
    // the change, and its children are replaced to match.
    fixture.root.setItems(Fixture::asList({ fixture.items[0], added }));
    QVERIFY(fixture.priorThenAfter(observation.get()));
    QCOMPARE(observation->observations().size(), 2);
    QCOMPARE(observation->observations()[1]->object(), added);

    // The dropped elements are no longer observed.
    fixture.heard.clear();
    // The dropped node still exists and still changes, so silence here shows that its child
    // observation ended.
    fixture.items[2]->setValue(20);
    QVERIFY(fixture.heard.isEmpty());
    observation->cancel();
}

void KeyPathObservationTest::noChildrenForNilOrNull_data()
{
    QTest::addColumn<QVariant>("empty");
    QTest::newRow("nil") << QVariant();
    QTest::newRow("null object") << nullObject();
}

void KeyPathObservationTest::noChildrenForNilOrNull()
{
    QFETCH(QVariant, empty);
    Fixture fixture;
    // Set before the observation is made, so that the children are first worked out from the empty
    // value.
    fixture.root.setValue(empty);
    auto observation = fixture.observe(QStringLiteral("value.value"));
    QVERIFY(observation->observations().isEmpty());

    // A single object value gets one child after the delivery.
    fixture.root.setValue(fromObject(fixture.items[0]));
    QCOMPARE(observation->observations().size(), 1);
    // Setting the root's value was itself heard, and those deliveries would spoil the exact count
    // below.
    fixture.heard.clear();
    fixture.items[0]->setValue(7);
    QVERIFY(fixture.priorThenAfter(observation->observations()[0].get()));
    observation->cancel();
}

void KeyPathObservationTest::settingOnly()
{
    Fixture fixture;
    auto observation = fixture.observe(QStringLiteral("items.value"), PZSettingOnlyObservingOption);
    // A copy of the list, to compare with the children after each step.
    const auto before = observation->observations();
    // An insertion is not a setting of the property, so under this option it is neither delivered
    // nor followed: the array now has four elements, the observation still its three children.
    fixture.root.insertItem(0, fromObject(new KvoTestNode(&fixture.root)));
    QVERIFY(fixture.heard.isEmpty());
    QCOMPARE(observation->observations(), before);

    // Setting the array is heard, as a prior and an after delivery. The elements are the original
    // three, yet the list of children differs from the earlier one, so the children are made anew
    // and not matched to old elements.
    fixture.root.setItems(Fixture::asList(fixture.items));
    QCOMPARE(fixture.heard.size(), 2);
    QCOMPARE(observation->observations().size(), 3);
    QVERIFY(observation->observations() != before);
    observation->cancel();
}

void KeyPathObservationTest::cancelReachesEveryDescendant()
{
    Fixture fixture;
    auto *grandChild = new KvoTestNode(&fixture.root);
    fixture.items[0]->setChild(grandChild);
    auto observation = fixture.observe(QStringLiteral("items.child.value"));
    // Held here because cancelling empties the parent's list, and the descendants must still be
    // there to be asked whether they are cancelled.
    const auto child = observation->observations().first();
    QCOMPARE(child->observations().size(), 1);
    const auto grandChildObservation = child->observations().first();

    observation->cancel();
    QVERIFY(child->isCancelled());
    QVERIFY(grandChildObservation->isCancelled());
    QVERIFY(observation->observations().isEmpty());
    // The three changes touch each hop of the path in turn, from the last key back to the first.
    grandChild->setValue(1);
    fixture.items[0]->setChild(nullptr);
    fixture.root.setItems({});
    QVERIFY(fixture.heard.isEmpty());
}

void KeyPathObservationTest::operatorsFollowTheElements_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("childKeyPath");
    // Who hears a change of the second element's value: -1 nobody, otherwise the child's index.
    QTest::addColumn<int>("elementHeardBy");

    // The count depends on the array alone. With no children, the expected child key path is not
    // compared with anything.
    QTest::newRow("count needs no element") << "items.@count" << 0 << "" << -1;
    // The operator is dropped from what the children observe: each has the key path "value", just
    // as in the plain row below.
    QTest::newRow("distinct union observes each element")
        << "items.@distinctUnionOfObjects.value" << 3 << "value" << 1;
    QTest::newRow("plain to-many hop") << "items.value" << 3 << "value" << 1;
}

void KeyPathObservationTest::operatorsFollowTheElements()
{
    QFETCH(QString, keyPath);
    QFETCH(int, children);
    QFETCH(QString, childKeyPath);
    QFETCH(int, elementHeardBy);
    Fixture fixture;
    auto observation = fixture.observe(keyPath);
    QCOMPARE(observation->observations().size(), children);
    for (const auto &child : observation->observations())
        QCOMPARE(child->keyPath(), childKeyPath);

    fixture.items[1]->setValue(10);
    if (elementHeardBy < 0)
        QVERIFY(fixture.heard.isEmpty());
    else
        QVERIFY(fixture.priorThenAfter(observation->observations()[elementHeardBy].get()));

    // Inserting into the array is a change of the first hop; the children follow it.
    fixture.heard.clear();
    fixture.root.insertItem(0, fromObject(new KvoTestNode(&fixture.root)));
    QCOMPARE(fixture.heard.size(), 2);
    QCOMPARE(fixture.heard[1].observation, observation.get());
    QCOMPARE(PZKeyValueChangeKind(fixture.heard[1].change), quint64(KeyValueChangeKind::Insertion));
    // The inserted element gets a child of its own, so 3 becomes 4, while the count operator stays
    // at 0.
    QCOMPARE(observation->observations().size(), children ? children + 1 : 0);
    observation->cancel();
}

// An operator on an object standing for a collection is one hop, followed by key-value observing
// into the selected elements.
void KeyPathObservationTest::selectionOperatorHearsSelectedElements()
{
    Fixture fixture;
    ArrayController controller;
    controller.setContent(Fixture::asList(fixture.items));
    // Only the item at index 1 is selected.
    controller.setSelectionIndexes(IndexSet(1));
    QList<Heard> heard;
    auto observation = PZKeyPathObservation::observationWithObject(&controller,
        QStringLiteral("selection.@distinctUnionOfObjects.value"), 0,
        [&heard](PZKeyPathObservation *receiver, const QVariantMap &change) {
            heard.append({ receiver, change });
        });
    QCOMPARE(observation->observations().size(), 1);
    // The selection object is treated as a single object, so there is one child for it and no
    // grandchildren. That child alone hears the selected elements.
    const auto proxyObservation = observation->observations().first();
    QCOMPARE(proxyObservation->object(), controller.selection());
    QVERIFY(proxyObservation->observations().isEmpty());

    // This item is outside the selection, so its change must not be heard.
    fixture.items[0]->setValue(5);
    QVERIFY(heard.isEmpty());
    fixture.items[1]->setValue(5);
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard[1].observation, proxyObservation.get());

    heard.clear();
    controller.setSelectionIndexes(IndexSet(0));
    // Only the fact of a delivery is checked, not how many a change of selection causes. What
    // matters follows: the item at index 0, silent before, is now heard.
    QVERIFY(!heard.isEmpty());
    heard.clear();
    fixture.items[0]->setValue(6);
    QCOMPARE(heard.size(), 2);
    observation->cancel();
}

} // namespace

// No widgets are used, so an application object without a GUI is enough. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(KeyPathObservationTest)
#include "tst_keypathobservation.moc"
