/*
 * Runs two inspector editors, a pop-up menu of commands and a date picker, against a ListOwner
 * that they read through key paths. Tests configure an editor, show its view in an UndoWindow
 * through install(), then trigger a command, pick a date or change the owner. They check what the
 * widget shows, what reached the items and how often the owner's action ran. Titles and key paths
 * are set before install(), since the first checks read the view as soon as it is installed.
 */
#include "enumerationfixture.h"

#include "inspector/inspectordateproperty.h"
#include "inspector/inspectormenuactionproperty.h"
#include "platform/value.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// Goes through the selection, so the same path yields one date when the selected items agree and a
// marker when they differ or nothing is selected.
const QString valueOfSelection = QStringLiteral("items.selection.value");

// Puts the editor's view into the window and waits up to ten seconds for it to report itself
// installed; the checks after this call rely on that state.
void install(PZInspectorProperty *editor, QWidget *window)
{
    editor->view()->setParent(window);
    window->resize(300, 80);
    editor->view()->resize(300, 60);
    window->show();
    QVERIFY(QTest::qWaitFor([editor] { return editor->isViewInstalled(); }, 10000));
}

// A null menu and a menu without actions both give an empty list, so callers can compare without
// testing the pointer first.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    if (menu) {
        for (const QAction *action : menu->actions())
            texts.append(action->text());
    }
    return texts;
}

QVariantList actionList(const QList<QAction *> &actions)
{
    QVariantList list;
    for (QAction *action : actions)
        list.append(platform::fromObject(action));
    return list;
}

// Dates as the wire delivers them.
const platform::Date firstDate
    = platform::Date::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
const platform::Date secondDate
    = platform::Date::fromDateTime(QDateTime(QDate(2025, 7, 9), QTime(8, 30)));
// Objects at namespace scope are initialised in order of definition, so the dates must stay above
// the variants built from them.
const QVariant firstValue = QVariant::fromValue(firstDate);
const QVariant secondValue = QVariant::fromValue(secondDate);

class MenuActionAndDatePropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void menuOffersTheOwnersCommandsUnderItsTitle()
    {
        ListOwner owner;
        QAction left(QStringLiteral("Align Left")), right(QStringLiteral("Align Right"));
        int ran = 0;
        connect(&right, &QAction::triggered, this, [&ran] { ++ran; });
        owner.setValues(actionList({ &left, &right }));
        PZInspectorMenuActionProperty editor(&owner);
        editor.setTitle(QStringLiteral("Position Graphic"));
        editor.setMenuItemsKeyPath(QStringLiteral("values"));
        UndoWindow window;
        install(&editor, &window);
        QCOMPARE(editor.popUpButton()->text(), QStringLiteral("Position Graphic"));
        QCOMPARE(actionTexts(editor.menu()),
            (QStringList { QStringLiteral("Align Left"), QStringLiteral("Align Right") }));

        // Index 1 is Align Right, whose own triggered signal counts the run. The editor has no
        // action selector here, so owner.actions stays 0.
        editor.menu()->actions().at(1)->trigger();
        QCOMPARE(ran, 1);
        QCOMPARE(owner.actions, 0);
        QCOMPARE(editor.popUpButton()->text(), QStringLiteral("Position Graphic"));

        // A new list of commands is offered on the next pass.
        QAction centre(QStringLiteral("Centre"));
        owner.setValues(actionList({ &centre }));
        QTRY_COMPARE_WITH_TIMEOUT(
            actionTexts(editor.menu()), QStringList { QStringLiteral("Centre") }, 10000);
        QCOMPARE(editor.popUpButton()->text(), QStringLiteral("Position Graphic"));
    }

    void configuredEditEndsAfterTheCommand()
    {
        ListOwner owner;
        QAction command(QStringLiteral("Arrange"));
        owner.setValues(actionList({ &command }));
        PZInspectorMenuActionProperty editor(&owner);
        editor.setMenuItemsKeyPath(QStringLiteral("values"));
        // With a selector set, triggering the command also ends an edit, and the owner's count
        // goes from 0 to 1.
        editor.setActionSelector(QStringLiteral("didEdit"));
        UndoWindow window;
        install(&editor, &window);
        editor.menu()->actions().first()->trigger();
        QCOMPARE(owner.actions, 1);
    }

    void lastRebuiltMenuHoldsTheCommands()
    {
        ListOwner owner;
        QAction command(QStringLiteral("Arrange"));
        owner.setValues(actionList({ &command }));
        UndoWindow window;
        PZInspectorMenuActionProperty one(&owner), two(&owner);
        // Both editors offer the same QAction. When the second one installs, its menu takes the
        // action and the first is left empty, so the order of this list decides the result.
        for (PZInspectorMenuActionProperty *editor : { &one, &two }) {
            editor->setMenuItemsKeyPath(QStringLiteral("values"));
            install(editor, &window);
        }
        QCOMPARE(actionTexts(one.menu()), QStringList());
        QCOMPARE(actionTexts(two.menu()), QStringList { QStringLiteral("Arrange") });
    }

    void titleKeyPathReplacesTheTitleEvenWhenNil()
    {
        ListOwner owner;
        PZInspectorMenuActionProperty editor(&owner);
        editor.setTitle(QStringLiteral("Position Graphic"));
        // The flag is not set in this test, so the path yields nil, and the button must be blank
        // rather than fall back to Position Graphic. Without an items key path the menu stays
        // empty.
        editor.setTitleKeyPath(QStringLiteral("flag"));
        UndoWindow window;
        install(&editor, &window);
        QCOMPARE(editor.popUpButton()->text(), QString());
        QCOMPARE(actionTexts(editor.menu()), QStringList());
    }

    void dateShowsValueOrMarker_data()
    {
        QTest::addColumn<QVariantList>("states");
        QTest::addColumn<bool>("emptySelection");
        QTest::addColumn<QVariant>("pickerValue");
        QTest::addColumn<QString>("text");
        // A QDateTime made from a date and a time alone is in local time, so the expected text is
        // the same in whatever time zone the test runs.
        QTest::newRow("date") << QVariantList { firstValue } << false << firstValue
                              << QStringLiteral("2024-03-01 12:00:00");
        QTest::newRow("dates differ") << QVariantList { firstValue, secondValue } << false
                                      << QVariant() << QStringLiteral("Multiple Values");
        QTest::newRow("empty selection")
            << QVariantList { firstValue } << true << QVariant() << QStringLiteral("No Selection");
        QTest::newRow("nil") << QVariantList { QVariant() } << false << QVariant()
                             << QStringLiteral(" ");
    }
    void dateShowsValueOrMarker()
    {
        QFETCH(QVariantList, states);
        QFETCH(bool, emptySelection);
        QFETCH(QVariant, pickerValue);
        QFETCH(QString, text);
        ListOwner owner;
        QList<EditedItem *> items;
        for (const QVariant &state : states)
            items.append(new EditedItem(state, &owner));
        // Has to precede setItems(): the empty row passes no indexes, and a controller avoiding an
        // empty selection could select an item by itself.
        owner.controller().setAvoidsEmptySelection(false);
        // mid() trims the indexes to the states there are: one state gives {0}, two give {0, 1}. A
        // third state would stay unselected.
        owner.setItems(
            items, emptySelection ? QList<int> {} : QList<int> { 0, 1 }.mid(0, items.size()));
        PZInspectorDateProperty editor(&owner);
        editor.setKeyPath(valueOfSelection);
        UndoWindow window;
        install(&editor, &window);
        QCOMPARE(editor.pickerValue(), pickerValue);
        QCOMPARE(editor.datePicker()->text(), text);
        // Only the enabled binding decides the picker's state.
        QVERIFY(editor.datePicker()->isEnabled());
    }

    void pickedDateIsWrittenOnlyWhenItDiffers()
    {
        ListOwner owner;
        auto *a = new EditedItem(firstValue, &owner);
        auto *b = new EditedItem(secondValue, &owner);
        owner.setItems({ a, b }, { 0, 1 });
        PZInspectorDateProperty editor(&owner);
        editor.setKeyPath(valueOfSelection);
        editor.setActionName(QStringLiteral("Set Date"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        UndoWindow window;
        install(&editor, &window);
        // Zeroed after installation, so that the counts cover only what follows.
        a->writes = b->writes = 0;

        window.openStep();
        // Item b already holds this date, but the picker showed no single date, so the pick still
        // counts as a change.
        editor.pickDate(secondDate);
        QCOMPARE(window.closeStep(), QStringLiteral("Set Date"));
        QCOMPARE(a->value(), secondValue);
        QCOMPARE(b->value(), secondValue);
        QCOMPARE(owner.actions, 1);
        // The next half commits whatever the picker shows, so the new date must have arrived there
        // first.
        QTRY_COMPARE_WITH_TIMEOUT(editor.pickerValue(), secondValue, 10000);

        // The date shown again: nothing written, nothing named, no action.
        a->writes = b->writes = 0;
        window.openStep();
        editor.userDidChangeValue(editor.datePicker());
        QCOMPARE(window.closeStep(), QStringLiteral("untouched"));
        QCOMPARE(a->writes + b->writes, 0);
        QCOMPARE(owner.actions, 1);
    }

    void markerIsNeverWritten()
    {
        ListOwner owner;
        auto *a = new EditedItem(firstValue, &owner);
        auto *b = new EditedItem(secondValue, &owner);
        owner.setItems({ a, b }, { 0, 1 });
        PZInspectorDateProperty editor(&owner);
        editor.setKeyPath(valueOfSelection);
        editor.setActionSelector(QStringLiteral("didEdit"));
        UndoWindow window;
        install(&editor, &window);
        a->writes = b->writes = 0;
        // The two dates differ, so the picker stands on a marker instead of a date, and committing
        // it must leave the items and the action count alone.
        editor.userDidChangeValue(editor.datePicker());
        QCOMPARE(a->writes + b->writes, 0);
        QCOMPARE(owner.actions, 0);
        QCOMPARE(a->value(), firstValue);
    }

    void limitFollowsItsEnabledKeyPath()
    {
        ListOwner owner;
        owner.setFlag(firstValue);
        owner.setCanEdit(false);
        PZInspectorDateProperty editor(&owner);
        editor.setKeyPath(QStringLiteral("flag"));
        editor.setEnabledKeyPath(QStringLiteral("canEdit"));
        UndoWindow window;
        install(&editor, &window);
        QCOMPARE(editor.pickerValue(), firstValue);
        QVERIFY(!editor.datePicker()->isEnabled());
        // The next check does not wait, so the enabled state has to follow the owner's change
        // synchronously.
        owner.setCanEdit(true);
        QVERIFY(editor.datePicker()->isEnabled());
    }
};

} // namespace

QTEST_MAIN(MenuActionAndDatePropertyTest)
#include "tst_menuactionanddateproperty.moc"
