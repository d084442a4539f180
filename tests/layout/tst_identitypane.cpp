// The Identity pane over stub components: "Class and Type" for any selection, showing the
// first selected component's address in hexadecimal; "Identity" only while every selected
// component is a view.
#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "layoutfixture.h"
#include "uikit/growingtextfield.h"

#include <QTest>

namespace {

// Takes the first child at each level: slice, section, sliver, property. The inspector must have a
// slice with a section in it. The result is null when the first item is a chooser instead of a
// sliver, or when the first property is not a string property.
PZInspectorStringProperty *firstField(const PZInspector &inspector)
{
    const auto *sliver = qobject_cast<PZInspectorSliver *>(
        inspector.slices().value(0)->sections().value(0)->sliversAndChoosers().value(0));
    return sliver ? qobject_cast<PZInspectorStringProperty *>(sliver->properties().value(0))
                  : nullptr;
}

class IdentityPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void showsWhoIsSelected_data();
    void showsWhoIsSelected();
    void identifierOverTwoViews_data();
    void identifierOverTwoViews();
};

void IdentityPaneTest::showsWhoIsSelected_data()
{
    QTest::addColumn<QList<QStringList>>("selection");
    QTest::addColumn<QStringList>("shown");
    // What "Instance" shows for the first component, whose address is 4096 + 0xabc.
    QTest::addColumn<QString>("instance");
    // What "Identifier" shows (text, or the placeholder while empty) when it is shown.
    QTest::addColumn<QString>("identifier");

    const QStringList window = { "NSWindow" };
    // The superclasses are listed too, since a button counts as a view only through the "NSView"
    // among its types.
    const QStringList view = { "NSButton", "NSControl", "NSView" };
    QTest::newRow("a window") << QList<QStringList> { window } << QStringList { "Class and Type" }
                              << "0x1abc" << QString();
    QTest::newRow("a view") << QList<QStringList> { view }
                            << QStringList { "Class and Type", "Identity" } << "0x1abc"
                            << "No identifier";
    // The view comes first, so "Instance" still shows the view's address, but the window in the
    // selection is enough to hide "Identity".
    QTest::newRow("a view and a window")
        << QList<QStringList> { view, window } << QStringList { "Class and Type" } << "0x1abc"
        << QString();
    QTest::newRow("two views") << QList<QStringList> { view, view }
                               << QStringList { "Class and Type", "Identity" } << "0x1abc"
                               << "No identifier";
}

void IdentityPaneTest::showsWhoIsSelected()
{
    QFETCH(QList<QStringList>, selection);
    QFETCH(QStringList, shown);
    QFETCH(QString, instance);
    QFETCH(QString, identifier);

    ShownLayout layout(0);
    QList<PZStubComponent *> components;
    // The first component gets 0x1abc and a second one 0x1abd, so a field that read the wrong
    // component would show a different text.
    quint64 address = 0x1abc;
    for (const QStringList &types : selection) {
        auto *component = new PZStubComponent(types, {}, {}, &layout.owner);
        component->setInstance(address++);
        components.append(component);
    }
    layout.owner.inspect(components);

    const QList<PZInspector *> inspectors = layout.pane(0).inspectors();
    // Both inspectors stay in the pane whatever is selected; only the titles shown differ. That is
    // why the index 1 used further down holds in every row.
    QCOMPARE(inspectors.size(), 2);
    QTRY_COMPARE(shownTitles(layout.pane(0)), shown);

    PZInspectorStringProperty *instanceField = firstField(*inspectors[0]);
    // The text field is read only once the property's view is installed, which happens while
    // events are processed. The wait is therefore longer than the macro's usual five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(instanceField->isViewInstalled(), 10000);
    QTRY_COMPARE(instanceField->textField()->toPlainText(), instance);
    // An empty text stands for the rows in which "Identity" is hidden, where there is no field to
    // wait for.
    if (identifier.isEmpty())
        return;
    PZInspectorStringProperty *identifierField = firstField(*inspectors[1]);
    QTRY_VERIFY_WITH_TIMEOUT(identifierField->isViewInstalled(), 10000);
    // The components were created without an identifier, so the field has no text and the
    // placeholder is compared instead.
    QTRY_COMPARE(identifierField->textField()->placeholderText(), identifier);
    // Two views that both lack an identifier agree with each other, so the field stays editable
    // for them as it does for one view.
    QVERIFY(!identifierField->textField()->isReadOnly());
}

void IdentityPaneTest::identifierOverTwoViews_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("different identifiers") << "left"
                                           << "right";
    QTest::newRow("the same identifier") << "same"
                                         << "same";
}

// Over two views whose identifiers differ the field shows "Multiple Values" and cannot be
// edited; over two that agree a typed identifier goes to both, each by its own write.
void IdentityPaneTest::identifierOverTwoViews()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    ShownLayout layout(0);
    const QStringList view = { "NSButton", "NSControl", "NSView" };
    // The third argument gives the stub its values by key, here only the identifier.
    auto *one = new PZStubComponent(view, {}, { { "identifier", first } }, &layout.owner);
    auto *two = new PZStubComponent(view, {}, { { "identifier", second } }, &layout.owner);
    layout.owner.inspect({ one, two });
    PZInspectorStringProperty *field = firstField(*layout.pane(0).inspectors().value(1));
    QVERIFY(field);
    QTRY_VERIFY_WITH_TIMEOUT(field->isViewInstalled(), 10000);
    PZGrowingTextField *text = field->textField();
    if (first != second) {
        QTRY_COMPARE(text->placeholderText(), QStringLiteral("Multiple Values"));
        QVERIFY(text->toPlainText().isEmpty());
        QVERIFY(text->isReadOnly());
        // The keys are sent although the field is read-only, to show that neither typing nor
        // Return leads to a write on either component.
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("typed"));
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(one->writes().isEmpty());
        QVERIFY(two->writes().isEmpty());
        return;
    }
    QTRY_COMPARE(text->toPlainText(), first);
    QVERIFY(!text->isReadOnly());
    text->setFocus();
    // Selecting everything lets the typed text replace "same"; without it the result would mix
    // both words.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("typed"));
    QTest::keyClick(text, Qt::Key_Return);
    // One list serves both components: exactly one write each, holding the final text. A write for
    // each keystroke, or one that reached only the first view, would fail.
    const QList<QPair<QString, QVariant>> written { { "identifier", QStringLiteral("typed") } };
    QCOMPARE(one->writes(), written);
    QCOMPARE(two->writes(), written);
}

} // namespace

QTEST_MAIN(IdentityPaneTest)
#include "tst_identitypane.moc"
