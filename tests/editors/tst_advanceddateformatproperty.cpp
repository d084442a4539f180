/*
 * Drives the editor for date format strings, with its table of presets, in a live host window and
 * checks what reaches the edited objects. Each test gives an EditedOwner two items, binds an
 * editor to the selected items' value, puts it in an EditorHost and waits for its view to be
 * installed before touching the table or the text field. Edits go through selectPreset, commitText
 * or real key events, and the items' write counters show whether anything was stored.
 */
#include "editors/inspectoradvancedpretenfourdateformatproperty.h"
#include "editors/inspectoradvancedtenfourdateformatproperty.h"
#include "inspector/editorfixture.h"
#include "platform/value.h"

#include <QTest>

#include <memory>

namespace {

class TestAdvancedDateFormatProperty : public QObject
{
    Q_OBJECT

private slots:
    void listsThePresetsOfItsBehaviour_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");

        QTest::newRow("pattern") << false << "M/d/yy"
                                 << "EEEE, dd MMMM yyyy";
        QTest::newRow("percent") << true << "%1m/%1d/%y"
                                 << "%A, %d %B %Y";
    }
    void listsThePresetsOfItsBehaviour()
    {
        // QFETCH finds a column by name and type, so these must match the addColumn calls above.
        QFETCH(bool, percent);
        QFETCH(QString, first);
        QFETCH(QString, last);

        EditedOwner owner;
        owner.setValues({ "d", "d" }, { 0, 1 });
        // The percent editor derives from the pattern editor, so one pointer type serves both rows
        // and the checks run through the base class.
        std::unique_ptr<PZInspectorAdvancedTenFourDateFormatProperty> editor;
        if (percent)
            editor = std::make_unique<PZInspectorAdvancedPreTenFourDateFormatProperty>(&owner);
        else
            editor = std::make_unique<PZInspectorAdvancedTenFourDateFormatProperty>(&owner);
        editor->setKeyPath(selectedValue());
        EditorHost host(editor.get());
        QTRY_VERIFY(editor->isViewInstalled());
        QTableWidget *table = editor->tableView();
        QCOMPARE(table->rowCount(), 8);
        QCOMPARE(table->item(0, 0)->text(), first);
        // Eight presets take rows 0 to 7, so row 7 is the last.
        QCOMPARE(table->item(7, 0)->text(), last);
        QCOMPARE(table->height(), 230);
    }

    // A click on another preset writes it to both objects once and clears the selection; a
    // click on the current one, or outside the rows, writes nothing.
    void presetClickWritesThePreset()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "M/d/yy", "M/d/yy" }, { 0, 1 });
        PZInspectorAdvancedTenFourDateFormatProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QTRY_COMPARE(editor.textField()->toPlainText(), QStringLiteral("M/d/yy"));

        editor.tableView()->selectRow(0);
        // Row 0 is "M/d/yy", which both items already hold, so choosing it stores nothing and
        // leaves the row selected.
        editor.selectPreset(0);
        QCOMPARE(items[0]->writes + items[1]->writes, 0);
        QVERIFY(!editor.tableView()->selectedItems().isEmpty());

        // With eight rows the valid indexes are 0 to 7; 8 and -1 lie just outside at either end.
        editor.selectPreset(8);
        editor.selectPreset(-1);
        QCOMPARE(items[0]->writes + items[1]->writes, 0);

        editor.tableView()->selectRow(1);
        editor.selectPreset(1);
        QCOMPARE(items[0]->value(), QVariant(QStringLiteral("MMM d, yyyy")));
        QCOMPARE(items[1]->value(), QVariant(QStringLiteral("MMM d, yyyy")));
        // One write for each of the two items, but a single action for the edit as a whole.
        QCOMPARE(items[0]->writes + items[1]->writes, 2);
        QCOMPARE(owner.actions, 1);
        QVERIFY(editor.tableView()->selectedItems().isEmpty());
        QTRY_COMPARE(editor.textField()->toPlainText(), QStringLiteral("MMM d, yyyy"));
    }

    // Objects that disagree show a read-only empty field with the marker's text; a preset
    // still goes to both.
    void markersShowAsPlaceholders()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "d", "y" }, { 0, 1 });
        PZInspectorAdvancedTenFourDateFormatProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QTRY_COMPARE(editor.textField()->placeholderText(), QStringLiteral("Multiple Values"));
        QVERIFY(editor.textField()->toPlainText().isEmpty());
        QVERIFY(editor.textField()->isReadOnly());
        // Ending an edit in this state must not store the field's empty text over "d" and "y".
        editor.commitText();
        QCOMPARE(items[0]->writes + items[1]->writes, 0);

        editor.selectPreset(2);
        QCOMPARE(items[0]->value(), QVariant(QStringLiteral("MMMM d, yyyy")));
        QCOMPARE(items[1]->value(), QVariant(QStringLiteral("MMMM d, yyyy")));
    }

    // Return writes typed text once; ending the edit with the text unchanged writes nothing.
    void returnWritesTheTextOnce()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "d", "d" }, { 0, 1 });
        PZInspectorAdvancedTenFourDateFormatProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QTRY_COMPARE(editor.textField()->toPlainText(), QStringLiteral("d"));
        editor.commitText();
        QCOMPARE(items[0]->writes + items[1]->writes, 0);

        editor.textField()->setFocus();
        // The cursor goes to the end first, so that the keys extend "d" to "d MMM" instead of
        // landing in front of it.
        editor.textField()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor.textField(), QStringLiteral(" MMM"));
        QTest::keyClick(editor.textField(), Qt::Key_Return);
        QCOMPARE(items[0]->value(), QVariant(QStringLiteral("d MMM")));
        QCOMPARE(items[1]->value(), QVariant(QStringLiteral("d MMM")));
        QCOMPARE(items[0]->writes + items[1]->writes, 2);
        // Return has already stored "d MMM", so a second commit finds nothing new and the count
        // stays at 2.
        editor.commitText();
        QCOMPARE(items[0]->writes + items[1]->writes, 2);
    }
};

} // namespace

// QTEST_MAIN supplies the application object that widgets need. The moc file is included after the
// class because Q_OBJECT is used in a .cpp file here.
QTEST_MAIN(TestAdvancedDateFormatProperty)
#include "tst_advanceddateformatproperty.moc"
