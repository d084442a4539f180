/*
 * Checks how PZInspectorProperty turns a key path on an owner into values that can be read, folded
 * and written back. The static helpers for folding, bit masks and splitting key paths are tested
 * by themselves on plain values. The other tests mostly give the property an EditedOwner and a key
 * path, either to the owner's flag or through the selection of its items, and then look at the
 * value read or at the number of writes an item received. A transformer, where set, sits between
 * the stored value and the one the property shows.
 */
#include "editedowner.h"

#include "inspector/inspectorproperty.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/assertion.h"
#include "platform/value.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

#include <memory>
#include <vector>

using platform::multipleValuesMarker;
using platform::noSelectionMarker;

namespace {

// Doubles on reading, halves on writing.
class DoublingTransformer : public platform::ValueTransformer
{
public:
    // Invalid input stays invalid instead of becoming 0, so "no value" survives the transformer.
    // The result is a double: an item's integer 5 arrives as 10.0, which is why the tests compare
    // through doubleValue.
    QVariant transformedValue(const QVariant &value) const override
    {
        return value.isValid() ? QVariant(platform::doubleValue(value) * 2) : QVariant();
    }
    // The tests that write through the transformer depend on this answer, because a value handed
    // to the property has to be halved before it is stored.
    bool allowsReverseTransformation() const override { return true; }
    // The exact inverse of the doubling: 8 is stored as 4.0 and reads back as 8.0.
    QVariant reverseTransformedValue(const QVariant &value) const override
    {
        return value.isValid() ? QVariant(platform::doubleValue(value) / 2) : QVariant();
    }
};

// Differs from its base in nothing but its C++ type, which is what the tiling test needs. Without
// Q_OBJECT its metaObject() is the one of the base, so a class check by meta-object would see no
// difference.
class OtherProperty : public PZInspectorProperty
{
public:
    using PZInspectorProperty::PZInspectorProperty;
};

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills a table,
// and the slot of the same name then runs once for each row, fetching the columns by name.
class InspectorPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void foldOverValues_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("no values") << QVariantList {} << noSelectionMarker();
        QTest::newRow("one value") << QVariantList { 7 } << QVariant(7);
        // An int and a double of the same magnitude agree, so 1, 1.0, 1 folds to 1 and not to the
        // multiple-values marker.
        QTest::newRow("equal values") << QVariantList { 1, 1.0, 1 } << QVariant(1);
        QTest::newRow("different values") << QVariantList { 1, 2 } << multipleValuesMarker();
        // Nil counts as a value: two nils agree on nil, while 1 next to nil is a disagreement. It
        // is not skipped the way the no-selection marker is.
        QTest::newRow("nil and nil") << QVariantList { QVariant(), QVariant() } << QVariant();
        QTest::newRow("value and nil") << QVariantList { 1, QVariant() } << multipleValuesMarker();
        QTest::newRow("multiple then anything")
            << QVariantList { multipleValuesMarker(), 1 } << multipleValuesMarker();
        // The no-selection marker is neutral at either end of the list, so marker, 3, marker gives
        // 3.
        QTest::newRow("no selection is skipped")
            << QVariantList { noSelectionMarker(), 3, noSelectionMarker() } << QVariant(3);
    }
    void foldOverValues()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariant, expected);
        // The fold has to start from the neutral marker. Starting from an invalid QVariant would
        // count as a first value nil and turn the single 7 into multiple values. The start is also
        // the answer for an empty list, where the loop never runs.
        QVariant folded = noSelectionMarker();
        for (const QVariant &value : values)
            folded = PZInspectorProperty::combinedValueWithValue(value, folded);
        QVERIFY2(platform::isEqual(folded, expected), qPrintable(platform::describe(folded)));
    }

    // The anyBits column picks the function under test: false for valueForValue, which keeps the
    // masked bits, true for valueForValueBits, which reduces them to 1 or 0.
    void bitOperations_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("anyBits");
        QTest::addColumn<quint64>("mask");
        QTest::addColumn<QVariant>("expected");
        // 11 is binary 1011 and 6 is 0110, so the common bits are 0010, which is 2.
        QTest::newRow("mask 11 & 6") << QVariant(11) << false << quint64(6) << QVariant(2);
        QTest::newRow("mask nil") << QVariant() << false << quint64(6) << QVariant();
        // The null object comes out as nil, so both forms of "no value" end up the same, while a
        // marker passes through unmasked.
        QTest::newRow("mask null") << platform::nullObject() << false << quint64(6) << QVariant();
        QTest::newRow("mask marker")
            << multipleValuesMarker() << false << quint64(6) << multipleValuesMarker();
        // Binary 1011 lacks the bit 0100, hence 0. The mask 12 below is 1100 and shares just the
        // bit 1000 with 11, so its 1 shows that one common bit is enough.
        QTest::newRow("bits 11 & 4") << QVariant(11) << true << quint64(4) << QVariant(0);
        QTest::newRow("bits 11 & 12") << QVariant(11) << true << quint64(12) << QVariant(1);
        QTest::newRow("bits null") << platform::nullObject() << true << quint64(4) << QVariant();
        QTest::newRow("bits no selection")
            << noSelectionMarker() << true << quint64(4) << noSelectionMarker();
    }
    void bitOperations()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, anyBits);
        QFETCH(quint64, mask);
        QFETCH(QVariant, expected);
        const QVariant result = anyBits ? PZInspectorProperty::valueForValueBits(value, mask)
                                        : PZInspectorProperty::valueForValue(value, mask);
        QVERIFY2(platform::isEqual(result, expected), qPrintable(platform::describe(result)));
    }

    void controllerSelectionKeyPaths_data()
    {
        QTest::addColumn<QString>("keyPath");
        QTest::addColumn<bool>("hasPrefix");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "a.selection.state" << true << "a"
                               << "state";
        // The cut is made at the last ".selection.", so the controller's own path may lead through
        // another selection.
        QTest::newRow("last wins") << "a.selection.b.selection.c" << true << "a.selection.b"
                                   << "c";
        QTest::newRow("dotted key") << "x.NSButton.selection.cell.state" << true << "x.NSButton"
                                    << "cell.state";
        QTest::newRow("no selection") << "a.state" << false << ""
                                      << "a.state";
        // The infix needs a dot on both sides. Here the leading one is absent, so the whole path
        // remains the key.
        QTest::newRow("selection without dots") << "selection.state" << false << ""
                                                << "selection.state";
        // An infix at position 0 still counts, with an empty controller path. A true hasPrefix
        // therefore does not promise that there is a controller to look up.
        QTest::newRow("leading infix") << ".selection.state" << true << ""
                                       << "state";
    }
    void controllerSelectionKeyPaths()
    {
        QFETCH(QString, keyPath);
        QFETCH(bool, hasPrefix);
        QFETCH(QString, controller);
        QFETCH(QString, key);
        QCOMPARE(PZInspectorProperty::keyPathHasControllerSelectionPrefix(keyPath), hasPrefix);
        QCOMPARE(PZInspectorProperty::selectionControllerKeyPathFromKeyPath(keyPath), controller);
        QCOMPARE(PZInspectorProperty::keyPathByStripingControllerSelectionPrefix(keyPath), key);
    }

    // Looking up objects with an empty controller path is an assertion failure and not an empty
    // result. The message quotes the whole key path, so its wording is part of the check.
    void emptyControllerPartFails()
    {
        EditedOwner owner;
        PZInspectorProperty property(&owner);
        QCOMPARE(testkit::assertionFailureOf([&] {
            property.representedObjectsForControllerSelectionKeyPath(
                QStringLiteral(".selection.state"));
        }),
            QStringLiteral("No controller selection key path available for .selection.state"));
    }

    void creationNeedsOwner()
    {
        QCOMPARE(testkit::assertionFailureOf([] { PZInspectorProperty property(nullptr); }),
            QStringLiteral("Invalid parameter not satisfying: owner"));
    }

    // The block sees each selected item's value, and a result equal to what was read causes no
    // write. It returns 1 and 2 unchanged, so a and b stay at 0 writes; 3 becomes 30, so c gets
    // one.
    void updateWritesOnlyChangedObjects()
    {
        EditedOwner owner;
        EditedItem a(1), b(2), c(3);
        owner.setItems({ &a, &b, &c }, { 0, 1, 2 });
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("items.selection.value"));
        property.updateReflectedValues([](const QVariant &value) {
            return platform::longLongValue(value) == 3 ? QVariant(30) : value;
        });
        QCOMPARE(a.writes, 0);
        QCOMPARE(b.writes, 0);
        QCOMPARE(c.writes, 1);
        QCOMPARE(c.value(), QVariant(30));
    }

    // The block works on the transformed side: the item's 5 reaches it as 10.0, and its answer 40
    // is halved to 20.0 on the way back.
    void updateGoesThroughTheTransformer()
    {
        EditedOwner owner;
        EditedItem a(5);
        owner.setItems({ &a }, { 0 });
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("items.selection.value"));
        property.setValueTransformer(std::make_shared<DoublingTransformer>());
        QVariant seen;
        property.updateReflectedValues([&](const QVariant &value) {
            seen = value;
            return QVariant(40);
        });
        QCOMPARE(platform::doubleValue(seen), 10.0);
        QCOMPARE(platform::doubleValue(a.value()), 20.0);
    }

    // Nil and markers stand for "nothing to write"; a target must never receive them.
    void nilAndMarkersAreNeverWritten_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("nil") << QVariant();
        QTest::newRow("multiple values") << multipleValuesMarker();
        QTest::newRow("no selection") << noSelectionMarker();
    }
    void nilAndMarkersAreNeverWritten()
    {
        QFETCH(QVariant, value);
        EditedOwner owner;
        EditedItem a(1), b(2);
        owner.setItems({ &a, &b }, { 0, 1 });
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("items.selection.value"));
        // Both ways of writing are tried in turn, the setter and the block, because the rule has
        // to hold for each of them.
        property.setReflectedValue(value);
        property.updateReflectedValues([&](const QVariant &) { return value; });
        QCOMPARE(a.writes, 0);
        QCOMPARE(b.writes, 0);
        QCOMPARE(a.value(), QVariant(1));
    }

    // The stored flag is checked as well as the value read back. A property that ignored the
    // transformer in both directions would also read back 8, but the flag would then hold 8
    // instead of 4.
    void writtenValueReadsBack()
    {
        EditedOwner owner;
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("flag"));
        property.setValueTransformer(std::make_shared<DoublingTransformer>());
        property.setReflectedValue(8);
        QCOMPARE(platform::doubleValue(owner.flag()), 4.0);
        QCOMPARE(platform::doubleValue(property.reflectedValue()), 8.0);
    }

    // What an editor working object by object shows for the selected items' states.
    void foldOfTheSelection_data()
    {
        QTest::addColumn<QVariantList>("states");
        QTest::addColumn<bool>("doubling");
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("nothing selected") << QVariantList {} << false << noSelectionMarker();
        QTest::newRow("one") << QVariantList { 3 } << false << QVariant(3);
        QTest::newRow("equal") << QVariantList { 1, 1, 1 } << false << QVariant(1);
        QTest::newRow("different") << QVariantList { 1, 2, 2 } << false << multipleValuesMarker();
        // A disagreement already found outlasts a later no-selection marker: 1 and 2 give multiple
        // values, and skipping the marker leaves that standing.
        QTest::newRow("disagreement before a marker")
            << QVariantList { 1, 2, noSelectionMarker() } << false << multipleValuesMarker();
        QTest::newRow("marker skipped")
            << QVariantList { noSelectionMarker(), 4, 4 } << false << QVariant(4);
        QTest::newRow("each transformed") << QVariantList { 5, 5 } << true << QVariant(10.0);
    }
    void foldOfTheSelection()
    {
        QFETCH(QVariantList, states);
        QFETCH(bool, doubling);
        QFETCH(QVariant, shown);
        EditedOwner owner;
        owner.controller().setAvoidsEmptySelection(false);
        std::vector<std::unique_ptr<EditedItem>> items;
        QList<EditedItem *> content;
        QList<int> selected;
        for (const QVariant &state : states) {
            // The vector owns the items and content holds plain pointers to them. Each item lives
            // on the heap, so its address stays valid when the vector grows.
            items.push_back(std::make_unique<EditedItem>(state));
            content.append(items.back().get());
            // The size before appending is the index of the item just added, so every item gets
            // selected: three states give 0, 1, 2.
            selected.append(int(selected.size()));
        }
        owner.setItems(content, selected);
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("items.selection.value"));
        if (doubling)
            property.setValueTransformer(std::make_shared<DoublingTransformer>());
        const QVariant folded = property.foldedReflectedValue();
        // Markers are compared as they are, numbers by their double value, since the doubling row
        // yields a double and the other rows hold integers.
        if (platform::isMarker(shown))
            QVERIFY(platform::isEqual(folded, shown));
        else
            QCOMPARE(platform::doubleValue(folded), platform::doubleValue(shown));
    }

    // A key path without ".selection." names no set of objects to fold over, so the owner's own
    // value comes back.
    void foldWithoutSelectionIsTheOwnersValue()
    {
        EditedOwner owner;
        owner.setFlag(6);
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("flag"));
        QCOMPARE(property.foldedReflectedValue(), QVariant(6));
    }

    // Unlike the fold, reflectedValue reads the selection as a whole. Items holding 1 and 2 have
    // no common value, which shows as the marker.
    void readingThroughSelectionGivesMarkers()
    {
        EditedOwner owner;
        EditedItem a(1), b(2);
        owner.setItems({ &a, &b }, { 0, 1 });
        PZInspectorProperty property(&owner);
        property.setKeyPath(QStringLiteral("items.selection.value"));
        QVERIFY(
            platform::isMarker(property.reflectedValue(), platform::MarkerKind::MultipleValues));
    }

    // The block is required even when no key path has been set, as here.
    void updateWithoutBlockFails()
    {
        EditedOwner owner;
        PZInspectorProperty property(&owner);
        QCOMPARE(testkit::assertionFailureOf([&] { property.updateReflectedValues({}); }),
            QStringLiteral("Invalid parameter not satisfying: block"));
    }

    // One counter covers three cases: without a selector nothing is called, "didEdit" raises it to
    // 1, and a name the owner does not answer to is passed over without a call or an abort.
    void editEndsWithTheOwnersAction()
    {
        EditedOwner owner;
        PZInspectorProperty property(&owner);
        property.userDidChangeValue(nullptr);
        QCOMPARE(owner.actions, 0);
        property.setActionSelector(QStringLiteral("didEdit"));
        property.userDidChangeValue(nullptr);
        QCOMPARE(owner.actions, 1);
        property.setActionSelector(QStringLiteral("missingAction"));
        property.userDidChangeValue(nullptr);
        QCOMPARE(owner.actions, 1);
    }

    // Class and width are separate conditions. The base class turns down a width of 165, so an
    // editor that wants to share a row at that width has to override canTileIntoColumnsWithWidth.
    void tilingNeedsTheSameClassAndRoom()
    {
        EditedOwner owner;
        PZInspectorProperty a(&owner), b(&owner);
        OtherProperty other(&owner);
        QVERIFY(a.canTileIntoColumnsWithProperty(&b));
        QVERIFY(!a.canTileIntoColumnsWithProperty(&other));
        QVERIFY(!a.canTileIntoColumnsWithWidth(165));
    }
};

} // namespace

// QTEST_MAIN supplies main(). The .moc include has to stay, because the Q_OBJECT class is defined
// in a .cpp and its meta-object code is compiled in through it.
QTEST_MAIN(InspectorPropertyTest)
#include "tst_inspectorproperty.moc"
