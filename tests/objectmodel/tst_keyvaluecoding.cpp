/*
 * Checks reading and writing of values by key and by dotted key path, and values attached to an
 * object from outside. Before each test a small graph is built: a root Node with a child, a
 * dictionary and an array. The table rows follow paths from objects into dictionaries, arrays and
 * "@" operators, or write along one path and read the effect back along another. Node also answers
 * keys that are not Qt properties, first from a key table and then from hooks for undefined keys.
 * Plain QObjects and a subclass that redeclares a property show that lookup depends on the class
 * of each object.
 */
#include "objectmodel/associatedvalues.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QTest>

using namespace platform;

namespace {

// Answers keys at three levels: Qt properties, the single key of readKey and writeKey, and the
// m_extra dictionary for what is left. Child pointers are not owned through m_child; the nodes are
// kept alive by their QObject parent.
class Node : public Object
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int count READ count WRITE setCount)
    Q_PROPERTY(Node *child READ child WRITE setChild)
    Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties)
    Q_PROPERTY(QVariantList items READ items WRITE setItems)
    Q_PROPERTY(QString readOnly READ title)

public:
    using Object::Object;

    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        setValueAndNotify(m_title, title, QStringLiteral("title"));
    }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    Node *child() const { return m_child; }
    // The former child is neither deleted nor reparented, so a detached node lives on until its
    // parent goes.
    void setChild(Node *child) { m_child = child; }
    QVariantMap properties() const { return m_properties; }
    void setProperties(const QVariantMap &properties) { m_properties = properties; }
    QVariantList items() const { return m_items; }
    void setItems(const QVariantList &items) { m_items = items; }

    // The key table: "tableKey" without a Q_PROPERTY.
    bool readKey(const QString &key, QVariant &value) const override
    {
        // False says that the key is not handled here and leaves value untouched. Reading
        // "undefined" thus gets past this table and reaches valueForUndefinedKey.
        if (key != QStringLiteral("tableKey"))
            return false;
        // The first read gives the initial "table", later ones whatever writeKey stored last.
        value = m_tableValue;
        return true;
    }
    bool writeKey(const QString &key, const QVariant &value) override
    {
        if (key != QStringLiteral("tableKey"))
            return false;
        m_tableValue = value;
        return true;
    }

    // Undefined keys live in a dictionary of their own.
    QVariant valueForUndefinedKey(const QString &key) const override { return m_extra.value(key); }
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        // A nil value is stored as an entry of its own here; it does not remove the key.
        m_extra.insert(key, value);
    }

    // Public, so that init can fill it without going through the hook that the tests check.
    QVariantMap m_extra;

private:
    QString m_title;
    int m_count = 0;
    Node *m_child = nullptr;
    QVariantMap m_properties;
    QVariantList m_items;
    QVariant m_tableValue = QStringLiteral("table");
};

// A subclass whose "title" is a property of its own, of another type.
class Shadowing : public Node
{
    Q_OBJECT
    Q_PROPERTY(int title READ number)

public:
    using Node::Node;
    // The inherited string is still stored in Node; only the lookup by name finds this number
    // instead of it.
    int number() const { return 7; }
};

// The parent owns the new node. With a null parent the caller does, as with the root, which
// cleanup deletes.
Node *makeNode(const QString &title, QObject *parent)
{
    auto *node = new Node(parent);
    node->setTitle(title);
    return node;
}

class KeyValueCodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and each data row, so what one row
    // writes is not seen by the next.
    void init();
    void cleanup();
    void reading_data();
    void reading();
    void readingFromValues_data();
    void readingFromValues();
    void writing_data();
    void writing();
    void readOnlyAndPlainObjects();
    void oneKeyOnObjectsOfOtherClasses();
    void associatedValues();

private:
    Node *m_root = nullptr;
};

void KeyValueCodingTest::init()
{
    m_root = makeNode(QStringLiteral("root"), nullptr);
    // The child must be set before the dictionary is built, because the "node" entry takes it from
    // child().
    m_root->setChild(makeNode(QStringLiteral("kid"), m_root));
    // The "node" entry and the child property refer to the same object. A write through one path
    // can therefore be read back through the other.
    m_root->setProperties({ { QStringLiteral("name"), QStringLiteral("dict value") },
        { QStringLiteral("nested"), QVariantMap { { QStringLiteral("deep"), 5 } } },
        { QStringLiteral("node"), fromObject(m_root->child()) } });
    // The titles are "a", "b", "a" and an empty one: a duplicate for the distinct union to drop,
    // and an empty string that has to stay in the results.
    m_root->setItems({ fromObject(makeNode(QStringLiteral("a"), m_root)),
        fromObject(makeNode(QStringLiteral("b"), m_root)),
        fromObject(makeNode(QStringLiteral("a"), m_root)),
        fromObject(makeNode(QString(), m_root)) });
    // Only the root gets this entry; the child's own dictionary stays empty.
    m_root->m_extra.insert(QStringLiteral("undefined"), 42);
}

void KeyValueCodingTest::cleanup()
{
    // Takes the child and the array's nodes along, since they all have the root as their parent.
    delete m_root;
}

void KeyValueCodingTest::reading_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("property") << "title" << QVariant(QStringLiteral("root"));
    QTest::newRow("through an object") << "child.title" << QVariant(QStringLiteral("kid"));
    // The kid has no child, so the path meets a null object before its last key. The result is
    // nil, and nothing is dereferenced.
    QTest::newRow("nil along the path") << "child.child.title" << QVariant();
    QTest::newRow("dictionary entry")
        << "properties.name" << QVariant(QStringLiteral("dict value"));
    // Dictionaries may follow one another in a path: "properties" gives the outer one, "nested"
    // the inner one and "deep" its 5.
    QTest::newRow("nested dictionary") << "properties.nested.deep" << QVariant(5);
    QTest::newRow("missing entry") << "properties.missing" << QVariant();
    QTest::newRow("object in a dictionary")
        << "properties.node.title" << QVariant(QStringLiteral("kid"));
    // The "@" makes this an operator and not an entry called "count". It counts the three
    // top-level entries name, nested and node; the inner dictionary is one of them.
    QTest::newRow("dictionary count") << "properties.@count" << QVariant(3);
    // A key applied to an array is read from each element. Order, duplicates and the empty title
    // are kept, so four items give four results.
    QTest::newRow("array mapped") << "items.title"
                                  << QVariant(QVariantList { QStringLiteral("a"),
                                         QStringLiteral("b"), QStringLiteral("a"), QString() });
    QTest::newRow("array count") << "items.@count" << QVariant(4);
    // Keeps the first occurrence of each title in array order: "a", "b", "a" and the empty title
    // become "a", "b" and the empty title.
    QTest::newRow("distinct union")
        << "items.@distinctUnionOfObjects.title"
        << QVariant(QVariantList { QStringLiteral("a"), QStringLiteral("b"), QString() });
    QTest::newRow("key table") << "tableKey" << QVariant(QStringLiteral("table"));
    QTest::newRow("undefined key hook") << "undefined" << QVariant(42);
    // The hook runs on the child, whose dictionary is empty, so the root's 42 is not inherited.
    QTest::newRow("undefined key of a child") << "child.undefined" << QVariant();
}

void KeyValueCodingTest::reading()
{
    QFETCH(QString, keyPath);
    QFETCH(QVariant, expected);
    const QVariant value = valueForKeyPath(m_root, keyPath);
    QVERIFY2(isEqual(value, expected), qPrintable(describe(value)));
}

// Paths read from a value rather than from an object: single keys and longer paths alike. The
// value is the root object itself, one of its values ("items", "properties"), or a literal.
void KeyValueCodingTest::readingFromValues_data()
{
    // An empty valueKey starts from the root itself, "-" starts from the literal column, and any
    // other text is a key whose value is read from the root first.
    QTest::addColumn<QString>("valueKey");
    QTest::addColumn<QVariant>("literal");
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    QTest::newRow("object, one key") << "" << none << "title" << QVariant(QStringLiteral("root"));
    QTest::newRow("object, path") << "" << none << "child.title" << QVariant(QStringLiteral("kid"));
    QTest::newRow("array, one key mapped")
        << "items" << none << "title"
        << QVariant(QVariantList {
               QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QString() });
    QTest::newRow("array, operator") << "items" << none << "@count" << QVariant(4);
    QTest::newRow("dictionary, one key")
        << "properties" << none << "name" << QVariant(QStringLiteral("dict value"));
    QTest::newRow("dictionary, path") << "properties" << none << "nested.deep" << QVariant(5);
    QTest::newRow("dictionary, operator") << "properties" << none << "@count" << QVariant(3);
    // Neither nil nor a number has keys to read; both give an invalid value and the path ends
    // there.
    QTest::newRow("nil, one key") << "-" << none << "title" << QVariant();
    QTest::newRow("number, one key") << "-" << QVariant(3) << "title" << QVariant();
}

void KeyValueCodingTest::readingFromValues()
{
    QFETCH(QString, valueKey);
    QFETCH(QVariant, literal);
    QFETCH(QString, keyPath);
    QFETCH(QVariant, expected);
    // The "-" is tested first, so a nil literal can be told from a row that has no literal of its
    // own.
    const QVariant value = valueKey == QStringLiteral("-") ? literal
        : valueKey.isEmpty()                               ? fromObject(m_root)
                                                           : valueForKey(m_root, valueKey);
    // Calls the form of valueForKeyPath that starts from a value, not the one that starts from an
    // object.
    const QVariant read = valueForKeyPath(value, keyPath);
    QVERIFY2(isEqual(read, expected), qPrintable(describe(read)));
}

void KeyValueCodingTest::writing_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QVariant>("value");
    // A path of its own, because the effect of some writes is best seen elsewhere, such as in a
    // count or through another reference to the same object.
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("property") << "title" << QVariant(QStringLiteral("new")) << "title"
                              << QVariant(QStringLiteral("new"));
    // The property is an int and the value a qint64, so the write has to convert it on the way.
    QTest::newRow("number kind converted")
        << "count" << QVariant(qint64(7)) << "count" << QVariant(7);
    QTest::newRow("through an object") << "child.title" << QVariant(QStringLiteral("x"))
                                       << "child.title" << QVariant(QStringLiteral("x"));
    // Writing to a key that the dictionary does not have yet adds the entry.
    QTest::newRow("new dictionary entry")
        << "properties.added" << QVariant(1) << "properties.added" << QVariant(1);
    // Both dictionaries are values: properties() returns a copy. Writing 6 therefore means
    // changing the inner copy, putting it into the outer one and handing that to setProperties;
    // with a step left out, 5 would still be read.
    QTest::newRow("nested dictionary entry")
        << "properties.nested.deep" << QVariant(6) << "properties.nested.deep" << QVariant(6);
    // The count goes from 3 to 2. Reading "properties.name" would not do as a check, since a
    // missing entry and an entry holding nil both read as nil.
    QTest::newRow("nil removes the entry")
        << "properties.name" << QVariant() << "properties.@count" << QVariant(2);
    // The write goes through the dictionary and the read through the child property, which shows
    // that the object itself was changed and not a copy.
    QTest::newRow("object inside a dictionary")
        << "properties.node.title" << QVariant(QStringLiteral("y")) << "child.title"
        << QVariant(QStringLiteral("y"));
    // All four titles become "z", so the distinct union shrinks to one element; an element left
    // out would add its old title to it.
    QTest::newRow("every element of an array")
        << "items.title" << QVariant(QStringLiteral("z")) << "items.@distinctUnionOfObjects.title"
        << QVariant(QVariantList { QStringLiteral("z") });
    QTest::newRow("key table") << "tableKey" << QVariant(3) << "tableKey" << QVariant(3);
    // This key is not filled in by init, so the hook has to create the entry.
    QTest::newRow("undefined key hook") << "other" << QVariant(true) << "other" << QVariant(true);
}

void KeyValueCodingTest::writing()
{
    QFETCH(QString, keyPath);
    QFETCH(QVariant, value);
    QFETCH(QString, readBack);
    QFETCH(QVariant, expected);
    setValueForKeyPath(m_root, value, keyPath);
    const QVariant read = valueForKeyPath(m_root, readBack);
    QVERIFY2(isEqual(read, expected), qPrintable(describe(read)));
}

void KeyValueCodingTest::readOnlyAndPlainObjects()
{
    // "readOnly" reads the title but has no WRITE function, so a write to it has to leave the
    // title as it was.
    setValue(m_root, QStringLiteral("ignored"), QStringLiteral("readOnly"));
    QCOMPARE(m_root->title(), QStringLiteral("root"));

    // An object property travels as QObject*, and an object can be written back.
    auto *other = makeNode(QStringLiteral("other"), m_root);
    // The variant made by fromObject has to be converted to the Node pointer that the property
    // takes.
    setValue(m_root, fromObject(other), QStringLiteral("child"));
    QCOMPARE(m_root->child(), other);
    QCOMPARE(objectValue(valueForKey(m_root, QStringLiteral("child"))), other);
    // Nil written to an object property arrives as a null pointer. The node set before is not
    // deleted by this; the root remains its parent.
    setValue(m_root, QVariant(), QStringLiteral("child"));
    QCOMPARE(m_root->child(), nullptr);

    QObject plain;
    setValue(&plain, QStringLiteral("named"), QStringLiteral("objectName"));
    QCOMPARE(plain.objectName(), QStringLiteral("named"));
    // A plain QObject has no hook for undefined keys, and the read gives an invalid value.
    QVERIFY(!valueForKey(&plain, QStringLiteral("noSuchKey")).isValid());
    // The cast selects the form that takes an object. A null object reads as nil for a path of any
    // length.
    QVERIFY(!valueForKeyPath(static_cast<QObject *>(nullptr), QStringLiteral("a.b")).isValid());
}

// A key is answered by each object's own class, whichever class was asked for it before.
void KeyValueCodingTest::oneKeyOnObjectsOfOtherClasses()
{
    QObject plain;
    plain.setObjectName(QStringLiteral("plain"));
    // objectName is declared by QObject, so here both classes answer the same key, each object
    // with its own value.
    m_root->setObjectName(QStringLiteral("named root"));
    Shadowing shadowing;
    // Stored in the Node part, where a lookup that picked the wrong "title" would find it instead
    // of 7.
    shadowing.setTitle(QStringLiteral("hidden"));
    // The order of the reads is what is tested: the class changes from one "title" to the next, so
    // an answer remembered for the key alone would be given to an object of another class. The
    // later repeats check that a failed or shadowed lookup leaves nothing behind for Node.
    const struct
    {
        QObject *object;
        const char *key;
        QVariant expected;
    } reads[] = {
        { m_root, "title", QStringLiteral("root") },
        { &plain, "title", QVariant() },
        { m_root->child(), "title", QStringLiteral("kid") },
        { &plain, "objectName", QStringLiteral("plain") },
        { m_root, "objectName", QStringLiteral("named root") },
        { &plain, "title", QVariant() },
        { m_root, "title", QStringLiteral("root") },
        { &shadowing, "title", 7 },
        { m_root, "title", QStringLiteral("root") },
        { &shadowing, "title", 7 },
    };
    for (const auto &read : reads) {
        // The expected warning has to be announced before the read that causes it. Each
        // announcement covers one message, so both reads of "title" on the plain object need their
        // own, and a warning that does not come fails the test.
        if (!read.expected.isValid())
            QTest::ignoreMessage(QtWarningMsg,
                qPrintable(QStringLiteral("QObject is not key value coding-compliant for the key ")
                    + QString::fromLatin1(read.key)));
        const QVariant value = valueForKey(read.object, QString::fromLatin1(read.key));
        QVERIFY2(isEqual(value, read.expected), qPrintable(describe(value)));
    }
}

void KeyValueCodingTest::associatedValues()
{
    // The address of each variable is the key. Both hold 0, yet they are two keys, because
    // distinct objects have distinct addresses.
    static const char key = 0;
    static const char otherKey = 0;
    auto tracked = std::make_shared<int>(1);
    // Watches the shared integer without keeping it alive. After the move below, the stored
    // association is its only owner.
    std::weak_ptr<int> weak = tracked;
    {
        QObject owner;
        setAssociatedValue(&owner, &key, std::move(tracked));
        setAssociatedValue(&owner, &otherKey, QStringLiteral("text"));
        // Two keys on one object hold values of different types, and each is read back with the
        // type it was stored with.
        QCOMPARE(associatedValue<QString>(&owner, &otherKey), QStringLiteral("text"));
        QVERIFY(!weak.expired());

        // The class form is kept apart from the instance form.
        QVERIFY(!classAssociatedValue(owner.metaObject(), &otherKey).has_value());
        setClassAssociatedValue(owner.metaObject(), &otherKey, 5);
        // Read through the static meta-object, which is the one that owner.metaObject() returns.
        // The value belongs to the class, not to this instance.
        QCOMPARE(classAssociatedValue<int>(&QObject::staticMetaObject, &otherKey), 5);
        QCOMPARE(associatedValue<QString>(&owner, &otherKey), QStringLiteral("text"));
        // The meta-object lives as long as the program, so the class value is removed by hand
        // instead of going with the owner.
        setClassAssociatedValue(owner.metaObject(), &otherKey, std::any());
        QVERIFY(!classAssociatedValue(owner.metaObject(), &otherKey).has_value());

        // An empty value removes it.
        setAssociatedValue(&owner, &otherKey, std::any());
        QVERIFY(!associatedValue(&owner, &otherKey).has_value());
    }
    // Released with the owner.
    QVERIFY(weak.expired());
}

} // namespace

QTEST_GUILESS_MAIN(KeyValueCodingTest)
#include "tst_keyvaluecoding.moc"
