/*
 * Drives two inspector editors through their real widgets: a push button that sends an action, and
 * an editable combo box that takes a resource name. Each test binds an editor to an owner's items
 * by key path, puts its view in a shown host window and waits for installation before touching the
 * widget. Results are then read back from the widget, the items' values and write counts, and the
 * owner's action count. Locals are destroyed in reverse order, so the host window goes first, then
 * the editor, then the owner it was bound to.
 */
#include "editorfixture.h"

#include "inspector/inspectoractionproperty.h"
#include "inspector/inspectorresourceproperty.h"
#include "platform/value.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ActionResourcePropertyTest : public QObject
{
    Q_OBJECT

private slots:
    // Without a value key path a click has nothing to write, so the selected item keeps a write
    // count of 0 while the action count rises with each click.
    void actionClickSendsTheActionOnly()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ 1 }, { 0 });
        owner.setFlag(QStringLiteral("Reload"));
        PZInspectorActionProperty editor(&owner);
        editor.setTitle(QStringLiteral("Refresh"));
        editor.setTitleKeyPath(QStringLiteral("flag"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        // The title read through the key path wins over the fixed one: "Refresh" was set, yet
        // "Reload" shows.
        QCOMPARE(editor.button()->text(), QStringLiteral("Reload"));
        editor.button()->click();
        QCOMPARE(owner.actions, 1);
        editor.button()->click();
        QCOMPARE(owner.actions, 2);
        QCOMPARE(items[0]->writes, 0);
    }

    // With a keyPath the button's state follows the owner's value, and a click writes the
    // state it moves to before the action goes out.
    void actionClickWritesItsStateAtTheKeyPath()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ false }, { 0 });
        PZInspectorActionProperty editor(&owner);
        editor.setTitle(QStringLiteral("Toggle"));
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QVERIFY(!editor.state());
        editor.button()->click();
        // No waiting is needed here: the write and the action have both happened by the time
        // click() returns.
        QCOMPARE(items[0]->value(), QVariant(true));
        QCOMPARE(items[0]->writes, 1);
        QCOMPARE(owner.actions, 1);
        QVERIFY(editor.state());
        items[0]->setValue(false);
        // Polling lets the editor catch up with a change made outside it. The next click must
        // start from false: it then writes true again, whereas a stale true state would write
        // false.
        QTRY_VERIFY(!editor.state());
        editor.button()->click();
        QCOMPARE(items[0]->value(), QVariant(true));
        QCOMPARE(owner.actions, 2);
    }

    // Qt Test runs the function of the same name once per row. "values" makes one item per entry
    // and "selected" holds indexes into that list. Disagreeing items leave the box enabled, so one
    // name can still be given to them all; only the empty selection disables it.
    void resourceShowsValuesAndMarkers_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing selected") << QVariantList { "NSAdd" } << QList<int> {} << ""
                                          << "No Selection" << false;
        QTest::newRow("disagree") << QVariantList { "NSAdd", "NSRemove" } << QList<int> { 0, 1 }
                                  << ""
                                  << "Multiple Values" << true;
        QTest::newRow("nil") << QVariantList { QVariant() } << QList<int> { 0 } << ""
                             << "Image" << true;
        QTest::newRow("name") << QVariantList { "NSAdd" } << QList<int> { 0 } << "NSAdd"
                              << "Image" << true;
    }
    void resourceShowsValuesAndMarkers()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, selected);
        QFETCH(QString, text);
        QFETCH(QString, placeholder);
        QFETCH(bool, enabled);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues(values, selected);
        PZInspectorResourceProperty editor(&owner);
        editor.setPlaceholder(QStringLiteral("Image"));
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.comboBox()->currentText(), text);
        QCOMPARE(editor.comboBox()->lineEdit()->placeholderText(), placeholder);
        QCOMPARE(editor.comboBox()->isEnabled(), enabled);
        // Return on the untouched box writes nothing, markers least of all.
        QTest::keyClick(editor.comboBox()->lineEdit(), Qt::Key_Return);
        // Unselected items are checked too.
        for (EditedItem *item : items)
            QCOMPARE(item->writes, 0);
    }

    // Typed letters complete from the owner's names; Return writes the completed name and
    // ends the edit. The list follows the owner's names.
    void resourceCompletesFromTheOwnersNames()
    {
        EditedOwner owner;
        owner.setNames(QStringList { QStringLiteral("NSAdd"), QStringLiteral("NSRemove") });
        PZInspectorResourceProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setResourcesKeyPath(QStringLiteral("names"));
        editor.setActionName(QStringLiteral("Set Image"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        // The values are set after the host exists because the call takes the host's undo manager.
        // The two items differ (none and "x"), so the selection has no common name to show.
        const QList<EditedItem *> items
            = owner.setValues({ QVariant(), "x" }, { 0, 1 }, host.undo());
        QTRY_VERIFY(editor.isViewInstalled());
        // Pending updates must reach the box before typing starts.
        EditorHost::settle();
        QCOMPARE(editor.comboBox()->count(), 2);
        QLineEdit *field = editor.comboBox()->lineEdit();
        field->setFocus();
        // "NS" fits both names; the "R" leaves only "NSRemove", and the field fills in the rest.
        QTest::keyClicks(field, QStringLiteral("NSR"));
        QCOMPARE(field->text(), QStringLiteral("NSRemove"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(items[0]->value(), QVariant(QStringLiteral("NSRemove")));
        QCOMPARE(items[1]->value(), QVariant(QStringLiteral("NSRemove")));
        // One Return writes both items but sends a single action.
        QCOMPARE(owner.actions, 1);
        // The undo group has to close before its name is read.
        EditorHost::settle();
        QCOMPARE(host.undo()->undoActionName(), QStringLiteral("Set Image"));

        owner.setNames(QStringList { QStringLiteral("NSShare") });
        QTRY_COMPARE(editor.comboBox()->count(), 1);
        QCOMPARE(editor.comboBox()->itemText(0), QStringLiteral("NSShare"));
    }

    // A name that is not offered is written as typed.
    void resourceTakesAnyName()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "NSAdd" }, { 0 });
        PZInspectorResourceProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QLineEdit *field = editor.comboBox()->lineEdit();
        // Selecting the old text makes the typing replace "NSAdd" instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Custom"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(items[0]->value(), QVariant(QStringLiteral("Custom")));
        // Six letters and a Return make one write, so typing alone writes nothing.
        QCOMPARE(items[0]->writes, 1);
    }
};

} // namespace

QTEST_MAIN(ActionResourcePropertyTest)
#include "tst_actionresourceproperty.moc"
