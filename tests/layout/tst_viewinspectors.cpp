// The inspectors of table columns and table views, tab views, text views, and of every control
// and every view, at work over stub components: pop-ups that show and write whole values or
// their own bits of a shared mask, the row shown only where the toolkit has it, and the alpha
// stepper's limits. The current tab's pop-up is tested with the other pop-ups whose choices the
// target reports.
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "platform/value.h"
#include "showninspector.h"
#include "stublayoutowner.h"
#include "uikit/stepper.h"

#include <QTest>

#include <memory>

namespace {

constexpr int tableColumnEntry = 49;
constexpr int tableViewEntry = 50;
constexpr int tabViewEntry = 51;
constexpr int textViewEntry = 53;
constexpr int controlEntry = 56;
constexpr int viewEntry = 57;

// The types that a component of the inspector's kind reports.
QStringList typesFor(int entry)
{
    switch (entry) {
    case tableColumnEntry:
        return { QStringLiteral("NSTableColumn") };
    case tableViewEntry:
        return { QStringLiteral("NSTableView"), QStringLiteral("NSControl"),
            QStringLiteral("NSView") };
    case tabViewEntry:
        return { QStringLiteral("NSTabView"), QStringLiteral("NSView") };
    case textViewEntry:
        return { QStringLiteral("NSTextView"), QStringLiteral("NSText"), QStringLiteral("NSView") };
    case controlEntry:
        return { QStringLiteral("NSButton"), QStringLiteral("NSControl"),
            QStringLiteral("NSView") };
    default:
        return { QStringLiteral("NSBox"), QStringLiteral("NSView") };
    }
}

// Components of the inspector's kind, each with its own properties, inspected together.
QList<PZStubComponent *> inspectComponents(
    PZStubLayoutOwner &owner, int entry, const QList<QVariantMap> &properties)
{
    QList<PZStubComponent *> components;
    for (const QVariantMap &each : properties)
        components.append(new PZStubComponent(typesFor(entry), {}, each, &owner));
    owner.inspect(components);
    return components;
}

class ViewInspectorsTest : public QObject
{
    Q_OBJECT

private slots:
    void pickingAnOptionWritesWhereTheValueChanges_data();
    void pickingAnOptionWritesWhereTheValueChanges();
    void editorThatFollowsAnotherTellsWhy();
    void expansionToolTipsShowOnlyWhereTheToolkitHasThem_data();
    void expansionToolTipsShowOnlyWhereTheToolkitHasThem();
    void alphaStepsByATenthWithinItsLimits_data();
    void alphaStepsByATenthWithinItsLimits();
};

void ViewInspectorsTest::pickingAnOptionWritesWhereTheValueChanges_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("key");
    // The pop-up's place: section, sliver and editor within the sliver, counted from 1, 1, 0.
    QTest::addColumn<QList<int>>("place");
    // Per component, its value under the key; nil where it reports none.
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("enabled");
    // Nothing is picked for an empty title.
    QTest::addColumn<QString>("pick");
    // Per component, the one value written, or nil where nothing is.
    QTest::addColumn<QVariantList>("written");

    const QList<int> horizontal = { 2, 2, 0 };
    const QList<int> vertical = { 2, 3, 0 };
    const QString grid = QStringLiteral("gridStyleMask");
    const QVariant none;

    // Qt draws a table's grid in both directions or in neither: the horizontal pop-up writes the
    // whole mask (both directions solid 3 or dashed 9), the vertical one follows it, read-only.
    QTest::newRow("grid 9: horizontal Dashed, Solid writes 3")
        << tableViewEntry << grid << horizontal << QVariantList { 9 } << "Dashed" << true << "Solid"
        << QVariantList { 3 };
    QTest::newRow("grid 3: horizontal None writes 0, the vertical lines with it")
        << tableViewEntry << grid << horizontal << QVariantList { 3 } << "Solid" << true << "None"
        << QVariantList { 0 };
    QTest::newRow("grid 0: horizontal Solid writes 3, the vertical lines with it")
        << tableViewEntry << grid << horizontal << QVariantList { 0 } << "None" << true << "Solid"
        << QVariantList { 3 };
    QTest::newRow("grids 3 and 9: horizontal Dashed writes 9 to the first only")
        << tableViewEntry << grid << horizontal << QVariantList { 3, 9 } << "Multiple Values"
        << true << "Dashed" << QVariantList { 9, none };
    QTest::newRow("grid 10: no horizontal option matches")
        << tableViewEntry << grid << horizontal << QVariantList { 10 } << "No Selection" << true
        << "None" << QVariantList { 0 };
    QTest::newRow("grid 3: vertical Solid, following")
        << tableViewEntry << grid << vertical << QVariantList { 3 } << "Solid" << false << QString()
        << QVariantList { none };
    QTest::newRow("grid 0: vertical None, following")
        << tableViewEntry << grid << vertical << QVariantList { 0 } << "None" << false << QString()
        << QVariantList { none };
    QTest::newRow("grid 9: vertical Dashed, as Qt draws it")
        << tableViewEntry << grid << vertical << QVariantList { 9 } << "Dashed" << false
        << QString() << QVariantList { none };
    QTest::newRow("no grid reported")
        << tableViewEntry << grid << horizontal << QVariantList { none } << "No Selection" << false
        << QString() << QVariantList { none };

    const QString highlight = QStringLiteral("selectionHighlightStyle");
    QTest::newRow("highlight -1 is None")
        << tableViewEntry << highlight << QList { 2, 1, 0 } << QVariantList { -1 } << "None" << true
        << "Source List" << QVariantList { 1 };
    QTest::newRow("highlight None writes -1")
        << tableViewEntry << highlight << QList { 2, 1, 0 } << QVariantList { 0 } << "Regular"
        << true << "None" << QVariantList { -1 };
    QTest::newRow("column sizing, last before first")
        << tableViewEntry << QStringLiteral("columnAutoresizingStyle") << QList { 1, 2, 0 }
        << QVariantList { 4 } << "Last Column Only" << true << "First Column Only"
        << QVariantList { 5 };
    QTest::newRow("column resizing Both writes 3 where it differs")
        << tableColumnEntry << QStringLiteral("resizingMask") << QList { 3, 1, 0 }
        << QVariantList { 1, 3 } << "Multiple Values" << true << "Both" << QVariantList { 3, none };
    QTest::newRow("sort order, ascending first")
        << tableColumnEntry << QStringLiteral("pzSortDescriptorAscending") << QList { 2, 3, 0 }
        << QVariantList { 1 } << "Ascending" << true << "Descending" << QVariantList { 0 };

    const QString style = QStringLiteral("tabViewType");
    QTest::newRow("tab style 6 is Tabless")
        << tabViewEntry << style << QList { 2, 1, 0 } << QVariantList { 6 } << "Tabless" << true
        << "Tabless with bezel" << QVariantList { 4 };
    QTest::newRow("tab style Tabless with line writes 5")
        << tabViewEntry << style << QList { 2, 1, 0 } << QVariantList { 0 } << "Top tabs" << true
        << "Tabless with line" << QVariantList { 5 };

    const QString direction = QStringLiteral("baseWritingDirection");
    QTest::newRow("text view directions that differ")
        << textViewEntry << direction << QList { 2, 1, 0 } << QVariantList { 0, 1 }
        << "Multiple Values" << true << "Left to Right" << QVariantList { none, 0 };
    QTest::newRow("text view Natural writes -1")
        << textViewEntry << direction << QList { 2, 1, 0 } << QVariantList { 0 } << "Left to Right"
        << true << "Natural" << QVariantList { -1 };
    QTest::newRow("control direction -1 is Natural")
        << controlEntry << direction << QList { 4, 1, 0 } << QVariantList { -1 } << "Natural"
        << true << "Right To Left" << QVariantList { 1 };
    QTest::newRow("control Truncate Middle writes 5")
        << controlEntry << QStringLiteral("pzLineBreakMode") << QList { 1, 1, 0 }
        << QVariantList { 4 } << "Truncate Tail" << true << "Truncate Middle" << QVariantList { 5 };
    QTest::newRow("view focus ring")
        << viewEntry << QStringLiteral("focusRingType") << QList { 1, 1, 0 } << QVariantList { 2 }
        << "Exterior" << true << "Default" << QVariantList { 0 };
}

// A pop-up shows the option of the selected components' common value and writes the picked
// option to each component whose value changes, and nothing else. With a bit mask it shows and
// changes only its own bits of each component's own value.
void ViewInspectorsTest::pickingAnOptionWritesWhereTheValueChanges()
{
    QFETCH(int, entry);
    QFETCH(QString, key);
    QFETCH(QList<int>, place);
    QFETCH(QVariantList, values);
    QFETCH(QString, shown);
    QFETCH(bool, enabled);
    QFETCH(QString, pick);
    QFETCH(QVariantList, written);

    PZStubLayoutOwner owner;
    ShownInspector inspector(entry, owner);
    QList<QVariantMap> properties;
    for (const QVariant &value : values)
        properties.append(value.isValid() ? QVariantMap { { key, value } } : QVariantMap());
    const QList<PZStubComponent *> components = inspectComponents(owner, entry, properties);
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *popUp
        = inspector.editor<PZInspectorTextEnumerationProperty>(place[0], place[1], place[2]);
    QVERIFY(popUp);
    QVERIFY(popUp->keyPath().endsWith(QStringLiteral(".selection.") + key));
    QTRY_COMPARE(popUp->popUpButton()->currentText(), shown);
    QCOMPARE(popUp->popUpButton()->isEnabled(), enabled);
    if (pick.isEmpty())
        return;

    const int row = popUp->popUpButton()->findText(pick);
    QVERIFY(row >= 0);
    popUp->selectItemAtIndex(row);
    for (qsizetype index = 0; index < components.size(); ++index) {
        const auto writes = components[index]->writes();
        if (!written[index].isValid()) {
            QVERIFY2(writes.isEmpty(), qPrintable(QString::number(index)));
            continue;
        }
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].first, key);
        QVERIFY2(platform::isEqual(writes[0].second, written[index]),
            qPrintable(platform::describe(writes[0].second)));
    }
    QTRY_COMPARE(popUp->popUpButton()->currentText(), pick);
}

// The vertical grid follows the horizontal one, as Qt draws one grid: its pop-up is read-only
// and its tool tip says why.
void ViewInspectorsTest::editorThatFollowsAnotherTellsWhy()
{
    PZStubLayoutOwner owner;
    ShownInspector inspector(tableViewEntry, owner);
    inspectComponents(owner, tableViewEntry, { { { QStringLiteral("gridStyleMask"), 3 } } });
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *vertical = inspector.editor<PZInspectorTextEnumerationProperty>(2, 3);
    QVERIFY(vertical);
    QTRY_COMPARE(vertical->popUpButton()->currentText(), QStringLiteral("Solid"));
    QVERIFY(!vertical->popUpButton()->isEnabled());
    QVERIFY2(vertical->mainView()->toolTip().contains(QStringLiteral("follow Horizontal Grid")),
        qPrintable(vertical->mainView()->toolTip()));
}

void ViewInspectorsTest::expansionToolTipsShowOnlyWhereTheToolkitHasThem_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("toolkit with expansion tool tips") << true;
    QTest::newRow("older toolkit") << false;
}

// The expansion tool tips row follows the owner's toolkit; the Tag row above it stays.
void ViewInspectorsTest::expansionToolTipsShowOnlyWhereTheToolkitHasThem()
{
    QFETCH(bool, available);
    std::unique_ptr<PZStubLayoutOwner> owner
        = available ? std::make_unique<PZStubLayoutOwner>() : std::make_unique<OlderToolkitOwner>();
    ShownInspector inspector(controlEntry, *owner);
    inspectComponents(*owner, controlEntry,
        { { { QStringLiteral("tag"), 3 }, { QStringLiteral("allowsExpansionToolTips"), true } } });
    QTRY_VERIFY(inspector.inspector()->isVisible());
    PZInspectorSliver *tag = inspector.sliver(3, 1);
    PZInspectorSliver *toolTips = inspector.sliver(3, 2);
    QVERIFY(tag && toolTips);
    QTRY_VERIFY(tag->isVisible());
    QTRY_COMPARE(toolTips->isVisible(), available);
    QCOMPARE(toolTips->view()->isVisible(), available);
}

void ViewInspectorsTest::alphaStepsByATenthWithinItsLimits_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("expected");
    QTest::newRow("up from a half") << 0.5 << 1 << 0.6;
    QTest::newRow("down from a half") << 0.5 << -1 << 0.4;
    QTest::newRow("up from 1") << 1.0 << 1 << 1.0;
    QTest::newRow("down from 0") << 0.0 << -1 << 0.0;
}

void ViewInspectorsTest::alphaStepsByATenthWithinItsLimits()
{
    QFETCH(double, alpha);
    QFETCH(int, steps);
    QFETCH(double, expected);
    PZStubLayoutOwner owner;
    ShownInspector inspector(viewEntry, owner);
    const QList<PZStubComponent *> views
        = inspectComponents(owner, viewEntry, { { { QStringLiteral("alphaValue"), alpha } } });
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *editor = inspector.editor<PZInspectorNumberProperty>(2, 1);
    QVERIFY(editor && editor->stepper());
    QTRY_COMPARE(editor->stepper()->value(), alpha);

    editor->stepper()->stepBy(steps);
    const double value = platform::doubleValue(views[0]->properties().value("alphaValue"));
    QVERIFY2(qAbs(value - expected) < 1e-9, qPrintable(QString::number(value)));
}

} // namespace

QTEST_MAIN(ViewInspectorsTest)
#include "tst_viewinspectors.moc"
