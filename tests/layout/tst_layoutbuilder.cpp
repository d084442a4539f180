// The builder's rules over small tables of its own: settings applied in the one order, numbers
// of the kinds the tables give, child lists built new (a choice without items gets none), two
// builds giving two trees, and tables whose places are malformed or out of order refused.
#include "inspector/inspector.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layout/layoutbuilder.h"
#include "platform/assertion.h"
#include "stublayoutowner.h"

#include <QTest>

namespace {

using enum PZLayoutKind;

constexpr PZLayoutRow rows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Limits"), Number, "count",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Count"),
        { .enabledKeyPath = "countEnabled",
            .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatic"),
            .minimum = 0,
            .maximum = 1.0,
            .increment = 0.1,
            .nonNilValueKeyPath = "defaultCount",
            .nonNilValueTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Set"),
            .nilValueControlIsOffWhenNil = PZLayoutFlag::Yes,
            .formatStyle = 1,
            .sliderType = 0 } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Units"), TextEnumeration, "units", nullptr,
        { .optionGroups = { { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default"), 65280ull },
                                { QT_TRANSLATE_NOOP("PZInspectorFactory", "All"), 65535ull } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Mixed"), -1 } } } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Show"), Chooser, ownerKey("rectangleType"),
        nullptr,
        { .optionGroups = { { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Frame"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Layout"), 1 } } } } },
    { "2.1[0]", {}, Nothing, {} },
    { "2.1[1].1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Flags"), TextEnumeration, "flags",
        nullptr, { .bitMask = 12 } },
    { "2.2", { nullptr, true, ownerKey("availableForMacOSX1080AndLater") }, Boolean, "flags",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "On"), { .bits = 4 } },
};
constexpr PZInspectorTable table { rows };
// The type that decides visibility, "NSView", and the name under which values are read,
// "NSViewCategory", differ here, so a key path built from the wrong one of the two is noticed.
constexpr PZPaneEntry sampleEntry { 1, QT_TRANSLATE_NOOP("PZInspectorFactory", "Sample"), "NSView",
    "NSViewCategory", &table };

// The order of the members matters: the owner and the record must exist before the initializer of
// the inspector uses them, and members are destroyed in reverse, so the tree goes before the owner
// it refers to.
struct Built
{
    PZStubLayoutOwner owner;
    PZLayoutRecord record;
    std::unique_ptr<PZInspector> inspector;

    // The builder is a temporary that is gone after this expression; the tree and the record of
    // applied settings are what the tests look at.
    explicit Built(const PZPaneEntry &built = sampleEntry)
        : inspector(PZLayoutBuilder(&owner, &record).buildInspector(built))
    { }

    QList<PZInspectorSection *> sections() const
    {
        return inspector->slices().value(0)->sections();
    }
    // Both indexes count from 0, unlike the places of the table: the row "1.2" is sliver(0, 1).
    // The result is null where the item is a chooser.
    PZInspectorSliver *sliver(int section, int item) const
    {
        return qobject_cast<PZInspectorSliver *>(sections()[section]->sliversAndChoosers()[item]);
    }
    PZInspectorChooser *chooser() const
    {
        // Bound to the place "2.1" of the sample table; moving that row means changing this line.
        return qobject_cast<PZInspectorChooser *>(sections()[1]->sliversAndChoosers()[0]);
    }
};

// An owner that cannot write the units of the sample's values.
class UnitsReadOnlyOwner : public PZStubLayoutOwner
{
public:
    // Mutable because writesKey() is const but has to note each question it is asked.
    mutable QStringList asked;

    bool writesKey(const QString &valuesName, const QString &key) const override
    {
        // Noted as values name and key, for example "NSViewCategory.units", so a test can check
        // both parts of the question.
        asked.append(valuesName + u'.' + key);
        return key != u"units";
    }
};

QStringList names(const QList<QLatin1StringView> &settings)
{
    QStringList list;
    for (QLatin1StringView name : settings)
        list.append(QString(name));
    return list;
}

class LayoutBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void appliesSettingsInTheOneOrder();
    void numbersKeepTheTablesKinds();
    void keyPathsAreJoinedFromTheirParts();
    void childListsAreBuiltNew();
    void twoBuildsGiveTwoTrees();
    void refusesMisplacedRows_data();
    void refusesMisplacedRows();
    void editorOfAKeyTheOwnerCannotWriteIsReadOnly();
};

void LayoutBuilderTest::appliesSettingsInTheOneOrder()
{
    const Built built;
    // The row of the pane names only types, yet the inspector ends up with a key path and a
    // transformer for its visibility.
    QCOMPARE(names(built.record.settingsOf(built.inspector.get())),
        QStringList({ "title", "visibleKeyPath", "visibleValueTransformer" }));
    // Only settings that the row gives are recorded: "bits" and "bitMask" are missing here because
    // the row "1.1" leaves them out.
    QCOMPARE(names(built.record.settingsOf(built.sliver(0, 0)->properties()[0])),
        QStringList({ "title", "keyPath", "enabledKeyPath", "placeholder", "minimum", "maximum",
            "increment", "nonNilValueKeyPath", "nonNilValueTitle", "nilValueControlIsOffWhenNil",
            "formatStyle", "sliderType" }));
    // Every pop-up gets its option groups, also without any.
    auto *inChoice
        = qobject_cast<PZInspectorSliver *>(built.chooser()->choices()[1]->sliversAndChoosers()[0]);
    QVERIFY(inChoice);
    // No "title" is recorded, since the row "2.1[1].1" passes null for the title of its editor;
    // "Flags" is the title of the sliver.
    QCOMPARE(names(built.record.settingsOf(inChoice->properties()[0])),
        QStringList({ "keyPath", "bitMask", "optionGroups" }));
}

void LayoutBuilderTest::numbersKeepTheTablesKinds()
{
    const Built built;
    auto *number = qobject_cast<PZInspectorNumberProperty *>(built.sliver(0, 0)->properties()[0]);
    QVERIFY(number);
    // The meta types are compared because QVariant treats numbers of different types as equal when
    // their values are, so comparing values would not notice an int that became a double.
    QCOMPARE(number->minimum().metaType(), QMetaType::fromType<qint32>());
    QCOMPARE(number->maximum().metaType(), QMetaType::fromType<double>());
    QCOMPARE(number->increment(), QVariant(0.1));
    // The row gives the plain number 1, which must arrive as this enumerator.
    QCOMPARE(number->formatStyle(), PZInspectorNumberProperty::FormatStyleDecimal);
    QVERIFY(number->nilValueControlIsOffWhenNil());

    auto *popUp
        = qobject_cast<PZInspectorTextEnumerationProperty *>(built.sliver(0, 1)->properties()[0]);
    QVERIFY(popUp);
    const QList<PZOptionGroup *> groups = popUp->optionGroups();
    QCOMPARE(groups.size(), 2);
    // The two groups of "Units" keep separate kinds: 65280ull stays unsigned 64-bit in the first,
    // and -1 stays a signed 32-bit number in the second.
    QCOMPARE(groups[0]->options()[0].value().metaType(), QMetaType::fromType<quint64>());
    QCOMPARE(groups[0]->options()[1].value().toULongLong(), 65535ull);
    QCOMPARE(groups[1]->options()[0].value().metaType(), QMetaType::fromType<qint32>());
    QCOMPARE(groups[1]->options()[0].value().toInt(), -1);
    // The choices of a chooser take their values from the option groups of its row, so the same
    // rule about kinds holds for them.
    QCOMPARE(built.chooser()->choices()[1]->value().metaType(), QMetaType::fromType<qint32>());
}

void LayoutBuilderTest::keyPathsAreJoinedFromTheirParts()
{
    const Built built;
    // The path for visibility uses the type, "NSView", and ends in "selectedObjects"; the paths
    // for values below use "NSViewCategory" and "selection".
    QCOMPARE(built.inspector->visibleKeyPath(),
        QStringLiteral("categorizedComponentControllers.NSView.selectedObjects"));
    auto *number = qobject_cast<PZInspectorNumberProperty *>(built.sliver(0, 0)->properties()[0]);
    QCOMPARE(number->keyPath(),
        QStringLiteral("categorizedComponentControllers.NSViewCategory.selection.count"));
    // The secondary key gets the same prefix as the main one, though the row holds only
    // "defaultCount".
    QCOMPARE(number->nonNilValueKeyPath(),
        QStringLiteral("categorizedComponentControllers.NSViewCategory.selection.defaultCount"));
    // A key wrapped in ownerKey() is read from the owner itself and must stay without any prefix.
    // The same holds for the visibility key of the sliver at "2.2".
    QCOMPARE(built.chooser()->keyPath(), QStringLiteral("rectangleType"));
    QCOMPARE(
        built.sliver(1, 1)->visibleKeyPath(), QStringLiteral("availableForMacOSX1080AndLater"));
}

void LayoutBuilderTest::childListsAreBuiltNew()
{
    const Built built;
    QCOMPARE(built.inspector->slices().size(), 1);
    // The six rows name places in two sections only, and both fall into a single slice.
    QCOMPARE(built.sections().size(), 2);
    QCOMPARE(built.sections()[0]->sliversAndChoosers().size(), 2);
    const QList<PZInspectorChooserChoice *> choices = built.chooser()->choices();
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices[0]->title(), QStringLiteral("Frame"));
    // A choice without items is given no list at all.
    QVERIFY(choices[0]->sliversAndChoosers().isEmpty());
    QVERIFY(!built.record.settingsOf(choices[0]).contains(QLatin1StringView("sliversAndChoosers")));
    QCOMPARE(choices[1]->sliversAndChoosers().size(), 1);
    // Two editors of one place share one sliver; a sliver without title gets none.
    QCOMPARE(built.sliver(0, 0)->properties().size(), 1);
    QVERIFY(!built.record.settingsOf(built.sliver(1, 1)).contains(QLatin1StringView("title")));
    // This is the flag between the null title and the visibility key in the row "2.2".
    QVERIFY(built.sliver(1, 1)->isFullWidth());
    // Children belong to their parent node.
    QCOMPARE(built.sections()[0]->parent(), built.inspector->slices()[0]);
}

void LayoutBuilderTest::twoBuildsGiveTwoTrees()
{
    const Built first;
    const Built second;
    // Both builds read the same constant table, so shared nodes would show up here as equal
    // pointers.
    QVERIFY(first.sliver(0, 0) != second.sliver(0, 0));
    QCOMPARE(first.sliver(0, 0)->owner(), &first.owner);
    QCOMPARE(second.sliver(0, 0)->owner(), &second.owner);
}

void LayoutBuilderTest::refusesMisplacedRows_data()
{
    // The number picks an entry of the array "tables" in the test, so the rows here and the
    // entries there must keep the same order.
    QTest::addColumn<int>("index");
    QTest::newRow("item skipped") << 0;
    QTest::newRow("section skipped") << 1;
    QTest::newRow("malformed") << 2;
    QTest::newRow("unknown choice") << 3;
    QTest::newRow("editor beside a chooser") << 4;
    QTest::newRow("sliver continued under another title") << 5;
}

void LayoutBuilderTest::refusesMisplacedRows()
{
    QFETCH(int, index);
    // Starts at item 2 although the section has no item 1 yet; the next table does the same with
    // section 2.
    static constexpr PZLayoutRow itemSkipped[] = { { "1.2", "A", Boolean, "a" } };
    static constexpr PZLayoutRow sectionSkipped[] = { { "2.1", "A", Boolean, "a" } };
    static constexpr PZLayoutRow malformed[] = { { "1..1", "A", Boolean, "a" } };
    // The chooser has one option, so 0 is the only valid index in the brackets, and [3] names a
    // choice that does not exist.
    static constexpr PZLayoutRow unknownChoice[] = {
        { "1.1", "Mode", Chooser, "mode", nullptr, { .optionGroups = { { { "A", 0 } } } } },
        { "1.1[3].1", "A", Boolean, "a" },
    };
    // Both rows name "1.1", but a chooser takes up its place alone. Two editors may share a place,
    // as long as the sliver's title is the same in both; the table after this one breaks that
    // second rule.
    static constexpr PZLayoutRow besideChooser[] = {
        { "1.1", "Mode", Chooser, "mode", nullptr, { .optionGroups = { { { "A", 0 } } } } },
        { "1.1", "Mode", Boolean, "a" },
    };
    static constexpr PZLayoutRow retitled[] = {
        { "1.1", "Size", Boolean, "a" },
        { "1.1", "Shape", Boolean, "b" },
    };
    static constexpr PZInspectorTable tables[] = { { itemSkipped }, { sectionSkipped },
        { malformed }, { unknownChoice }, { besideChooser }, { retitled } };
    const PZPaneEntry faulty { 1, "Faulty", "NSView", "NSView", &tables[index] };
    PZStubLayoutOwner owner;
    try {
        PZLayoutBuilder(&owner).buildInspector(faulty);
        // Reached only when the builder accepted the table without throwing; the macro records the
        // failure and leaves the test.
        QFAIL("the table was built");
    } catch (const platform::InternalInconsistency &failure) {
        // The text is checked so that an inconsistency raised for some unrelated reason does not
        // pass as a refusal. "Place" may stand at the start of the sentence, hence the comparison
        // without case.
        QVERIFY(failure.reason().contains(QStringLiteral("place"), Qt::CaseInsensitive)
            || failure.reason().contains(QStringLiteral("order")));
    }
}

// The owner tells which keys of the inspector's values it can write; an editor of another is
// shown, read-only. Keys of the owner itself are not asked about.
void LayoutBuilderTest::editorOfAKeyTheOwnerCannotWriteIsReadOnly()
{
    UnitsReadOnlyOwner owner;
    const std::unique_ptr<PZInspector> inspector
        = PZLayoutBuilder(&owner).buildInspector(sampleEntry);
    const QList<PZInspectorSection *> sections = inspector->slices().value(0)->sections();
    auto *count = qobject_cast<PZInspectorSliver *>(sections[0]->sliversAndChoosers()[0]);
    auto *units = qobject_cast<PZInspectorSliver *>(sections[0]->sliversAndChoosers()[1]);
    QVERIFY(count && units);
    // The neighbour in the same section stays enabled, which shows that the refusal counts for one
    // key and not for the section.
    QVERIFY(count->properties()[0]->isEnabled());
    QVERIFY(!units->properties()[0]->isEnabled());
    QVERIFY(owner.asked.contains(QStringLiteral("NSViewCategory.units")));
    // The chooser's key was declared with ownerKey(), so it must not turn up among the questions
    // under the values name.
    QVERIFY(!owner.asked.contains(QStringLiteral("NSViewCategory.rectangleType")));
}

} // namespace

QTEST_MAIN(LayoutBuilderTest)
#include "tst_layoutbuilder.moc"
