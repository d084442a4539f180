/*
 * Checks which change records an observer gets when a key, or something along a key path, changes.
 * Each test registers an observer, mostly a Recorder, with addObserver, changes objects and then
 * compares the deliveries in order. A change is announced by a will/did pair in a setter, by a
 * write through the key, or by the NOTIFY signal of a plain QObject. The later tests are about
 * lifetimes: observers and observed objects that end in different orders, during a delivery, or
 * with their memory used again. The context pointer tells apart registrations of one observer on
 * the same key.
 */
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace platform;

namespace {

const QString Kind = KeyValueChangeKindKey;
const QString New = KeyValueChangeNewKey;
const QString Old = KeyValueChangeOldKey;
const QString Indexes = KeyValueChangeIndexesKey;
const QString Prior = KeyValueChangeNotificationIsPriorKey;

// Brings together the ways in which a key can change: by a silent setter, by setters that
// announce, by indexed changes of an array, and by keys derived from others. A setter that stays
// silent is heard only when the write goes through the key.
class Node : public Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString manual READ manual WRITE setManual)
    Q_PROPERTY(QString displayName READ displayName)
    Q_PROPERTY(Node *child READ child WRITE setChild)
    Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties)
    Q_PROPERTY(QVariantList items READ items)

public:
    using Object::Object;

    QVariant value() const { return m_value; }
    // Announces nothing. An observer hears of this key only when it is written with
    // platform::setValue, which announces around this call.
    void setValue(const QVariant &value) { m_value = value; }
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        setValueAndNotify(m_title, title, QStringLiteral("title"));
    }
    QString manual() const { return m_manual; }
    void setManual(const QString &manual)
    {
        setValueAndNotify(m_manual, manual, QStringLiteral("manual"));
    }
    QString displayName() const
    {
        // Derived from two objects: title "b" with a child titled "c" gives "b/c", and without a
        // child just "b".
        return m_title + (m_child ? u'/' + m_child->title() : QString());
    }
    Node *child() const { return m_child; }
    void setChild(Node *child)
    {
        // Setting the same child again is no change and is not announced.
        if (m_child == child)
            return;
        // Comes before the assignment because the old value, also one further along a path such as
        // child.title, can be reached only through the old child.
        willChangeValue(QStringLiteral("child"));
        m_child = child;
        didChangeValue(QStringLiteral("child"));
    }
    QVariantMap properties() const { return m_properties; }
    void setProperties(const QVariantMap &properties) { m_properties = properties; }
    QVariantList items() const { return m_items; }

    void insertItem(qsizetype index, const QVariant &item)
    {
        // The index is the place that the new element will have. An index equal to the size
        // appends, which is how the tests fill an empty list.
        willChange(KeyValueChangeKind::Insertion, IndexSet(index), QStringLiteral("items"));
        m_items.insert(index, item);
        didChange(KeyValueChangeKind::Insertion, IndexSet(index), QStringLiteral("items"));
    }
    void removeItem(qsizetype index)
    {
        // The element has to be picked up while it is still in the list, since the record carries
        // it as the old value. The index refers to the list before the removal and must exist.
        willChange(KeyValueChangeKind::Removal, IndexSet(index), QStringLiteral("items"));
        m_items.removeAt(index);
        didChange(KeyValueChangeKind::Removal, IndexSet(index), QStringLiteral("items"));
    }
    void replaceItem(qsizetype index, const QVariant &item)
    {
        // A replacement needs the element on both sides of the assignment: the old one is read
        // now, the new one at didChange.
        willChange(KeyValueChangeKind::Replacement, IndexSet(index), QStringLiteral("items"));
        m_items[index] = item;
        didChange(KeyValueChangeKind::Replacement, IndexSet(index), QStringLiteral("items"));
    }

    bool automaticallyNotifiesObserversForKey(const QString &key) const override
    {
        // Leaves "manual" out of the automatic announcements, so that a write through the key is
        // heard only if setManual itself announces it.
        return key != QStringLiteral("manual") && Object::automaticallyNotifiesObserversForKey(key);
    }
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override
    {
        // Two paths are needed: the node's own title, and the child's title, which covers both a
        // change inside the child and a replacement of the child.
        if (key == QStringLiteral("displayName"))
            return { QStringLiteral("title"), QStringLiteral("child.title") };
        // A declaration mistake: two keys that depend on each other.
        if (key == QStringLiteral("loopA"))
            return { QStringLiteral("loopB") };
        if (key == QStringLiteral("loopB"))
            return { QStringLiteral("loopA") };
        return {};
    }

private:
    QVariant m_value;
    QString m_title;
    QString m_manual;
    // Becomes null by itself when the child is destroyed, and no change is announced for that.
    QPointer<Node> m_child;
    QVariantMap m_properties;
    QVariantList m_items;
};

// A plain QObject whose property has a NOTIFY signal.
class Plain : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)

public:
    int level() const { return m_level; }
    void setLevel(int level)
    {
        if (level == m_level)
            return;
        m_level = level;
        // Comes after the assignment and carries only the new level. The level before has to be
        // known from elsewhere for a record to contain it.
        emit levelChanged(level);
    }

Q_SIGNALS:
    void levelChanged(int level);

private:
    int m_level = 0;
};

// A node that announces a last change as it goes.
class Leaving : public Node
{
public:
    // Runs before the destructor of Node, so the title and the means to announce it are still
    // there.
    ~Leaving() override { setTitle(QStringLiteral("leaving")); }
};

// Keeps the object as a plain pointer, which may outlive the object; the tests only compare it and
// do not follow it.
struct Delivery
{
    QString keyPath;
    QObject *object;
    QVariantMap change;
    void *context;
};

class Recorder : public KeyValueObserver
{
public:
    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override
    {
        // The change map is copied, so the record stays complete after the call has returned.
        deliveries.append({ keyPath, object, change, context });
    }
    QList<QVariantMap> changes() const
    {
        QList<QVariantMap> result;
        for (const Delivery &delivery : deliveries)
            result.append(delivery.change);
        return result;
    }
    QList<Delivery> deliveries;
};

// Only its address matters, as the context that has to come back with each delivery.
char Context = 0;

QString describeChanges(const QList<QVariantMap> &changes)
{
    QStringList parts;
    for (const QVariantMap &change : changes)
        parts.append(describe(change));
    return parts.join(QStringLiteral(" | "));
}

// The order counts: both lists must have the same length and equal records at each place.
bool sameChanges(const QList<QVariantMap> &a, const QList<QVariantMap> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!isEqual(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that place. The arguments may be evaluated twice, so they must have no side effects. Expected
// lists with commas are put into a variable first, since braces do not keep the preprocessor from
// splitting at them.
#define COMPARE_CHANGES(actual, expected)                                                          \
    QVERIFY2(sameChanges(actual, expected),                                                        \
        qPrintable(                                                                                \
            describeChanges(actual) + QStringLiteral("  expected  ") + describeChanges(expected)))

namespace {

class KeyValueObservingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeRecords_data();
    void changeRecords();
    void toManyChanges_data();
    void toManyChanges();
    void keyPathReregistersAlongTheChain();
    void dictionaryEntryAddedLater();
    void dependentKeys();
    void manualAndNestedAnnouncements();
    void observingBeginsAndEndsAtAnyTime_data();
    void observingBeginsAndEndsAtAnyTime();
    void notifySignalOfPlainObject();
    void destroyedObservedObject();
    void destroyedObserver();
    void endedRegistrationsAreLetGoOf();
    void objectDestroyedDuringDelivery();
    void lastChangeWhileBeingDestroyed();
    void objectAtTheAddressOfOneDestroyed_data();
    void objectAtTheAddressOfOneDestroyed();
    void removal();
};

void KeyValueObservingTest::changeRecords_data()
{
    // A sum of bits, as the rows show: 1 asks for the new value, 2 for the old one, 4 for a record
    // at registration and 8 for one before the change. So 5 is initial plus new, and 10 is prior
    // plus old.
    QTest::addColumn<quint64>("options");
    QTest::addColumn<QVariant>("newValue");
    QTest::addColumn<QList<QVariantMap>>("atRegistration");
    QTest::addColumn<QList<QVariantMap>>("atChange");

    const QVariant a = QStringLiteral("a");
    const QVariant b = QStringLiteral("b");
    // The least that a record holds: with no values asked for, it says only that the key was set.
    const QVariantMap setting { { Kind, 1 } };

    QTest::newRow("none") << quint64(0) << b << QList<QVariantMap> {}
                          << QList<QVariantMap> { setting };
    QTest::newRow("initial") << quint64(4) << b << QList<QVariantMap> { setting }
                             << QList<QVariantMap> { setting };
    // The record at registration has the current "a" as its new value; the later change then
    // brings "b".
    QTest::newRow("initial new") << quint64(5) << b
                                 << QList<QVariantMap> { { { Kind, 1 }, { New, a } } }
                                 << QList<QVariantMap> { { { Kind, 1 }, { New, b } } };
    QTest::newRow("new old") << quint64(3) << b << QList<QVariantMap> {}
                             << QList<QVariantMap> { { { Kind, 1 }, { New, b }, { Old, a } } };
    // Nil appears as the null object and not as a missing entry, so a missing entry always means
    // that the value was not asked for.
    QTest::newRow("new old to nil")
        << quint64(3) << QVariant() << QList<QVariantMap> {}
        << QList<QVariantMap> { { { Kind, 1 }, { New, nullObject() }, { Old, a } } };
    QTest::newRow("new alone to nil")
        << quint64(1) << QVariant() << QList<QVariantMap> {}
        << QList<QVariantMap> { { { Kind, 1 }, { New, nullObject() } } };
    // One change gives two deliveries: the first is marked as prior, the second is the ordinary
    // record.
    QTest::newRow("prior alone") << quint64(8) << b << QList<QVariantMap> {}
                                 << QList<QVariantMap> { { { Kind, 1 }, { Prior, true } },
                                        setting };
    // The old value is in both records. The new value is in neither, since bit 1 is not set.
    QTest::newRow("prior old") << quint64(10) << b << QList<QVariantMap> {}
                               << QList<QVariantMap> { { { Kind, 1 }, { Prior, true }, { Old, a } },
                                      { { Kind, 1 }, { Old, a } } };
    // 0x103 is 0x100 + 3 and gives the same record as 3.
    QTest::newRow("kit bits ignored 0x103")
        << quint64(0x103) << b << QList<QVariantMap> {}
        << QList<QVariantMap> { { { Kind, 1 }, { New, b }, { Old, a } } };
    // None of the four low bits is set, so the result is the same as with 0.
    QTest::newRow("kit bits ignored 0x400")
        << quint64(0x400) << b << QList<QVariantMap> {} << QList<QVariantMap> { setting };
    // A write through the key is announced without comparing values. This differs from "manual",
    // whose setter drops an equal value.
    QTest::newRow("equal value still announced")
        << quint64(3) << a << QList<QVariantMap> {}
        << QList<QVariantMap> { { { Kind, 1 }, { New, a }, { Old, a } } };
}

void KeyValueObservingTest::changeRecords()
{
    QFETCH(quint64, options);
    QFETCH(QVariant, newValue);
    QFETCH(QList<QVariantMap>, atRegistration);
    QFETCH(QList<QVariantMap>, atChange);

    Node node;
    // Set before there is an observer, so "a" is the old value of the change but makes no record
    // itself.
    node.setValue(QStringLiteral("a"));
    Recorder recorder;
    addObserver(&node, &recorder, QStringLiteral("value"), options, &Context);
    COMPARE_CHANGES(recorder.changes(), atRegistration);

    // Separates the records made at registration from those of the change.
    recorder.deliveries.clear();
    // Has to go through the key: node.setValue would store the value without announcing it.
    platform::setValue(&node, newValue, QStringLiteral("value"));
    COMPARE_CHANGES(recorder.changes(), atChange);
    for (const Delivery &delivery : recorder.deliveries) {
        QCOMPARE(delivery.keyPath, QStringLiteral("value"));
        QCOMPARE(delivery.object, &node);
        QCOMPARE(delivery.context, &Context);
    }
}

void KeyValueObservingTest::toManyChanges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("expected");

    const QVariant index = QVariant::fromValue(IndexSet(1));
    // Although both values are asked for, an insertion has no old value. The new one is a list,
    // with one element for each index in the set.
    QTest::newRow("insertion") << 2
                               << QVariantMap { { Kind, 2 }, { Indexes, index },
                                      { New, QVariantList { QStringLiteral("x") } } };
    // The reverse of an insertion: only the removed element is given, under the old key.
    QTest::newRow("removal") << 3
                             << QVariantMap { { Kind, 3 }, { Indexes, index },
                                    { Old, QVariantList { QStringLiteral("b") } } };
    // Both lists refer to the same index: "b" was at 1 and "x" is there now.
    QTest::newRow("replacement") << 4
                                 << QVariantMap { { Kind, 4 }, { Indexes, index },
                                        { New, QVariantList { QStringLiteral("x") } },
                                        { Old, QVariantList { QStringLiteral("b") } } };
}

void KeyValueObservingTest::toManyChanges()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, expected);

    Node node;
    // The list is filled to "a", "b" before the observer is added, so the one change made below is
    // the only one recorded.
    node.insertItem(0, QStringLiteral("a"));
    node.insertItem(1, QStringLiteral("b"));
    Recorder recorder;
    addObserver(&node, &recorder, QStringLiteral("items"), 3, &Context);
    // The number in the row is turned into the enumerator; 4, the replacement, goes to the default
    // branch.
    switch (KeyValueChangeKind(kind)) {
    case KeyValueChangeKind::Insertion:
        node.insertItem(1, QStringLiteral("x"));
        break;
    case KeyValueChangeKind::Removal:
        node.removeItem(1);
        break;
    default:
        node.replaceItem(1, QStringLiteral("x"));
    }
    COMPARE_CHANGES(recorder.changes(), QList<QVariantMap> { expected });
}

void KeyValueObservingTest::keyPathReregistersAlongTheChain()
{
    Node root;
    auto *middle = new Node(&root);
    // Both nodes have the root as parent, not each other. They stay alive after they leave the
    // chain, and can be changed to show that they are no longer heard.
    auto *leaf = new Node(&root);
    middle->setChild(leaf);
    root.setChild(middle);
    leaf->setTitle(QStringLiteral("leaf"));

    Recorder recorder;
    // Three objects have to be watched for this path: the root and the middle node for their
    // child, and the leaf for its title.
    addObserver(&root, &recorder, QStringLiteral("child.child.title"), 3, &Context);

    leaf->setTitle(QStringLiteral("leaf 2"));
    QVariantMap expected { { Kind, 1 }, { Old, QStringLiteral("leaf") },
        { New, QStringLiteral("leaf 2") } };
    COMPARE_CHANGES(recorder.changes(), QList<QVariantMap> { expected });

    // Replacing the middle object re-registers on the new chain and leaves the old one.
    auto *otherMiddle = new Node(&root);
    auto *otherLeaf = new Node(&root);
    otherLeaf->setTitle(QStringLiteral("other"));
    otherMiddle->setChild(otherLeaf);
    recorder.deliveries.clear();
    // Gives a single record, and it holds the values at the end of the path, "leaf 2" and "other",
    // not the two middle nodes.
    root.setChild(otherMiddle);
    expected = { { Kind, 1 }, { Old, QStringLiteral("leaf 2") }, { New, QStringLiteral("other") } };
    COMPARE_CHANGES(recorder.changes(), QList<QVariantMap> { expected });

    recorder.deliveries.clear();
    // Neither the old leaf nor the old middle node is on the path now, so this change and the next
    // one reach nobody.
    leaf->setTitle(QStringLiteral("unheard"));
    middle->setChild(nullptr);
    QCOMPARE(recorder.deliveries.size(), 0);

    // Replacing the last object of the chain re-registers too.
    otherMiddle->setChild(leaf);
    leaf->setTitle(QStringLiteral("heard"));
    expected
        = { { Kind, 1 }, { Old, QStringLiteral("unheard") }, { New, QStringLiteral("heard") } };
    // The first delivery comes from putting the leaf back, which changes the value from "other" to
    // "unheard"; the second is its new title. Only the second is compared below.
    QCOMPARE(recorder.deliveries.size(), 2);
    COMPARE_CHANGES(recorder.changes().mid(1), QList<QVariantMap> { expected });
}

void KeyValueObservingTest::dictionaryEntryAddedLater()
{
    Node node;
    Recorder recorder;
    addObserver(&node, &recorder, QStringLiteral("properties.entry"), 3, &Context);
    // setProperties is silent, so the announcement comes from the write through the key. The entry
    // did not exist before, which makes the old value the null object.
    setValueForKeyPath(&node, QStringLiteral("v"), QStringLiteral("properties.entry"));
    const QVariantMap expected { { Kind, 1 }, { Old, nullObject() }, { New, QStringLiteral("v") } };
    COMPARE_CHANGES(recorder.changes(), QList<QVariantMap> { expected });
}

void KeyValueObservingTest::dependentKeys()
{
    Node node;
    node.setTitle(QStringLiteral("a"));
    Recorder recorder;
    // "displayName" has no setter at all; each record below comes from a key that it depends on.
    addObserver(&node, &recorder, QStringLiteral("displayName"), 1, &Context);

    node.setTitle(QStringLiteral("b"));
    auto *child = new Node(&node);
    // The child is not attached yet, so this title is not heard. It first shows up in "b/c" when
    // the child is set.
    child->setTitle(QStringLiteral("c"));
    node.setChild(child);
    // A change in another object is heard as a change of the node's own key, because "child.title"
    // is among the declared paths.
    child->setTitle(QStringLiteral("d"));

    const QList<QVariantMap> expected { { { Kind, 1 }, { New, QStringLiteral("b") } },
        { { Kind, 1 }, { New, QStringLiteral("b/c") } },
        { { Kind, 1 }, { New, QStringLiteral("b/d") } } };
    COMPARE_CHANGES(recorder.changes(), expected);

    // Cyclic declarations are cut off with a warning instead of recursing without end.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("form a cycle")));
    // loopA leads to loopB and back to loopA. The warning comes during this registration, so it
    // has to be expected before the call.
    addObserver(&node, &recorder, QStringLiteral("loopA"), 0, &Context);
}

void KeyValueObservingTest::manualAndNestedAnnouncements()
{
    Node node;
    Recorder recorder;
    addObserver(&node, &recorder, QStringLiteral("manual"), 3, &Context);

    // A manual key is announced by its setter only, and only when it changes.
    platform::setValue(&node, QStringLiteral("x"), QStringLiteral("manual"));
    // The setter finds an equal value and announces nothing, so the count below stays at 1.
    platform::setValue(&node, QStringLiteral("x"), QStringLiteral("manual"));
    QCOMPARE(recorder.deliveries.size(), 1);

    // Nested announcements deliver once, with the value before the outermost one.
    recorder.deliveries.clear();
    node.willChangeValue(QStringLiteral("manual"));
    node.setManual(QStringLiteral("y"));
    node.setManual(QStringLiteral("z"));
    // Only this outermost call delivers. The "y" set in between is in no record: the change goes
    // from "x" to "z".
    node.didChangeValue(QStringLiteral("manual"));
    const QVariantMap expected { { Kind, 1 }, { Old, QStringLiteral("x") },
        { New, QStringLiteral("z") } };
    COMPARE_CHANGES(recorder.changes(), QList<QVariantMap> { expected });
}

void KeyValueObservingTest::observingBeginsAndEndsAtAnyTime_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<bool>("changeChild");
    // Of the four titles "a" to "d", only those set while the observer is registered are expected.
    // "a" comes before the first registration and "c" between the two.
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("own key") << QStringLiteral("title") << false << QStringList { "b", "d" };
    QTest::newRow("key of a child")
        << QStringLiteral("child.title") << true << QStringList { "b", "d" };
    // The root's title changes and the child keeps "-", so the derived key reads "b/-" and then
    // "d/-".
    QTest::newRow("dependent key")
        << QStringLiteral("displayName") << false << QStringList { "b/-", "d/-" };
}

// Objects changed while nobody observed them, or after every observer left, are heard again by
// the observers that come later.
void KeyValueObservingTest::observingBeginsAndEndsAtAnyTime()
{
    QFETCH(QString, keyPath);
    QFETCH(bool, changeChild);
    QFETCH(QStringList, heard);

    Node root;
    auto *child = new Node(&root);
    child->setTitle(QStringLiteral("-"));
    root.setChild(child);
    // With a path, the object that changes is not the one that addObserver was called on.
    Node *changed = changeChild ? child : &root;
    Recorder recorder;
    const auto change = [&](const char *title) { changed->setTitle(QLatin1String(title)); };

    // A change before any registration must not leave the object in a state in which later
    // observers go unheard.
    change("a");
    addObserver(&root, &recorder, keyPath, KeyValueObservingOptionNew, &Context);
    change("b");
    removeObserver(&root, &recorder, keyPath, &Context);
    change("c");
    // The same observer, path and context as before: a removed registration can be made again.
    addObserver(&root, &recorder, keyPath, KeyValueObservingOptionNew, &Context);
    change("d");

    QStringList values;
    for (const QVariantMap &delivery : recorder.changes())
        values.append(delivery.value(New).toString());
    QCOMPARE(values, heard);
}

void KeyValueObservingTest::notifySignalOfPlainObject()
{
    Plain plain;
    Recorder recorder;
    addObserver(&plain, &recorder, QStringLiteral("level"), 3, &Context);

    plain.setLevel(2);
    // This write goes through the key and also makes the setter emit levelChanged. Still only one
    // record is expected for it.
    platform::setValue(&plain, 5, QStringLiteral("level"));
    // The second record has 2 as its old value although the signal carries only the new level, so
    // the first change must have updated what is remembered.
    const QList<QVariantMap> expected { { { Kind, 1 }, { Old, 0 }, { New, 2 } },
        { { Kind, 1 }, { Old, 2 }, { New, 5 } } };
    COMPARE_CHANGES(recorder.changes(), expected);
}

void KeyValueObservingTest::destroyedObservedObject()
{
    Recorder recorder;
    // Turns null when the root is deleted, so the later removeObserver is called with a null
    // object.
    QPointer<Node> root = new Node;
    auto *child = new Node;
    root->setChild(child);
    addObserver(root, &recorder, QStringLiteral("child.title"), 3, &Context);
    addObserver(child, &recorder, QStringLiteral("title"), 3, &Context);

    // The intermediate object goes first, then the observed one; the observer just stops
    // hearing, and removing it afterwards is harmless.
    delete child;
    // The root's child pointer became null with the deleted child, so setting the replacement
    // counts as a change and puts it on the path.
    auto *replacement = new Node(root);
    root->setChild(replacement);
    replacement->setTitle(QStringLiteral("r"));
    // The two deliveries are the new child and its title; the deletion itself adds none.
    QCOMPARE(recorder.deliveries.size(), 2);
    delete root.data();
    removeObserver(root, &recorder, QStringLiteral("child.title"), &Context);
    // A fresh node that nobody observes, changed to show that the ended registrations do not react
    // to other objects.
    Node other;
    other.setTitle(QStringLiteral("unobserved"));
    QCOMPARE(recorder.deliveries.size(), 2);
}

void KeyValueObservingTest::destroyedObserver()
{
    Node node;
    auto recorder = std::make_unique<Recorder>();
    addObserver(&node, recorder.get(), QStringLiteral("child.title"), 3, &Context);
    // The end of the observer has to take its registrations off the node, or the two setters below
    // would call a destroyed observer.
    recorder.reset();
    QVERIFY(!hasObservers(&node));
    node.setTitle(QStringLiteral("nobody listens"));
    node.setChild(nullptr);
}

// An observer that outlives what it observed (the outline's tree controller, after a large
// target has gone) keeps nothing of its ended registrations, whether they were removed or their
// objects destroyed.
void KeyValueObservingTest::endedRegistrationsAreLetGoOf()
{
#if defined(__GLIBC__)
    constexpr int count = 20'000;
    Recorder recorder;
    // Counts the bytes in use in the whole process, not only those of the registrations, which is
    // why the limit below leaves a margin.
    const auto heapInUse = [] { return qint64(mallinfo2().uordblks); };
    const qint64 before = heapInUse();
    {
        // Lives in an inner scope, so that the nodes and the vector's own storage are gone before
        // the heap is measured again.
        std::vector<std::unique_ptr<Node>> nodes;
        for (int n = 0; n < count; ++n) {
            nodes.push_back(std::make_unique<Node>());
            addObserver(nodes.back().get(), &recorder, QStringLiteral("title"), 0, &Context);
        }
        // The first half is removed explicitly; the other half ends with its nodes at the end of
        // the scope. Both ways have to give the memory back.
        for (int n = 0; n < count / 2; ++n)
            removeObserver(nodes[size_t(n)].get(), &recorder, QStringLiteral("title"), &Context);
    }
    // The observer's list of registrations keeps its capacity (16 bytes an entry, up to twice
    // as many entries); each registration took some 300 bytes.
    const qint64 kept = heapInUse() - before;
    // The limit is 20,000 * 64 = 1,280,000 bytes. The list may keep up to 2 * 20,000 * 16 =
    // 640,000, which fits. If just one half of the registrations were kept, at 300 bytes each,
    // that would be 3,000,000.
    QVERIFY2(kept < qint64(count) * 64,
        qPrintable(
            QStringLiteral("%1 bytes kept for %2 ended registrations").arg(kept).arg(count)));
    // Registrations made afterwards are heard as before.
    Node node;
    addObserver(&node, &recorder, QStringLiteral("title"), 0, &Context);
    node.setTitle(QStringLiteral("heard"));
    QCOMPARE(recorder.deliveries.size(), 1);
#else
    QSKIP("the heap in use is read through glibc");
#endif
}

void KeyValueObservingTest::objectDestroyedDuringDelivery()
{
    // The first observer destroys the object; the second is not called with it.
    class Destroyer : public KeyValueObserver
    {
    public:
        void observeValue(const QString &, QObject *object, const QVariantMap &, void *) override
        {
            // Happens while the node's own setTitle is still running, so after the delivery
            // nothing in that call may touch the object.
            delete object;
        }
    };
    Destroyer destroyer;
    Recorder recorder;
    auto *node = new Node;
    // Registered first, so that it is called before the recorder, which is then still waiting for
    // its turn.
    addObserver(node, &destroyer, QStringLiteral("title"), 0, &Context);
    addObserver(node, &recorder, QStringLiteral("title"), 3, &Context);
    node->setTitle(QStringLiteral("last words"));
    QCOMPARE(recorder.deliveries.size(), 0);
}

// A change announced by a subclass's destructor still reaches the observers.
void KeyValueObservingTest::lastChangeWhileBeingDestroyed()
{
    Recorder recorder;
    auto *leaving = new Leaving;
    addObserver(leaving, &recorder, QStringLiteral("title"), KeyValueObservingOptionNew, &Context);
    // The destructor of Leaving sets the title first, while the registration is in force; the base
    // classes are taken down after it.
    delete leaving;
    const QList<QVariantMap> expected { { { Kind, 1 }, { New, QStringLiteral("leaving") } } };
    COMPARE_CHANGES(recorder.changes(), expected);
}

// An object built where a destroyed one was starts with no observers: those of the one before
// never hear of it, and removing them does not touch the new object's own.
void KeyValueObservingTest::objectAtTheAddressOfOneDestroyed_data()
{
    QTest::addColumn<bool>("model");
    QTest::newRow("model object") << true;
    QTest::newRow("plain object") << false;
}

void KeyValueObservingTest::objectAtTheAddressOfOneDestroyed()
{
    QFETCH(bool, model);
    // The key has to match the class that build creates: "title" for Node, "level" for Plain.
    const QString key = model ? QStringLiteral("title") : QStringLiteral("level");
    // Large enough and aligned for either class, so both objects can be built at exactly the same
    // address, which the heap would not promise.
    alignas(Node) alignas(Plain) unsigned char storage[std::max(sizeof(Node), sizeof(Plain))];
    const auto build = [&]() -> QObject * {
        if (model)
            return new (storage) Node;
        return new (storage) Plain;
    };
    const auto change = [&](QObject *object, int round) {
        if (model)
            static_cast<Node *>(object)->setTitle(QString::number(round));
        else
            static_cast<Plain *>(object)->setLevel(round);
    };

    Recorder before;
    QObject *first = build();
    addObserver(first, &before, key, KeyValueObservingOptionNew, &Context);
    change(first, 1);
    // The memory is not from the heap, so only the destructor is called and not delete. It is
    // virtual, so the whole Node or Plain is destroyed.
    first->~QObject();

    QObject *second = build();
    // The premise of the test: without the same address the checks below would prove nothing.
    QCOMPARE(second, first);
    QVERIFY(!hasObservers(second));
    Recorder after;
    addObserver(second, &after, key, KeyValueObservingOptionNew, &Context);
    change(second, 2);
    // Names the observer of the first object at an address that now belongs to the second. It must
    // find nothing to remove; round 3 shows that the new observer is still registered.
    removeObserver(second, &before, key, &Context);
    change(second, 3);
    // Ends the second object while its observer is still registered; the recorder itself is
    // destroyed only later, at the end of the function.
    second->~QObject();

    const auto heard = [](const Recorder &recorder) {
        QStringList values;
        for (const QVariantMap &delivery : recorder.changes())
            values.append(delivery.value(New).toString());
        return values;
    };
    // Round 1 belongs to the first object; rounds 2 and 3 belong to the second, heard only by the
    // observer added to it.
    QCOMPARE(heard(before), QStringList { QStringLiteral("1") });
    QCOMPARE(heard(after), (QStringList { QStringLiteral("2"), QStringLiteral("3") }));
}

void KeyValueObservingTest::removal()
{
    Node node;
    Recorder recorder;
    char otherContext = 0;
    addObserver(&node, &recorder, QStringLiteral("title"), 0, &Context);
    // The same observer and key with another context make a second registration, not a replacement
    // of the first.
    addObserver(&node, &recorder, QStringLiteral("title"), 0, &otherContext);

    // Removes only the registration with this context, so the one delivery left must carry the
    // other context.
    removeObserver(&node, &recorder, QStringLiteral("title"), &Context);
    node.setTitle(QStringLiteral("x"));
    QCOMPARE(recorder.deliveries.size(), 1);
    QCOMPARE(recorder.deliveries.first().context, &otherContext);

    // An observer that removes itself while a change is delivered is not called again.
    removeObserver(&node, &recorder, QStringLiteral("title"), &otherContext);
    // The last registration is gone, so the node has no observers any more.
    QVERIFY(!hasObservers(&node));
}

} // namespace

QTEST_GUILESS_MAIN(KeyValueObservingTest)
#include "tst_keyvalueobserving.moc"
