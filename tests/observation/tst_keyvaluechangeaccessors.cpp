/*
 * Checks the functions that read a change dictionary: its kind, old and new values, indexes, the
 * objects added and removed, and the test of whether anything changed. No object is observed here;
 * the dictionaries are built by hand and passed straight to the functions. The rows mostly probe
 * the borders between a missing entry, a null object, an empty collection and a plain value, since
 * these give different results.
 */
#include "objectmodel/keyvaluechange.h"
#include "observation/keyvaluechangeaccessors.h"
#include "observation/objectsequal.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/value.h"

#include <QTest>

using namespace platform;

using OptionalList = std::optional<QVariantList>;
// A type must be known to the metatype system before it can be a column of test data.
Q_DECLARE_METATYPE(OptionalList)

class KeyValueChangeAccessorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectsEqual_data();
    void objectsEqual();
    void collectionDifferences_data();
    void collectionDifferences();
    void entries();
    void unsupportedValue();
    void changedTest_data();
    void changedTest();
};

void KeyValueChangeAccessorsTest::objectsEqual_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");

    // Static because the rows keep its address and are read after this function has returned.
    static QObject object;
    QTest::newRow("two nils") << QVariant() << QVariant() << true;
    QTest::newRow("first nil") << QVariant() << QVariant(1) << false;
    QTest::newRow("second nil") << QVariant(1) << QVariant() << false;
    // Equality goes by number and not by stored type, so the integer 1 equals the double 1.0.
    QTest::newRow("equal across kinds") << QVariant(1) << QVariant(1.0) << true;
    QTest::newRow("same object") << fromObject(&object) << fromObject(&object) << true;
    // An invalid variant and the null object both stand for nothing, but as values they are not
    // equal.
    QTest::newRow("nil and null object") << QVariant() << nullObject() << false;
}

void KeyValueChangeAccessorsTest::objectsEqual()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(PZObjectsEqual(a, b), equal);
    QCOMPARE(PZObjectsDiffer(a, b), !equal);
}

void KeyValueChangeAccessorsTest::collectionDifferences_data()
{
    QTest::addColumn<QVariant>("oldValue");
    QTest::addColumn<QVariant>("newValue");
    QTest::addColumn<OptionalList>("added");
    QTest::addColumn<OptionalList>("removed");

    const QVariant a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // b is in both collections and so in neither result; c is added and a is removed.
    QTest::newRow("ab to bc") << QVariant(QVariantList { a, b }) << QVariant(QVariantList { b, c })
                              << OptionalList(QVariantList { c })
                              << OptionalList(QVariantList { a });
    // The repeated a is reported once. With no old collection there is nothing to remove from, so
    // the removed objects are unset rather than empty.
    QTest::newRow("from nil") << QVariant() << QVariant(QVariantList { a, b, a })
                              << OptionalList(QVariantList { a, b }) << OptionalList();
    // A null object counts as no collection, so the added objects are unset, while a is still
    // reported as removed.
    QTest::newRow("to null object") << QVariant(QVariantList { a }) << nullObject()
                                    << OptionalList() << OptionalList(QVariantList { a });
    // An empty collection is still a collection: the added objects are an empty list here, not an
    // unset one as in the row above.
    QTest::newRow("to empty") << QVariant(QVariantList { a }) << QVariant(QVariantList {})
                              << OptionalList(QVariantList {}) << OptionalList(QVariantList { a });
}

void KeyValueChangeAccessorsTest::collectionDifferences()
{
    QFETCH(QVariant, oldValue);
    QFETCH(QVariant, newValue);
    QFETCH(OptionalList, added);
    QFETCH(OptionalList, removed);
    QVariantMap change { { KeyValueChangeKindKey, 1 } };
    // Nil is expressed by leaving the entry out, which differs from an entry holding the null
    // object.
    if (oldValue.isValid())
        change.insert(KeyValueChangeOldKey, oldValue);
    if (newValue.isValid())
        change.insert(KeyValueChangeNewKey, newValue);
    QCOMPARE(PZKeyValueChangeAddedObjects(change), added);
    QCOMPARE(PZKeyValueChangeRemovedObjects(change), removed);
}

void KeyValueChangeAccessorsTest::entries()
{
    const QVariantMap change { { KeyValueChangeKindKey, 4 }, { KeyValueChangeNewKey, nullObject() },
        { KeyValueChangeOldKey, 2 },
        { KeyValueChangeIndexesKey, QVariant::fromValue(IndexSet { 1, 3 }) } };
    QCOMPARE(PZKeyValueChangeKind(change), 4u);
    // The null object stored as the new value is read back as an invalid variant, so callers have
    // one form of nothing to check.
    QVERIFY(!PZKeyValueChangeNew(change).isValid());
    QCOMPARE(PZKeyValueChangeOld(change), QVariant(2));
    QCOMPARE(PZKeyValueChangeIndexes(change), IndexSet({ 1, 3 }));
    // The value went from 2 to nothing, which counts as a change.
    QVERIFY(PZKeyValueChanged(change));
    // An empty dictionary has kind 0 and unset indexes; neither read fails.
    QCOMPARE(PZKeyValueChangeKind({}), 0u);
    QVERIFY(!PZKeyValueChangeIndexes({}).has_value());
}

void KeyValueChangeAccessorsTest::unsupportedValue()
{
    const QVariantMap change { { KeyValueChangeNewKey, 5 } };
    // The number 5 is neither a collection nor a null object, so asking for added objects throws
    // instead of returning an unset result.
    QVERIFY_THROWS_EXCEPTION(InternalInconsistency, PZKeyValueChangeAddedObjects(change));
}

void KeyValueChangeAccessorsTest::changedTest_data()
{
    QTest::addColumn<quint64>("options");
    QTest::addColumn<QVariantMap>("change");
    QTest::addColumn<bool>("passes");

    const quint64 changed = PZChangedObservingOption;
    const quint64 newOnly = KeyValueObservingOptionNew;
    // Without any option the values are not compared, so even 1 to 1 passes.
    QTest::newRow("no test asked")
        << quint64(0) << QVariantMap { { KeyValueChangeOldKey, 1 }, { KeyValueChangeNewKey, 1 } }
        << true;
    // The comparison is the same loose one as above: 1 and 1.0 are equal, so the change is held
    // back.
    QTest::newRow("equal") << changed
                           << QVariantMap { { KeyValueChangeOldKey, 1 },
                                  { KeyValueChangeNewKey, 1.0 } }
                           << false;
    QTest::newRow("different") << changed
                               << QVariantMap { { KeyValueChangeOldKey, 1 },
                                      { KeyValueChangeNewKey, 2 } }
                               << true;
    QTest::newRow("to nil, both reported")
        << changed
        << QVariantMap { { KeyValueChangeOldKey, 1 }, { KeyValueChangeNewKey, nullObject() } }
        << true;
    // With only the new value reported there is no old one to compare with, and the change passes
    // whether the new value is the null object or 2.
    QTest::newRow("to nil, new alone")
        << newOnly << QVariantMap { { KeyValueChangeNewKey, nullObject() } } << true;
    QTest::newRow("to a value, new alone")
        << newOnly << QVariantMap { { KeyValueChangeNewKey, 2 } } << true;
    // An entry for the kind alone gives nothing to compare, and the change does not pass.
    QTest::newRow("neither value")
        << changed << QVariantMap { { KeyValueChangeKindKey, 1 } } << false;
    // With only the old value reported, that value decides: the null object does not pass, the
    // value 1 in the next row does.
    QTest::newRow("from nil, old alone")
        << quint64(KeyValueObservingOptionOld)
        << QVariantMap { { KeyValueChangeOldKey, nullObject() } } << false;
    QTest::newRow("from a value, old alone") << quint64(KeyValueObservingOptionOld)
                                             << QVariantMap { { KeyValueChangeOldKey, 1 } } << true;
}

void KeyValueChangeAccessorsTest::changedTest()
{
    QFETCH(quint64, options);
    QFETCH(QVariantMap, change);
    QTEST(PZChangedTestPasses(options, change), "passes");
}

QTEST_GUILESS_MAIN(KeyValueChangeAccessorsTest)
#include "tst_keyvaluechangeaccessors.moc"
