/*
 * Runs the colour pop-up editor against selected objects that hold colours. The tests bind a
 * PZInspectorColorProperty to selectedValue(), host it, and check the title, the enabled state and
 * the colour of its pop-up button. Edits go through pick(), which stands in for the user. They
 * reach the objects at once, whereas changes made to the objects reach the button later, so the
 * button is then read with QTRY_ macros.
 */
#include "editorfixture.h"

#include "inspector/inspectorcolorproperty.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/colorpopupbutton.h"

#include <QTest>

namespace {

QVariant red()
{
    return QVariant::fromValue(platform::Color::rgb(1, 0, 0));
}

QVariant blue()
{
    return QVariant::fromValue(platform::Color::rgb(0, 0, 1));
}

// Picks the colour in the pop-up as the user does.
void pick(PZColorPopUpButton *popUp, const QVariant &color)
{
    // The signal carries no colour, so the selection must be in place before it is emitted.
    popUp->setSelectedColor(color);
    emit popUp->colorActivated();
}

class ColorPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    // The title column is what the button displays in place of a plain colour: a marker text, or
    // the word for the default colour.
    void showsValuesAndMarkers_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing selected")
            << QVariantList { red() } << QList<int> {} << "No Selection" << false;
        QTest::newRow("disagree") << QVariantList { red(), blue() } << QList<int> { 0, 1 }
                                  << "Multiple Values" << true;
        // Blue is the default colour the test sets, so the value is shown by name.
        QTest::newRow("default colour")
            << QVariantList { blue() } << QList<int> { 0 } << "Default" << true;
    }
    void showsValuesAndMarkers()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, selected);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        EditedOwner owner;
        owner.setValues(values, selected);
        PZInspectorColorProperty editor(&owner);
        // Set for every row. In the "disagree" row one object also holds this default, and the
        // title must still be "Multiple Values".
        editor.setDefaultColor(blue());
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.popUpButton()->title(), title);
        QCOMPARE(editor.popUpButton()->isEnabled(), enabled);
    }

    // Red is picked while the objects hold red and blue. Both must end up red, and the owner's
    // action must run once for the whole pick, not once per object.
    void pickWritesEveryObjectOnce()
    {
        EditedOwner owner;
        PZInspectorColorProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionName(QStringLiteral("Set Border Color"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        const QList<EditedItem *> items = owner.setValues({ red(), blue() }, { 0, 1 }, host.undo());
        QTRY_VERIFY(editor.isViewInstalled());
        pick(editor.popUpButton(), red());
        // Read without running the event loop: the values are written and the action is sent
        // before pick() returns, while the undo name is read only after settling.
        QVERIFY(platform::isEqual(items[0]->value(), red()));
        QVERIFY(platform::isEqual(items[1]->value(), red()));
        QCOMPARE(owner.actions, 1);
        EditorHost::settle();
        QCOMPARE(host.undo()->undoActionName(), QStringLiteral("Set Border Color"));

        // The colour that is already set: no write, no end of the edit.
        QTRY_COMPARE(editor.popUpButton()->selectedColor(), red());
        // The total is taken as a baseline, so the check below does not depend on how many writes
        // the first pick needed.
        const int writes = items[0]->writes + items[1]->writes;
        pick(editor.popUpButton(), red());
        QCOMPARE(items[0]->writes + items[1]->writes, writes);
        QCOMPARE(owner.actions, 1);
    }

    // A new value makes the button refresh, and that refresh must not enable it again while the
    // flag is false.
    void enabledKeyPathHoldsAcrossChanges()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ red() }, { 0 });
        owner.setFlag(false);
        PZInspectorColorProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setEnabledKeyPath(QStringLiteral("flag"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QVERIFY(!editor.popUpButton()->isEnabled());
        items[0]->setValue(blue());
        // Waiting for blue makes sure the refresh has happened; checked earlier, the enabled state
        // would still be the one from before the change.
        QTRY_COMPARE(editor.popUpButton()->selectedColor(), blue());
        QVERIFY(!editor.popUpButton()->isEnabled());
        // The flag changes alone here, so the editor has to follow it without any change of the
        // value.
        owner.setFlag(true);
        QTRY_VERIFY(editor.popUpButton()->isEnabled());
    }
};

} // namespace

QTEST_MAIN(ColorPropertyTest)
#include "tst_colorproperty.moc"
