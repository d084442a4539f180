/*
 * Drives the inspector's text widgets with simulated mouse, key and focus input and checks where
 * that input ends up. The small classes ahead of the tests count the calls, presses or actions
 * that reach them, and a test compares the counts around each input. Geometry is checked as plain
 * rectangles, without showing a window. The tests that move the focus first wait for an active
 * window, because Qt gives keyboard focus only there.
 */
#include "inspector/buttontextfield.h"
#include "inspector/inspectortextfieldcell.h"
#include "inspector/inspectortextview.h"
#include "inspector/paddedtextfield.h"
#include "objectmodel/responder.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A delegate that counts the calls it implements.
class FocusDelegate : public QObject, public PZInspectorTextViewDelegate
{
public:
    void textViewBecomeFirstResponder(PZInspectorTextView *) override { ++became; }
    int became = 0;
};

// Counts the presses that reach it.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    // The base class is not called and the event stays accepted, so a press that gets here is
    // counted once and goes no further up.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A target with one action.
class ActionTarget : public QObject, public platform::Responder
{
public:
    ActionTarget()
    {
        // The action is looked up by this name, so it must match the string a test passes to
        // setAction().
        setAction(QStringLiteral("commit"), [this](QObject *) { ++commits; });
    }
    int commits = 0;
};

// Qt Test runs each private slot as a test of its own. The widgets live inside the slots, so no
// state passes from one to the next.
class TestTextFields : public QObject
{
    Q_OBJECT

private slots:
    void paddedTextRectangle()
    {
        PZPaddedTextField field;
        // The last of the four values comes off the right side: a field 100 wide keeps 100 - 18 =
        // 82 for its text, and the height stays 22.
        field.setTextRectPadding({ 0, 0, 0, 18 });
        QCOMPARE(field.titleRectForBounds(QRectF(0, 0, 100, 22)), QRectF(0, 0, 82, 22));
    }

    void aPressInThePaddingIsNoHit()
    {
        PressRecorder window;
        auto *field = new PZPaddedTextField(&window);
        field->setTextRectPadding({ 0, 0, 0, 18 });
        field->setText(QStringLiteral("Helvetica 12"));
        field->setGeometry(0, 0, 100, 22);
        window.show();
        // With 18 of padding the text ends at x = 82. The press at 95 lies beyond it and goes on
        // to the parent, the one at 20 stays with the field, so the count remains 1.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(95, 11));
        QCOMPARE(window.presses, 1);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 11));
        QCOMPARE(window.presses, 1);
    }

    void buttonFieldGeometry()
    {
        const QRectF bounds(0, 0, 100, 22);
        // The text ends at 76 and the button covers 82 to 98, which leaves a gap of 6 between them
        // and 2 at the right edge. The button starts 1 above the field's top.
        QCOMPARE(PZButtonTextField::titleRectForBounds(bounds), QRectF(0, 0, 76, 22));
        QCOMPARE(PZButtonTextField::buttonRectForBounds(bounds), QRectF(82, -1, 16, 22));
    }

    void theButtonSendsTheActionOnlyWhenReleasedOverIt()
    {
        QWidget window;
        auto *field = new PZButtonTextField(&window);
        field->setGeometry(0, 0, 100, 22);
        window.show();
        QVERIFY(field->isButtonVisible());
        QVERIFY(field->buttonImage().isNull());
        QSignalSpy actions(field, &PZButtonTextField::action);
        QToolButton *button = field->button();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(actions.size(), 1);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        // The release at x = -40 is left of the button, so the press ends without a click and the
        // count stays at 1.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-40, 5));
        QCOMPARE(actions.size(), 1);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 11));
        QCOMPARE(actions.size(), 1);
    }

    void returnSendsTheActionAndTabMovesTheFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        auto *textView = new PZInspectorTextView;
        auto *after = new QLineEdit;
        layout->addWidget(before);
        layout->addWidget(textView);
        layout->addWidget(after);
        ActionTarget target;
        textView->setTarget(&target);
        textView->setAction(QStringLiteral("commit"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        textView->setFocus();
        QTRY_VERIFY(textView->hasFocus());
        textView->setPlainText(QStringLiteral("abc"));
        textView->moveCursor(QTextCursor::End);

        // Return is the main key and Enter the one on the keypad; both must commit. Had either
        // been inserted as a line break, the text would no longer be "abc".
        QTest::keyClick(textView, Qt::Key_Return);
        QCOMPARE(target.commits, 1);
        QTest::keyClick(textView, Qt::Key_Enter);
        QCOMPARE(target.commits, 2);
        QCOMPARE(textView->toPlainText(), QStringLiteral("abc"));

        // The focus chain follows the order in which the widgets were added to the window: before,
        // textView, after.
        QTest::keyClick(textView, Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());
        textView->setFocus();
        QTRY_VERIFY(textView->hasFocus());
        // Qt reports Shift+Tab as a key of its own, Key_Backtab.
        QTest::keyClick(textView, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(before->hasFocus());
        QCOMPARE(textView->toPlainText(), QStringLiteral("abc"));
    }

    void theDelegateHearsOnlyWhatItImplements()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *textView = new PZInspectorTextView;
        auto *other = new QLineEdit;
        layout->addWidget(textView);
        layout->addWidget(other);
        FocusDelegate delegate;
        textView->setDelegate(&delegate);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        textView->setFocus();
        QTRY_COMPARE(delegate.became, 1);
        other->setFocus(); // resigning reaches the delegate's empty default only
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(delegate.became, 1);
    }

    void theCellSharesOneFieldEditor()
    {
        PZInspectorTextFieldCell cell;
        QWidget first;
        first.resize(120, 20);
        QWidget second;
        second.resize(50, 50);
        PZInspectorTextView *editor = cell.fieldEditorForView(&first);
        QCOMPARE(cell.fieldEditorForView(&second), editor);
        QCOMPARE(cell.fieldEditorForView(nullptr), editor);
        // The size is still that of the first view: asking again for a 50 x 50 view or for no view
        // neither makes a new editor nor resizes this one.
        QCOMPARE(editor->geometry(), QRect(0, 0, 120, 20));
    }
};

} // namespace

QTEST_MAIN(TestTextFields)
#include "tst_textfields.moc"
