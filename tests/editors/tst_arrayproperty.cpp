/*
 * Checks an editor that shows a list of strings as table rows and writes the whole changed list
 * back to each selected object. A Fixture holds the owner with one value per object, the editor
 * bound to it and the host window that carries the undo stack. The tests edit through the add and
 * remove action items, a row move or a table cell, then compare the owner's values, its action
 * count and the undo name. Writes are checked at once, while the table is polled, because it
 * refreshes later.
 */
#include "editedowner.h"
#include "inspector/editorfixture.h"

#include "editors/inspectorarrayproperty.h"
#include "platform/value.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using platform::multipleValuesMarker;

namespace {

// Sets up one editor over the given values, each entry being the value of one selected object. The
// editor is fully configured before the host is created around it.
struct Fixture
{
    explicit Fixture(const QVariantList &values, const QString &title = {})
        : owner(values)
        , editor(new PZInspectorArrayProperty(&owner))
    {
        editor->setKeyPath(QStringLiteral("items.selection.value"));
        editor->setTitle(title);
        editor->setActionName(QStringLiteral("Change Items"));
        editor->setActionSelector(QStringLiteral("didEdit"));
        window = std::make_unique<EditorHost>(editor, &owner.undo());
    }
    QTableWidget *table() const { return editor->tableView(); }
    void selectRow(int row) const { table()->selectRow(row); }
    // Reads the text of column 0 from top to bottom. Each row must have an item there, since the
    // pointer is used without a check.
    QStringList rows() const
    {
        QStringList rows;
        for (int row = 0; row < table()->rowCount(); ++row)
            rows.append(table()->item(row, 0)->text());
        return rows;
    }

    // The order of these members matters: the editor is constructed with a pointer to the owner,
    // and destruction runs in reverse, so the window goes before the owner whose undo stack it
    // points to.
    EditedOwner owner;
    PZInspectorArrayProperty *editor;
    std::unique_ptr<EditorHost> window;
};

const QVariantList twoItems { QStringLiteral("One"), QStringLiteral("Two") };
const QVariantList threeItems { QStringLiteral("One"), QStringLiteral("Two"),
    QStringLiteral("Three") };

class ArrayPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCommonList()
    {
        Fixture fixture({ twoItems, twoItems });
        QCOMPARE(fixture.rows(), (QStringList { QStringLiteral("One"), QStringLiteral("Two") }));
        // Adding needs no selected row, while removing does, so the remove item stays disabled
        // until a row is selected.
        QVERIFY(fixture.editor->addActionItem()->isEnabled());
        QVERIFY(!fixture.editor->removeActionItem()->isEnabled());
        fixture.selectRow(1);
        QVERIFY(fixture.editor->removeActionItem()->isEnabled());
    }

    void edits_data()
    {
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QVariantList>("written");
        // The text an edit types into the second row.
        QTest::addColumn<QString>("typed");
        // The appended text "Item" is the editor's own default for a new entry, since nothing here
        // sets one.
        QTest::newRow("add appends the default")
            << QVariant(twoItems) << QStringLiteral("add")
            << QVariantList { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Item") }
            << QString();
        // Both objects start with an invalid QVariant, which counts as an empty list that may be
        // added to, unlike lists that differ.
        QTest::newRow("add to no list makes one")
            << QVariant() << QStringLiteral("add") << QVariantList { QStringLiteral("Item") }
            << QString();
        QTest::newRow("remove the selected row")
            << QVariant(threeItems) << QStringLiteral("remove")
            << QVariantList { QStringLiteral("One"), QStringLiteral("Three") } << QString();
        QTest::newRow("move a row to the end")
            << QVariant(threeItems) << QStringLiteral("move")
            << QVariantList { QStringLiteral("Two"), QStringLiteral("Three"),
                   QStringLiteral("One") }
            << QString();
        QTest::newRow("edit a row to empty text")
            << QVariant(twoItems) << QStringLiteral("edit")
            << QVariantList { QStringLiteral("One"), QString() } << QString();
        // Line ends typed or pasted into a row are written as the text fields write them.
        QTest::newRow("edit a row with a carriage return and line feed")
            << QVariant(twoItems) << QStringLiteral("edit")
            << QVariantList { QStringLiteral("One"), QStringLiteral("Mid\nSize") }
            << QStringLiteral("Mid\r\nSize");
        // Each lone carriage return becomes one line feed, the trailing one included, whereas the
        // pair in the row above becomes a single line feed.
        QTest::newRow("edit a row with a lone carriage return")
            << QVariant(twoItems) << QStringLiteral("edit")
            << QVariantList { QStringLiteral("One"), QStringLiteral("Mid\nSize\n") }
            << QStringLiteral("Mid\rSize\r");
        QTest::newRow("edit a row with a paragraph separator")
            << QVariant(twoItems) << QStringLiteral("edit")
            << QVariantList { QStringLiteral("One"), QStringLiteral("Mid\nSize") }
            << QStringLiteral("Mid\u2029Size");
    }
    void edits()
    {
        QFETCH(QVariant, start);
        QFETCH(QString, edit);
        QFETCH(QVariantList, written);
        QFETCH(QString, typed);
        // Both objects start out equal, so the editor has a common list to work on.
        Fixture fixture({ start, start });
        if (edit == QLatin1String("add")) {
            fixture.editor->addObject(fixture.editor->addActionItem());
        } else if (edit == QLatin1String("remove")) {
            fixture.selectRow(1);
            fixture.editor->removeObject(fixture.editor->removeActionItem());
        } else if (edit == QLatin1String("move")) {
            // The target index counts rows before the move: 3 is the place after the last of three
            // rows, so "One" leaves row 0 and ends up in row 2.
            fixture.editor->moveObject(0, 3, fixture.table());
        } else {
            // Changing the cell's text is itself the edit; the editor picks it up from the table
            // without a further call.
            fixture.table()->item(1, 0)->setText(typed);
        }
        // Every selected object receives the whole list, and the edit is named for undo.
        QCOMPARE(fixture.owner.values(), (QVariantList { written, written }));
        QCOMPARE(fixture.owner.actions, 1);
        QCOMPARE(fixture.owner.undo().undoActionName(), QStringLiteral("Change Items"));
        // Polled, because the table may still show the old rows when the write has already been
        // made.
        QTRY_COMPARE(fixture.table()->rowCount(), int(written.size()));
    }

    void addButtonSendsToTheEditorWhereverTheFocusIs()
    {
        Fixture fixture({ twoItems, twoItems });
        QLineEdit elsewhere(fixture.window.get());
        elsewhere.setFocus();
        // QAbstractButton::click does nothing on a disabled button, so the item is enabled
        // explicitly before the click.
        fixture.editor->addActionItem()->setEnabled(true);
        auto *bar = fixture.window->findChild<PZActionBar *>();
        QVERIFY(bar);
        auto *add
            = qobject_cast<QAbstractButton *>(bar->viewForItem(fixture.editor->addActionItem()));
        QVERIFY(add);
        QVERIFY(add->isEnabled());
        add->click();
        // Two items plus the added one: the action reached the editor although the line edit had
        // been given the focus.
        QCOMPARE(fixture.owner.item(0)->value().toList().size(), 3);
    }

    void differingListsCannotBeEdited()
    {
        Fixture fixture({ twoItems, threeItems });
        // No rows are shown at all, not even the "One" and "Two" that both lists share.
        QCOMPARE(fixture.table()->rowCount(), 0);
        QVERIFY(platform::isMarker(fixture.editor->reflectedValues()));
        QVERIFY(!fixture.editor->addActionItem()->isEnabled());
        QVERIFY(!fixture.editor->removeActionItem()->isEnabled());
        // These calls bypass the disabled buttons and the empty table, so the editor itself has to
        // refuse to write while the lists differ.
        fixture.editor->addObject(nullptr);
        fixture.editor->setObjectValueForRow(QStringLiteral("X"), 0);
        QCOMPARE(fixture.owner.values(), (QVariantList { twoItems, threeItems }));
        QCOMPARE(fixture.owner.item(0)->writes, 0);
    }

    void ownerChangesRefreshOnce()
    {
        // The explicit QVariant makes this one object whose value is the two-item list, not two
        // objects with a string each.
        Fixture fixture({ QVariant(twoItems) });
        fixture.owner.item(0)->setValue(threeItems);
        fixture.owner.item(0)->setValue(QVariantList { QStringLiteral("Only") });
        // The first change would give three rows and the second one row, so a count of 2 shows
        // that neither has reached the table yet.
        QCOMPARE(fixture.table()->rowCount(), 2);
        QTRY_COMPARE(fixture.rows(), QStringList { QStringLiteral("Only") });
    }

    void captionOnlyWithTitle()
    {
        Fixture untitled({ QVariant(twoItems) });
        // Without a title the editor creates no label, so callers have to expect a null pointer
        // here.
        QVERIFY(!untitled.editor->label());
        Fixture titled({ QVariant(twoItems) }, QStringLiteral("Items"));
        QVERIFY(titled.editor->label());
        QCOMPARE(titled.editor->label()->text(), QStringLiteral("Items"));
    }
};

} // namespace

QTEST_MAIN(ArrayPropertyTest)
#include "tst_arrayproperty.moc"
