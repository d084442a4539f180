// The owner side of the built-in layout over the stub owner: the keys every owner answers
// itself, and which inspectors show for a selection.
#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "layoutfixture.h"
#include "objectmodel/keyvaluecoding.h"
#include "stublayoutowner.h"

#include <QTest>

namespace {

PZStubComponent *component(QObject *parent, const QStringList &types, const QString &category)
{
    return new PZStubComponent(
        types, category.isEmpty() ? QStringList() : QStringList { category }, {}, parent);
}

class LayoutOwnerTest : public QObject
{
    Q_OBJECT

private slots:
    void ownerAnswersItsOwnKeys();
    void inspectorsShowForTypesCommonToTheSelection_data();
    void inspectorsShowForTypesCommonToTheSelection();
};

void LayoutOwnerTest::ownerAnswersItsOwnKeys()
{
    PZStubLayoutOwner owner;
    QCOMPARE(platform::valueForKeyPath(&owner, QStringLiteral("availableForMacOSX1080AndLater")),
        QVariant(true));
    QCOMPARE(platform::valueForKeyPath(&owner, QStringLiteral("pzExternalTigerEditMode")),
        QVariant(false));
    QCOMPARE(platform::valueForKeyPath(&owner, QStringLiteral("rectangleType")).toUInt(), 0u);
    // Two editors send this after an edit without asking; the owner accepts it.
    QVERIFY(QMetaObject::invokeMethod(&owner, "constrainBoundsOfSelectionToNearestLegalSize"));
}

void LayoutOwnerTest::inspectorsShowForTypesCommonToTheSelection_data()
{
    QTest::addColumn<QList<QStringList>>("selection");
    QTest::addColumn<QStringList>("shown");
    const QStringList picker = { QStringLiteral("NSDatePicker"), QStringLiteral("NSControl"),
        QStringLiteral("NSView"), QStringLiteral("NSDatePickerCategory") };
    const QStringList pickerCell = { QStringLiteral("NSDatePickerCell"), QStringLiteral("NSCell"),
        QStringLiteral("NSDatePickerCategory") };
    const QStringList formatter = { QStringLiteral("NSDateFormatter") };
    // A date picker is a control and a view: the generic inspectors follow its own.
    const QStringList pickerInspectors
        = { QStringLiteral("Date Picker"), QStringLiteral("Control"), QStringLiteral("View") };
    QTest::newRow("nothing") << QList<QStringList>() << QStringList();
    QTest::newRow("a date picker") << QList<QStringList> { picker } << pickerInspectors;
    QTest::newRow("two date pickers") << QList<QStringList> { picker, picker } << pickerInspectors;
    // They share only the category, for which no inspector shows.
    QTest::newRow("a date picker and its cell")
        << QList<QStringList> { picker, pickerCell } << QStringList();
    QTest::newRow("a date formatter")
        << QList<QStringList> { formatter } << QStringList { QStringLiteral("Date Formatter") };
}

void LayoutOwnerTest::inspectorsShowForTypesCommonToTheSelection()
{
    QFETCH(QList<QStringList>, selection);
    QFETCH(QStringList, shown);
    PZStubLayoutOwner owner;
    const auto root = PZInspectorFactory::createTabbedInspector(&owner);
    // Visibility follows the owner on a later pass of the event loop.
    // A selection seen before leaves controllers behind; they must not show anything now.
    owner.inspect({ component(&owner, { QStringLiteral("NSDatePicker") }, QString()) });
    QList<PZStubComponent *> components;
    for (const QStringList &names : selection) {
        QStringList types = names;
        const QString category
            = types.last().endsWith(QStringLiteral("Category")) ? types.takeLast() : QString();
        components.append(component(&owner, types, category));
    }
    owner.inspect(components);
    QTRY_COMPARE(shownTitles(*root->panes()[1]), shown);
    QTRY_COMPARE(shownTitles(*root->panes()[0]).contains(QStringLiteral("Class and Type")),
        !selection.isEmpty());
}

} // namespace

QTEST_MAIN(LayoutOwnerTest)
#include "tst_layoutowner.moc"
