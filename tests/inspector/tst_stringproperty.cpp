/*
 * Drives PZInspectorStringProperty through a real text field and checks what it shows, when it can
 * be edited and what it writes back. A typical case gives an EditedOwner some values and a
 * selection, binds the editor to the selected value, hosts its view and waits for installation. It
 * then types, commits with Return or userDidChangeValue, and compares the values, the write
 * counts, the owner's action count or the undo stack. Updates to the field can arrive later than
 * the change that caused them, so cases settle or poll before relying on the field's contents.
 */
#include "editorfixture.h"

#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "platform/attributedstrings.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "uikit/growingtextfield.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

// Replaces the field's text as typing does, leaving the commit to the caller.
void typeText(PZGrowingTextField *field, const QString &text)
{
    // With everything selected the first key replaces the old text. An empty string would send no
    // keys at all, so clearing needs a Backspace to delete the selection.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

class StringPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void showsValuesAndMarkers_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("readOnly");
        // The columns are the values, the selected indexes, the editor's own editable setting,
        // then the expected text, placeholder and read-only state. Here an object exists but no
        // index is selected, so the marker replaces the configured placeholder and the field is
        // read-only although the editor is editable.
        QTest::newRow("nothing selected") << QVariantList { "A" } << QList<int> {} << true << ""
                                          << "No Selection" << true;
        QTest::newRow("disagree, read-only")
            << QVariantList { "A", "B" } << QList<int> { 0, 1 } << true << ""
            << "Multiple Values" << true;
        QTest::newRow("one text") << QVariantList { "A" } << QList<int> { 0 } << true << "A"
                                  << "No identifier" << false;
        // A nil is a single agreed value, not a marker state: the field is empty, shows the
        // configured placeholder and stays editable.
        QTest::newRow("nil") << QVariantList { QVariant() } << QList<int> { 0 } << true << ""
                             << "No identifier" << false;
        QTest::newRow("read-only text") << QVariantList { "A" } << QList<int> { 0 } << false << "A"
                                        << "No identifier" << true;
    }
    void showsValuesAndMarkers()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, selected);
        QFETCH(bool, editable);
        QFETCH(QString, text);
        QFETCH(QString, placeholder);
        QFETCH(bool, readOnly);
        EditedOwner owner;
        owner.setValues(values, selected);
        PZInspectorStringProperty editor(&owner);
        editor.setPlaceholder(QStringLiteral("No identifier"));
        editor.setEditable(editable);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        // Installation may need the event loop, so this polls instead of checking once; the field
        // is inspected only after that.
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.textField()->toPlainText(), text);
        QCOMPARE(editor.textField()->placeholderText(), placeholder);
        QCOMPARE(editor.textField()->isReadOnly(), readOnly);
    }

    // What a commit writes: an emptied field gives "" or nil; the same text writes nothing.
    void commits_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("allowsNil");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("writes");
        // The last column counts writes to the item, and the same number is expected of the
        // owner's actions. Typing "B" over "A" gives 1 although the test commits twice, while
        // typing "A" over "A" gives 0.
        QTest::newRow("new text") << QVariant("A") << false << "B" << QVariant("B") << 1;
        QTest::newRow("same text") << QVariant("A") << false << "A" << QVariant("A") << 0;
        QTest::newRow("cleared, empty text") << QVariant("A") << false << "" << QVariant("") << 1;
        QTest::newRow("cleared, nil") << QVariant("A") << true << "" << QVariant() << 1;
        // Backspace in the already empty field leaves it empty, which with nil allowed still
        // stands for nil, so there is nothing to write.
        QTest::newRow("nil stays nil") << QVariant() << true << "" << QVariant() << 0;
    }
    void commits()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, allowsNil);
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        QFETCH(int, writes);
        EditedOwner owner;
        PZInspectorStringProperty editor(&owner);
        editor.setAllowsNilValues(allowsNil);
        editor.setKeyPath(selectedValue());
        editor.setActionName(QStringLiteral("Set Identifier"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        // The items get the host's undo manager so that a write can be undone, which is why the
        // host has to exist before the values are set.
        const QList<EditedItem *> items = owner.setValues({ value }, { 0 }, host.undo());
        QTRY_VERIFY(editor.isViewInstalled());
        // The values were set after the editor was bound, so pending updates run here, before the
        // typing starts.
        EditorHost::settle();
        typeText(editor.textField(), typed);
        QTest::keyClick(editor.textField(), Qt::Key_Return);
        // Leaving the field commits again; the comparison makes it a no-op.
        editor.userDidChangeValue(editor.textField());
        QCOMPARE(items[0]->writes, writes);
        QCOMPARE(items[0]->value(), expected);
        // The action goes with a write, not with a commit: a commit that changes nothing must not
        // call didEdit either.
        QCOMPARE(owner.actions, writes);
        EditorHost::settle();
        QCOMPARE(
            host.undo()->undoActionName(), writes ? QStringLiteral("Set Identifier") : QString());
        // No placeholder was configured in this test, so a field over nil must show an empty one,
        // with no marker such as "Multiple Values" left in it.
        if (!expected.isValid())
            QTRY_COMPARE(editor.textField()->placeholderText(), QString());
    }

    // Once a value is written, Undo in the still focused field is the window's Undo, which takes
    // the value back; typing not yet written is undone in the field itself.
    void undoAfterCommitIsTheWindows()
    {
        EditedOwner owner;
        PZInspectorStringProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        const QList<EditedItem *> items = owner.setValues({ QVariant("A") }, { 0 }, host.undo());
        int windowUndos = 0;
        auto *undo = new QAction(&host);
        undo->setShortcut(QKeySequence::Undo);
        host.addAction(undo);
        // The window's action just counts its triggers and takes nothing back, so the test sees
        // which of the two undo mechanisms received the key without the value changing.
        connect(undo, &QAction::triggered, &host, [&windowUndos] { ++windowUndos; });
        QTRY_VERIFY(editor.isViewInstalled());
        EditorHost::settle();
        host.activateWindow();
        // Shortcuts are delivered to the active window, so without this wait the Undo key might
        // never reach the action.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        PZGrowingTextField *field = editor.textField();
        field->setFocus();

        // First round: the text is typed but not committed. One Undo must bring back "A" inside
        // the field, and the window's action must not fire.
        typeText(field, QStringLiteral("B"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), QStringLiteral("A"));
        QCOMPARE(windowUndos, 0);

        // Second round: Return writes "B" first, so the same key now has to pass the field by and
        // trigger the window's action.
        typeText(field, QStringLiteral("B"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(items[0]->value(), QVariant("B"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(windowUndos, 1);
        // The field keeps "B" because the counting action restores nothing; an "A" here would mean
        // the field had undone its own typing as well.
        QCOMPARE(field->toPlainText(), QStringLiteral("B"));
    }

    // An editor without a name of its own names its step after its caption, else after the row
    // that holds it.
    void unnamedEditIsNamedAfterItsTitle_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        // With an empty caption the name falls back to the row's title, "Title", giving "Change
        // Title". In the next row the caption wins although the row still has its title.
        QTest::newRow("row title") << QString() << QStringLiteral("Change Title");
        QTest::newRow("caption") << QStringLiteral("Alternate")
                                 << QStringLiteral("Change Alternate");
    }
    void unnamedEditIsNamedAfterItsTitle()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        EditedOwner owner;
        PZInspectorSliver row(&owner);
        row.setTitle(QStringLiteral("Title"));
        auto *editor = new PZInspectorStringProperty(&owner);
        editor->setTitle(caption);
        editor->setKeyPath(selectedValue());
        // Putting the editor into the row is what gives it a title to fall back on; the host is
        // given the editor itself, not the row.
        row.setProperties({ editor });
        EditorHost host(editor);
        owner.setValues({ QStringLiteral("A") }, { 0 }, host.undo());
        QTRY_VERIFY(editor->isViewInstalled());
        EditorHost::settle();
        typeText(editor->textField(), QStringLiteral("B"));
        QTest::keyClick(editor->textField(), Qt::Key_Return);
        EditorHost::settle();
        // Typing and committing must leave exactly one step, so a single Undo takes back the whole
        // edit.
        QCOMPARE(host.undo()->stack()->count(), 1);
        QCOMPARE(host.undo()->undoActionName(), expected);
    }

    // A field over nil that is focused and left without an edit writes nothing, whether or not
    // nil is allowed: it shows nil as empty text, which is no change of the user's.
    void untouchedFieldWritesNothing_data()
    {
        QTest::addColumn<bool>("allowsNil");
        QTest::newRow("nil not allowed") << false;
        QTest::newRow("nil allowed") << true;
    }
    void untouchedFieldWritesNothing()
    {
        QFETCH(bool, allowsNil);
        EditedOwner owner;
        PZInspectorStringProperty editor(&owner);
        editor.setAllowsNilValues(allowsNil);
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        const QList<EditedItem *> items = owner.setValues({ QVariant() }, { 0 }, host.undo());
        QTRY_VERIFY(editor.isViewInstalled());
        EditorHost::settle();
        // The focus events are sent straight to the field, so the case does not depend on the
        // window being active. Return then adds another chance to commit.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(editor.textField(), &focusIn);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(editor.textField(), &focusOut);
        QTest::keyClick(editor.textField(), Qt::Key_Return);
        QCOMPARE(items[0]->writes, 0);
        QCOMPARE(items[0]->value(), QVariant());
        QCOMPARE(owner.actions, 0);
        QVERIFY(!host.undo()->canUndo());
    }

    // A field showing multiple values cannot be edited and writes nothing, however it is left;
    // once the objects agree it is editable again and a typed text goes to every object.
    void multipleValuesAreReadOnly()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "A", "B" }, { 0, 1 });
        PZInspectorStringProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QVERIFY(editor.textField()->isReadOnly());
        typeText(editor.textField(), QStringLiteral("C"));
        QTest::keyClick(editor.textField(), Qt::Key_Return);
        // Read-only mode stops the user's input but not setPlainText, so this puts a text into the
        // field regardless. Marking the document modified makes it look like an edit, and the
        // commit must still be refused.
        editor.textField()->setPlainText(QStringLiteral("C"));
        editor.textField()->document()->setModified(true);
        editor.userDidChangeValue(editor.textField());
        QCOMPARE(items[0]->writes + items[1]->writes, 0);
        QCOMPARE(owner.actions, 0);
        QCOMPARE(items[1]->value(), QVariant("B"));

        // The second item changes from outside the editor, so both now hold "A". The editor has to
        // notice and leave the multiple-values state without being bound again.
        items[1]->setValue(QStringLiteral("A"));
        QTRY_VERIFY(!editor.textField()->isReadOnly());
        QCOMPARE(editor.textField()->toPlainText(), QStringLiteral("A"));
        typeText(editor.textField(), QStringLiteral("C"));
        QTest::keyClick(editor.textField(), Qt::Key_Return);
        QCOMPARE(items[0]->value(), QVariant("C"));
        QCOMPARE(items[1]->value(), QVariant("C"));
        // One commit writes two items but sends a single action: actions count edits, not objects.
        QCOMPARE(owner.actions, 1);
    }

    // A text longer than a field shows is shown in part, with an ellipsis, and the field cannot
    // be edited: what it would write back is not the value with the user's change. A text as
    // long as a field shows is shown whole and stays editable.
    void longTextShownInPart_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("inPart");
        QTest::newRow("as long as a field shows") << platform::ShownFieldLimit << false;
        // The smallest text that is cut: its last character gives way to the ellipsis, so the
        // shown text is as long as the original and its length alone would not reveal the cut.
        QTest::newRow("one character more") << platform::ShownFieldLimit + 1 << true;
        QTest::newRow("5 MiB") << qsizetype(5 * 1024 * 1024) << true;
    }
    void longTextShownInPart()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, inPart);
        const QString text = QString(length, u'x');
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ text }, { 0 });
        PZInspectorStringProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        const QString shown = editor.textField()->toPlainText();
        if (inPart) {
            QCOMPARE(shown, text.left(platform::ShownFieldLimit) + QChar(0x2026));
        } else {
            QCOMPARE(shown, text);
        }
        QCOMPARE(editor.textField()->isReadOnly(), inPart);
        // Even a change that reaches the field another way writes nothing over a text shown in
        // part.
        editor.textField()->setPlainText(shown + QStringLiteral("y"));
        editor.textField()->document()->setModified(true);
        editor.userDidChangeValue(editor.textField());
        // The whole text takes the added "y" as an ordinary edit and is written once. The
        // shortened one must write nothing, or the ellipsis and the lost tail would replace the
        // stored value.
        QCOMPARE(items[0]->writes, inPart ? 0 : 1);
        if (inPart)
            QCOMPARE(items[0]->value().toString().size(), length);
    }

    // A target's text of a cluster longer than a peer may write would hold the field for seconds
    // as Qt shapes it: the marks past the bound show as stand-ins, and the field is read-only.
    void longClustersShownWithStandIns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inPart");
        const QString acute(1, QChar(0x0301));
        QTest::newRow("a letter under 4094 marks")
            << QStringLiteral("a") + acute.repeated(4094) << true;
        // Each run has 29 marks, fewer than the 30 that the last row shows whole, but 136 of them
        // follow one letter. A non-joiner must therefore not start the count afresh.
        QTest::newRow("marks split by non-joiners")
            << QStringLiteral("a") + (acute.repeated(29) + QChar(0x200C)).repeated(136) << true;
        QTest::newRow("a letter under 30 marks")
            << QStringLiteral("a") + acute.repeated(30) << false;
    }
    void longClustersShownWithStandIns()
    {
        QFETCH(QString, text);
        QFETCH(bool, inPart);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ text }, { 0 });
        PZInspectorStringProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        const QString shown = editor.textField()->toPlainText();
        QCOMPARE(shown.size(), text.size());
        QVERIFY(platform::attributedstrings::longestCombiningRun(shown)
            <= platform::attributedstrings::MaxCombiningRun);
        QCOMPARE(shown.contains(QChar(QChar::ReplacementCharacter)), inPart);
        QCOMPARE(editor.textField()->isReadOnly(), inPart);
        QCOMPARE(
            editor.textField()->toolTip().contains(QChar(QChar::ReplacementCharacter)), inPart);
        editor.textField()->setPlainText(shown + QStringLiteral("y"));
        editor.textField()->document()->setModified(true);
        editor.userDidChangeValue(editor.textField());
        QCOMPARE(items[0]->writes, inPart ? 0 : 1);
    }

    void captionFollowsTitleKeyPath()
    {
        EditedOwner owner;
        owner.setFlag(QStringLiteral("Identifier"));
        PZInspectorStringProperty editor(&owner);
        editor.setTitle(QStringLiteral("Title"));
        // The key path takes precedence over the fixed title: the label reads "Identifier", not
        // "Title", and follows later changes of the flag.
        editor.setTitleKeyPath(QStringLiteral("flag"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.label()->text(), QStringLiteral("Identifier"));
        owner.setFlag(QStringLiteral("Tool Tip"));
        QTRY_COMPARE(editor.label()->text(), QStringLiteral("Tool Tip"));

        PZInspectorStringProperty untitled(&owner);
        // Asking for the view builds it without a host, so the missing label is checked on a
        // finished view. An editor with no title has none.
        untitled.view();
        QVERIFY(!untitled.label());
    }

    // An uninstalled editor never runs an update it had scheduled; installed again it shows the
    // current value at once.
    void uninstallCancelsTheScheduledUpdate()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "A" }, { 0 });
        PZInspectorStringProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        // Held by pointer because the test replaces the host halfway through while the editor and
        // its view live on.
        auto host = std::make_unique<EditorHost>(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        items[0]->setValue(QStringLiteral("B"));
        QWidget *view = editor.view();
        // Detaching the view uninstalls the editor while the update for "B" is still pending. It
        // also keeps the old host from deleting the view as its child when that host is destroyed.
        view->setParent(nullptr);
        QVERIFY(!editor.isViewInstalled());
        EditorHost::settle();
        // Settling gave the pending update its chance to run; the old "A" shows that it was
        // cancelled.
        QCOMPARE(editor.textField()->toPlainText(), QStringLiteral("A"));
        host = std::make_unique<EditorHost>(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        // A plain comparison, not a polling one: "B" must be there as soon as the view counts as
        // installed.
        QCOMPARE(editor.textField()->toPlainText(), QStringLiteral("B"));
    }
};

} // namespace

QTEST_MAIN(StringPropertyTest)
#include "tst_stringproperty.moc"
