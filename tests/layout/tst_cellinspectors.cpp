// The cell inspectors at work over cells: the pop-ups that show and write the selected cells'
// values, the segmented cell's attributes of the inspected segment, and number fields that
// show values rounded without writing them back. (The date picker cell's elements are tested
// with the date picker's.)
#include "connection/interfacecomponent.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layoutfixture.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"
#include "stublayoutowner.h"
#include "uikit/growingtextfield.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// A cell of the type, with the category it shares with its control.
PZStubComponent *cell(QObject *parent, const QString &type, const QString &category,
    const QVariantMap &properties = {})
{
    return new PZStubComponent({ type, QStringLiteral("NSCell") },
        category.isEmpty() ? QStringList() : QStringList { category }, properties, parent);
}

// The cell type and category of an inspector of the Attributes pane.
struct CellKind
{
    QString type;
    QString category;
};

CellKind kindOf(int entry)
{
    const PZPaneEntry *pane = PZInspectorFactory::paneEntry(entry);
    const QString type = QString::fromLatin1(pane->visibleType.name);
    const QString values = QString::fromLatin1(pane->valuesName.name);
    return { type, values == type ? QString() : values };
}

// The first editor of the inspector whose key path ends in the key.
template <typename Editor> Editor *editorOfKey(const PZInspector &inspector, const QString &key)
{
    const QString suffix = QStringLiteral(".selection.") + key;
    for (Editor *editor : inspector.findChildren<Editor *>())
        if (editor->keyPath().endsWith(suffix))
            return editor;
    return nullptr;
}

class CellInspectorsTest : public QObject
{
    Q_OBJECT

private slots:
    void popUpsShowAndWriteTheCellsValues_data();
    void popUpsShowAndWriteTheCellsValues();
    void choosingAnotherSegmentForgetsItsAttributes_data();
    void choosingAnotherSegmentForgetsItsAttributes();
    void untouchedNumberFieldsWriteNothing_data();
    void untouchedNumberFieldsWriteNothing();
};

void CellInspectorsTest::popUpsShowAndWriteTheCellsValues_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QList<int>>("writes");

    QTest::newRow("Cell: two line-break modes, Clip")
        << 74 << "lineBreakMode" << QVariantList { 0, 4 } << "Multiple Values"
        << "Clip" << QVariantList { 2, 2 } << QList { 1, 1 };
    // The target's numbers are 64-bit; the options' are 32-bit.
    QTest::newRow("Cell: natural direction, Right To Left")
        << 74 << "baseWritingDirection" << QVariantList { qint64(-1) } << "Natural"
        << "Right To Left" << QVariantList { 1 } << QList { 1 };
    QTest::newRow("Cell: the style shown already")
        << 74 << "backgroundStyle" << QVariantList { 2, 2 } << "Raised"
        << "Raised" << QVariantList { 2, 2 } << QList { 0, 0 };
    QTest::newRow("Popup Button Cell: one pulling down, Pull Down")
        << 66 << "pullsDown" << QVariantList { 0, 1 } << "Multiple Values"
        << "Pull Down" << QVariantList { 1, 1 } << QList { 1, 0 };
    QTest::newRow("Button Cell: two states, Off")
        << 62 << "state" << QVariantList { 1, -1 } << "Multiple Values"
        << "Off" << QVariantList { 0, 0 } << QList { 1, 1 };
    // The action sent after the edit must find the owner ready for it.
    QTest::newRow("Slider Cell: linear, Circular")
        << 70 << "pzSliderType" << QVariantList { 0 } << "Linear"
        << "Circular" << QVariantList { 1 } << QList { 1 };
    QTest::newRow("Level Indicator Cell: Relevancy")
        << 64 << "pzLevelIndicatorStyle" << QVariantList { 1 } << "Continuous"
        << "Relevancy" << QVariantList { 0 } << QList { 1 };
    QTest::newRow("Text Field Cell: editable, None")
        << 73 << "pzEditingBehavior" << QVariantList { 2 } << "Editable"
        << "None" << QVariantList { 0 } << QList { 1 };
    QTest::newRow("Text Field Cell: Sent On End Editing")
        << 73 << "pzSendsActionOnEndEditing" << QVariantList { 0, 0 } << "Send On Enter Only"
        << "Sent On End Editing" << QVariantList { 1, 1 } << QList { 1, 1 };
    QTest::newRow("Token Field Cell: Rounded")
        << 72 << "tokenStyle" << QVariantList { 0 } << "Default"
        << "Rounded" << QVariantList { 2 } << QList { 1 };
}

// A pop-up of a cell inspector shows the selected cells' common value (by number, whatever its
// width) and writes the picked one to each cell whose value differs, through the category the
// cell shares with its control.
void CellInspectorsTest::popUpsShowAndWriteTheCellsValues()
{
    QFETCH(int, entry);
    QFETCH(QString, key);
    QFETCH(QVariantList, values);
    QFETCH(QString, shown);
    QFETCH(QString, picked);
    QFETCH(QVariantList, expected);
    QFETCH(QList<int>, writes);

    PZStubLayoutOwner owner;
    ShownInspector inspector(entry, owner);
    const CellKind kind = kindOf(entry);
    QList<PZStubComponent *> cells;
    for (const QVariant &value : std::as_const(values))
        cells.append(cell(&owner, kind.type, kind.category, { { key, value } }));
    owner.inspect(cells);
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *popUp = editorOfKey<PZInspectorTextEnumerationProperty>(*inspector.inspector(), key);
    QVERIFY(popUp);
    QTRY_COMPARE(popUp->popUpButton()->currentText(), shown);

    const int row = popUp->popUpButton()->findText(picked);
    QVERIFY(row >= 0);
    popUp->selectItemAtIndex(row);
    for (qsizetype index = 0; index < cells.size(); ++index) {
        QVERIFY(platform::isEqual(cells[index]->properties().value(key), expected[index]));
        QCOMPARE(cells[index]->writes().size(), writes[index]);
    }
    QTRY_COMPARE(popUp->popUpButton()->currentText(), picked);
}

void CellInspectorsTest::choosingAnotherSegmentForgetsItsAttributes_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("scaling");

    QTest::newRow("another segment") << 1 << QString() << QString() << "No Selection";
    QTest::newRow("the segment shown already") << 0 << "First"
                                               << "7"
                                               << "None";
}

// The attributes of the inspected segment are those of the segment that the target reported
// last: once another segment is chosen they are not known until the target's answer, and the
// editors must not show (nor let the user edit as the new segment's) those of the segment
// chosen before. The cell's own values stay.
void CellInspectorsTest::choosingAnotherSegmentForgetsItsAttributes()
{
    QFETCH(int, segment);
    QFETCH(QString, label);
    QFETCH(QString, tag);
    QFETCH(QString, scaling);

    const QString labelKey = QStringLiteral("pzLabelForInspectedSegment");
    const QString tagKey = QStringLiteral("pzTagForInspectedSegment");
    const QString scalingKey = QStringLiteral("pzImageScalingForInspectedSegment");
    const QVariantMap first { { "segmentCount", 2 }, { "pzCurrentInspectedSegment", 0 },
        { "pzInspectedSegments", QVariantList { 0, 1 } },
        { "pzInspectedSegmentTitles", QVariantList { "First", "Second" } }, { labelKey, "First" },
        { tagKey, 7 }, { scalingKey, 2 } };
    auto component = std::make_shared<PZInterfaceComponent>();
    component->setClassName(QStringLiteral("NSSegmentedCell"));
    component->setTypes({ QStringLiteral("NSSegmentedCell"), QStringLiteral("NSCell") });
    component->setCategories({ QStringLiteral("NSSegmentedControlCategory") });
    component->setProperties(first);

    PZStubLayoutOwner owner;
    ShownInspector inspector(69, owner);
    owner.inspectObjects({ component.get() });
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *segments = inspector.editor<PZInspectorTextEnumerationProperty>(2, 1);
    auto *labelField = inspector.editor<PZInspectorStringProperty>(2, 2);
    auto *scalingPopUp = inspector.editor<PZInspectorTextEnumerationProperty>(2, 4);
    auto *tagField = inspector.editor<PZInspectorNumberProperty>(2, 5);
    auto *countField = inspector.editor<PZInspectorNumberProperty>(1, 3);
    QVERIFY(segments && labelField && scalingPopUp && tagField && countField);
    QTRY_COMPARE(labelField->textField()->toPlainText(), QStringLiteral("First"));
    QTRY_COMPARE(tagField->textField()->text(), QStringLiteral("7"));
    QTRY_COMPARE(scalingPopUp->popUpButton()->currentText(), QStringLiteral("None"));

    const int row = segments->rowForValue(segment);
    QVERIFY(row >= 0);
    segments->selectItemAtIndex(row);
    QCOMPARE(platform::valueForKey(component.get(), QStringLiteral("pzCurrentInspectedSegment")),
        QVariant(segment));
    QTRY_COMPARE(labelField->textField()->toPlainText(), label);
    QTRY_COMPARE(tagField->textField()->text(), tag);
    QTRY_COMPARE(scalingPopUp->popUpButton()->currentText(), scaling);
    QCOMPARE(countField->textField()->text(), QStringLiteral("2"));

    // The target's answer describes the segment now inspected.
    QVariantMap answer = first;
    answer.insert(QStringLiteral("pzCurrentInspectedSegment"), segment);
    answer.insert(labelKey, QStringLiteral("Second"));
    answer.insert(tagKey, 8);
    answer.insert(scalingKey, 0);
    component->setProperties(answer);
    QTRY_COMPARE(labelField->textField()->toPlainText(), QStringLiteral("Second"));
    QTRY_COMPARE(tagField->textField()->text(), QStringLiteral("8"));
    QTRY_COMPARE(scalingPopUp->popUpButton()->currentText(), QStringLiteral("Proportionally Down"));
}

void CellInspectorsTest::untouchedNumberFieldsWriteNothing_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // How many fraction digits the field shows at most.
    QTest::addColumn<int>("digits");

    QTest::newRow("Level Indicator Cell, current") << 64 << "doubleValue" << QVariant(2.5) << 0;
    QTest::newRow("Level Indicator Cell, warning") << 64 << "warningValue" << QVariant(0.4) << 0;
    QTest::newRow("Level Indicator Cell, maximum") << 64 << "maxValue" << QVariant(99.7) << 0;
    QTest::newRow("Token Field Cell, delay") << 72 << "completionDelay" << QVariant(0.75) << 0;
    QTest::newRow("Token Field, delay") << 54 << "completionDelay" << QVariant(1.5) << 0;
    QTest::newRow("Slider Cell, current") << 70 << "doubleValue" << QVariant(0.125) << 2;
    QTest::newRow("Stepper Cell, increment") << 71 << "increment" << QVariant(0.005) << 2;
    QTest::newRow("Combo Box Cell, visible items")
        << 61 << "numberOfVisibleItems" << QVariant(4.5) << 0;
}

// A number field shows a value with its format's fraction digits; passing through the field, or
// confirming it untouched, writes nothing, so the value is never written back rounded. What
// the user types is written.
void CellInspectorsTest::untouchedNumberFieldsWriteNothing()
{
    QFETCH(int, entry);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, digits);

    PZStubLayoutOwner owner;
    ShownInspector inspector(entry, owner);
    const CellKind kind = kindOf(entry);
    PZStubComponent *component = entry < 61
        ? new PZStubComponent({ kind.type, QStringLiteral("NSControl"), QStringLiteral("NSView") },
            { kind.category }, { { key, value } }, &owner)
        : cell(&owner, kind.type, kind.category, { { key, value } });
    owner.inspect({ component });
    QTRY_VERIFY(inspector.inspector()->isVisible());
    auto *number = editorOfKey<PZInspectorNumberProperty>(*inspector.inspector(), key);
    QVERIFY(number);
    QLineEdit *field = number->textField();
    QTRY_VERIFY(field->isVisible() && !field->text().isEmpty());
    const QRegularExpression format(digits == 0
            ? QStringLiteral("^-?\\d+$")
            : QStringLiteral("^-?\\d+([.,]\\d{1,%1})?$").arg(digits));
    QVERIFY2(format.match(field->text()).hasMatch(), qPrintable(field->text()));

    field->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    field->clearFocus();
    QTRY_VERIFY(!field->hasFocus());
    QCOMPARE(component->writes(), (QList<QPair<QString, QVariant>>()));
    QCOMPARE(component->properties().value(key), value);

    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(component->writes().size(), 1);
    QCOMPARE(component->writes().first().first, key);
    QCOMPARE(platform::doubleValue(component->properties().value(key)), 7.0);
}

} // namespace

QTEST_MAIN(CellInspectorsTest)
#include "tst_cellinspectors.moc"
