// The window-level inspectors of the Attributes pane at work over stub components: what their
// mask checkboxes and pop-ups show, and the integers an edit writes to each selected component.
// Several editors share one integer key (the window's style mask, its collection behaviour);
// each must write only its own bits and keep the others.
#include "inspector/inspector.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layoutfixture.h"

#include <QTest>

namespace {

// The components, each with the types given and one value of the key, selected in the shown
// layout's owner; the inspector of the title in the Attributes pane.
struct Scene : ShownLayout
{
    QList<PZStubComponent *> components;

    Scene(const QStringList &types, const QString &key, const QVariantList &values)
        : ShownLayout(1)
    {
        for (const QVariant &value : values)
            components.append(new PZStubComponent(types, {}, { { key, value } }, &owner));
        owner.inspect(components);
    }

    PZInspector *inspector(const QString &title) const
    {
        for (PZInspector *candidate : pane(1).inspectors())
            if (candidate->title() == title)
                return candidate;
        return nullptr;
    }
};

QList<PZInspectorSliver *> sliversOf(const PZInspector &inspector)
{
    QList<PZInspectorSliver *> slivers;
    for (PZInspectorSection *section : inspector.slices().value(0)->sections())
        for (PZInspectorNode *node : section->sliversAndChoosers())
            if (auto *sliver = qobject_cast<PZInspectorSliver *>(node))
                slivers.append(sliver);
    return slivers;
}

// The checkbox titled so, or the pop-up of the sliver titled so.
PZInspectorProperty *editorNamed(const PZInspector &inspector, const QString &name)
{
    for (PZInspectorSliver *sliver : sliversOf(inspector))
        for (PZInspectorProperty *editor : sliver->properties()) {
            if (qobject_cast<PZInspectorBooleanProperty *>(editor) && editor->title() == name)
                return editor;
            if (qobject_cast<PZInspectorTextEnumerationProperty *>(editor)
                && sliver->title() == name)
                return editor;
        }
    return nullptr;
}

// "on", "off" or "mixed" for a checkbox; the pop-up's current item.
QString shownText(PZInspectorProperty *editor)
{
    if (auto *box = qobject_cast<PZInspectorBooleanProperty *>(editor)) {
        switch (box->checkbox()->checkState()) {
        case Qt::Checked:
            return QStringLiteral("on");
        case Qt::Unchecked:
            return QStringLiteral("off");
        case Qt::PartiallyChecked:
            return QStringLiteral("mixed");
        }
    }
    return qobject_cast<PZInspectorTextEnumerationProperty *>(editor)->popUpButton()->currentText();
}

// The values written to the key, as text, so that -1 and a large unsigned number differ.
QStringList writesOf(const PZStubComponent &component, const QString &key)
{
    QStringList values;
    for (const auto &[written, value] : component.writes())
        if (written == key)
            values.append(value.toString());
    return values;
}

class WindowLevelInspectorsTest : public QObject
{
    Q_OBJECT

private slots:
    void editsWriteTheirOwnBits_data();
    void editsWriteTheirOwnBits();
};

void WindowLevelInspectorsTest::editsWriteTheirOwnBits_data()
{
    QTest::addColumn<QString>("inspector");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("values");
    // "Editor=shown" for each editor looked at before any edit.
    QTest::addColumn<QStringList>("shown");
    // Each edit: a checkbox's title (a click), or "Sliver=Option" (a pick in the pop-up).
    QTest::addColumn<QStringList>("edits");
    // The values written to the key, per component, in order.
    QTest::addColumn<QList<QStringList>>("written");

    const QStringList window = { QStringLiteral("NSWindow") };
    const QStringList panel = { QStringLiteral("NSPanel"), QStringLiteral("NSWindow") };
    QTest::newRow("style mask 15: resize off and on")
        << "Window" << window << "styleMask" << QVariantList { 15 }
        << QStringList { "Title Bar=on", "Close=on", "Minimize=on", "Resize=on",
               "Unified Title And Toolbar=off" }
        << QStringList { "Resize", "Resize" } << QList<QStringList> { { "7", "15" } };
    // Only the window whose mask changes is written, and it keeps its other bits.
    QTest::newRow("close bit in one of two windows")
        << "Window" << window << "styleMask" << QVariantList { 4099, 4097 }
        << QStringList { "Close=mixed", "Title Bar=on", "Unified Title And Toolbar=on" }
        << QStringList { "Close", "Close" }
        << QList<QStringList> { { "4097" }, { "4099", "4097" } };
    QTest::newRow("collection behaviour 129")
        << "Window" << window << "collectionBehavior" << QVariantList { 129 }
        << QStringList { "Spaces=Can Join All Spaces", "Exposé=Inferred Behavior",
               "Cycling=Inferred Behavior", "Full Screen=Primary Window" }
        << QStringList { "Cycling=Ignores Cycle", "Spaces=Inferred Behavior" }
        << QList<QStringList> { { "193", "192" } };
    QTest::newRow("collection behaviour over two windows")
        << "Window" << window << "collectionBehavior" << QVariantList { 257, 2 }
        << QStringList { "Spaces=Multiple Values", "Full Screen=Multiple Values" }
        << QStringList { "Exposé=Stationary Behavior" }
        << QList<QStringList> { { "273" }, { "18" } };
    // Values that match no option select none of them.
    QTest::newRow("both spaces bits")
        << "Window" << window << "collectionBehavior" << QVariantList { 3 }
        << QStringList { "Spaces=No Selection" } << QStringList() << QList<QStringList> { {} };
    // A mask that the target reports as no number counts as no bits set.
    QTest::newRow("mask that is no number")
        << "Window" << window << "styleMask" << QVariantList { QStringLiteral("junk") }
        << QStringList { "Close=off" } << QStringList { "Close" } << QList<QStringList> { { "2" } };
    QTest::newRow("panel: non activating on and off")
        << "Panel" << panel << "styleMask" << QVariantList { 15 }
        << QStringList { "Non Activating=off" }
        << QStringList { "Non Activating", "Non Activating" }
        << QList<QStringList> { { "143", "15" } };
    // The panel's window checkboxes leave its non-activating bit alone.
    QTest::newRow("panel: window bits keep bit 128")
        << "Window" << panel << "styleMask" << QVariantList { 143 } << QStringList { "Minimize=on" }
        << QStringList { "Minimize" } << QList<QStringList> { { "139" } };
    QTest::newRow("menu item state: mixed then off")
        << "Menu Item" << QStringList { "NSMenuItem" } << "state" << QVariantList { 1 }
        << QStringList { "State=On" } << QStringList { "State=Mixed", "State=Off" }
        << QList<QStringList> { { "-1", "0" } };
    QTest::newRow("constraints with different relations")
        << "Constraint" << QStringList { "NSLayoutConstraint" } << "relation"
        << QVariantList { 1, -1 } << QStringList { "Relation=Multiple Values" }
        << QStringList { "Relation=Equal" } << QList<QStringList> { { "0" }, { "0" } };
}

void WindowLevelInspectorsTest::editsWriteTheirOwnBits()
{
    QFETCH(QString, inspector);
    QFETCH(QStringList, types);
    QFETCH(QString, key);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, edits);
    QFETCH(QList<QStringList>, written);

    Scene scene(types, key, values);
    PZInspector *node = scene.inspector(inspector);
    QVERIFY(node);
    QTRY_VERIFY_WITH_TIMEOUT(node->isVisible(), 10000);

    for (const QString &expected : shown) {
        const QString name = expected.section(u'=', 0, 0);
        PZInspectorProperty *editor = editorNamed(*node, name);
        QVERIFY2(editor, qPrintable(name));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isViewInstalled(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(editor), expected.section(u'=', 1), 10000);
    }

    for (const QString &edit : edits) {
        PZInspectorProperty *editor = editorNamed(*node, edit.section(u'=', 0, 0));
        QVERIFY2(editor, qPrintable(edit));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isViewInstalled(), 10000);
        if (auto *box = qobject_cast<PZInspectorBooleanProperty *>(editor)) {
            box->checkbox()->click();
        } else {
            auto *popUp = qobject_cast<PZInspectorTextEnumerationProperty *>(editor);
            const int row = popUp->popUpButton()->findText(edit.section(u'=', 1));
            QVERIFY2(row >= 0, qPrintable(edit));
            popUp->selectItemAtIndex(row);
        }
    }

    for (qsizetype index = 0; index < scene.components.size(); ++index)
        QCOMPARE(writesOf(*scene.components[index], key), written[index]);
}

} // namespace

QTEST_MAIN(WindowLevelInspectorsTest)
#include "tst_windowlevelinspectors.moc"
