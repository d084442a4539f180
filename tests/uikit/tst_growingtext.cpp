/*
 * Checks that the growing text controls ask for the height their text needs at their current
 * width, keep the first baseline at a fixed distance from the top, and announce when its distance
 * from the bottom may have moved. Later tests place the controls in layouts, rows and scroll areas
 * to see that the new height reaches the container and that the focus ring follows the focus. The
 * rest covers selection changes passed to a delegate that the field does not own. Heights are
 * compared with font metrics or with each other, so the tests hold for any default font.
 */
#include "uikit/focusedscrollview.h"
#include "uikit/focusringoverlayview.h"
#include "uikit/growingtextfield.h"
#include "uikit/growingtextfielddelegate.h"
#include "uikit/growingtextview.h"
#include "uikit/growingtokenfield.h"
#include "uikit/stackview.h"
#include "uikit/textbaseline.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The first baseline of a control given its preferred height, from its top edge.
qreal baselineFromTop(const PZGrowingTextEdit &edit)
{
    // The control reports its baseline from the bottom, so a hint of 50 with an offset of 38 puts
    // it 12 below the top. Growth must raise height and offset equally to leave this unchanged.
    return edit.sizeHint().height() - edit.baselineOffsetFromBottom();
}

// Counts the selection changes it hears and what the field's selection was at each.
class SelectionDelegate : public QObject, public PZGrowingTextFieldDelegate
{
public:
    void textViewDidChangeSelection(PZGrowingTextField *field) override
    {
        // Reads the cursor during the call, so it also shows that the field already holds its new
        // selection when the delegate is told.
        heard.append(qMakePair(field->textCursor().anchor(), field->textCursor().position()));
    }
    QList<QPair<int, int>> heard;
};

class tst_GrowingText : public QObject
{
    Q_OBJECT

private slots:
    void fieldGrowsByWholeLines_data();
    void fieldGrowsByWholeLines();
    void baselineStaysOnTheFirstLine();
    void textChangeAnnouncesTheBaseline();
    void wideningShrinksAndAnnounces();
    void containerGrowsBeforeThePaintWithoutScrolling();
    void fieldInARowGetsItsWrappedHeight();
    void textViewIsOnePointShorterThanItsText();
    void focusRingOverlayFollowsTheFocus();
    void focusedScrollViewDrawsItsRingOnlyWhenAsked();
    void fieldForwardsSelectionChangesToItsDelegate();
    void fieldWithoutAListeningDelegateIgnoresSelection();
    void tokenFieldGrowsWithItsBaselineOnTheFirstLine();
    void tokenFieldAnnouncesItsBaseline();
};

void tst_GrowingText::fieldGrowsByWholeLines_data()
{
    QTest::addColumn<PZGrowingTextEdit *>("edit");
    // The casts make the value's type match the column's exactly, as the test data requires. A row
    // holds only a raw pointer; the test function takes ownership when it fetches it.
    QTest::newRow("field") << static_cast<PZGrowingTextEdit *>(new PZGrowingTextField);
    QTest::newRow("view") << static_cast<PZGrowingTextEdit *>(new PZGrowingTextView);
}

void tst_GrowingText::fieldGrowsByWholeLines()
{
    QFETCH(PZGrowingTextEdit *, edit);
    std::unique_ptr<PZGrowingTextEdit> owner(edit);
    edit->resize(200, 30);
    const int empty = edit->sizeHint().height();
    edit->setPlainText(QStringLiteral("one"));
    // An empty document already has the height of one line, so a single word must not make the
    // field grow.
    QCOMPARE(edit->sizeHint().height(), empty);
    const qreal line = QFontMetricsF(edit->font()).lineSpacing();
    edit->setPlainText(QStringLiteral("one\ntwo\nthree"));
    const int three = edit->sizeHint().height();
    // Three lines are two more than the empty field shows. Line spacing may be fractional while
    // the hint is whole, hence the slack of 2: with a spacing of 15.5 the growth may be 29 to 33.
    QVERIFY2(qAbs(three - empty - 2 * line) <= 2,
        qPrintable(QStringLiteral("%1 -> %2, line %3").arg(empty).arg(three).arg(line)));
    QCOMPARE(edit->widthForIntrinsicSize(), 200.0);
}

void tst_GrowingText::baselineStaysOnTheFirstLine()
{
    PZGrowingTextField field;
    field.resize(200, 30);
    field.setPlainText(QStringLiteral("one"));
    const qreal oneLine = baselineFromTop(field);
    const QFontMetricsF metrics(field.font());
    // Everything above the first baseline: the inset around the drawing, the document's margin,
    // then the ascent of the first line.
    const qreal expected
        = field.drawingEdgeInsets().top() + field.document()->documentMargin() + metrics.ascent();
    QVERIFY2(qAbs(oneLine - expected) < 0.5, qPrintable(QString::number(oneLine)));
    field.setPlainText(QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(baselineFromTop(field), oneLine);
    // Two whole lines now lie below the first baseline, so its offset from the bottom must exceed
    // their height.
    QVERIFY(field.baselineOffsetFromBottom() > 2 * metrics.lineSpacing());
}

void tst_GrowingText::textChangeAnnouncesTheBaseline()
{
    PZGrowingTextField field;
    QSignalSpy spy(&field, &PZGrowingTextEdit::baselineOffsetFromBottomChanged);
    field.setPlainText(QStringLiteral("text"));
    // Setting text may announce more than once. The spy is then cleared so that the explicit call
    // below can be held to exactly one signal.
    QVERIFY(spy.count() >= 1);
    spy.clear();
    field.invalidateBaselineOffsetFromBottom();
    QCOMPARE(spy.count(), 1);
}

void tst_GrowingText::wideningShrinksAndAnnounces()
{
    PZGrowingTextField field;
    field.resize(80, 30);
    field.setPlainText(QStringLiteral("several words that wrap over lines at a narrow width"));
    // Qt holds back the resize event of a hidden widget until it is shown, so the field must be
    // visible for the widening below to take effect at once.
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const int narrow = field.sizeHint().height();
    QSignalSpy spy(&field, &PZGrowingTextEdit::baselineOffsetFromBottomChanged);
    // Only the width changes, so a smaller hint afterwards can come only from the words wrapping
    // less.
    field.resize(900, narrow);
    QVERIFY(spy.count() >= 1);
    QVERIFY(field.sizeHint().height() < narrow);
}

void tst_GrowingText::containerGrowsBeforeThePaintWithoutScrolling()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new PZGrowingTextField;
    layout->addWidget(field);
    // The stretch takes up the spare height, so the field sits at its preferred height and can
    // grow only when its hint does.
    layout->addStretch(1);
    window.resize(240, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int before = field->height();
    field->setFocus();
    // Typing at the end puts the caret on the new line. A field that kept its old height would
    // scroll to show it, which the scroll bar check at the end would catch.
    field->moveCursor(QTextCursor::End);
    field->insertPlainText(QStringLiteral("\nsecond line"));
    // No event has been processed: the field already has its new height.
    QVERIFY(field->height() > before);
    QCOMPARE(field->height(), field->sizeHint().height());
    QCOMPARE(field->verticalScrollBar()->value(), 0);
}

void tst_GrowingText::fieldInARowGetsItsWrappedHeight()
{
    // The row learns the field's width only when it is laid out; the wrapped height that
    // width gives must reach the row and the row's container.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *row = new PZHorizontalStackView;
    auto *field = new PZGrowingTextField(row);
    StackLayout::ItemRule rule;
    rule.huggingPriority = 1;
    row->setRule(field, rule);
    field->setPlainText(QStringLiteral("A longer text that wraps over several lines at this width "
                                       "and so needs more than one line of height."));
    layout->addWidget(row);
    layout->addStretch(1);
    window.resize(260, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qreal line = QFontMetricsF(field->font()).lineSpacing();
    // More than two lines proves that the text wrapped at the row's width; the next check proves
    // that the row gave the field all the height it asks for.
    QTRY_VERIFY2(field->height() > 2 * line, qPrintable(QString::number(field->height())));
    QTRY_COMPARE(field->height(), field->sizeHint().height());
}

void tst_GrowingText::textViewIsOnePointShorterThanItsText()
{
    PZGrowingTextView view;
    view.resize(200, 30);
    view.setPlainText(QStringLiteral("a\nb"));
    // A bare document with the same margin, font and text gives the full text height. Its width is
    // not set, which makes no difference because both lines are too short to wrap in the view. A
    // height of 38.4 gives a hint of 38, 37.4 rounded up.
    QTextDocument text;
    text.setDocumentMargin(view.document()->documentMargin());
    text.setDefaultFont(view.font());
    text.setPlainText(view.toPlainText());
    QCOMPARE(view.sizeHint().height(), int(std::ceil(text.size().height() - 1)));
}

void tst_GrowingText::focusRingOverlayFollowsTheFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    auto *view = new PZGrowingTextView;
    scroll->setWidget(view);
    scroll->setWidgetResizable(true);
    auto *other = new PZGrowingTextField;
    layout->addWidget(scroll);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The ring is made when the view first gets the focus, not with the view.
    QVERIFY(!view->focusRingLayoutView());
    view->setFocus();
    QTRY_VERIFY(view->focusRingLayoutView());
    PZFocusRingOverlayView *ring = view->focusRingLayoutView();
    // As a child of the window the ring can reach beyond the scroll area, which would clip a child
    // of its own.
    QCOMPARE(ring->parentWidget(), &window);
    QVERIFY(ring->geometry().contains(scroll->geometry()));
    QVERIFY(ring->testAttribute(Qt::WA_TransparentForMouseEvents));

    other->setFocus();
    // Losing the focus takes the ring out of the window but does not delete it: the checks below
    // find the same object back in place.
    QTRY_VERIFY(!ring->parentWidget());
    view->setFocus();
    QTRY_COMPARE(ring->parentWidget(), &window);
    QCOMPARE(view->focusRingLayoutView(), ring);
}

void tst_GrowingText::focusedScrollViewDrawsItsRingOnlyWhenAsked()
{
    PZFocusedScrollView scroll;
    scroll.resize(120, 60);
    QPalette palette = scroll.palette();
    palette.setColor(QPalette::Highlight, Qt::red);
    scroll.setPalette(palette);
    // Samples the middle of the second pixel row, where the ring is drawn. Grey has equal red and
    // green and fails the test, while a half-blended red such as 255, 127, 127 passes, since 255
    // is above 167.
    const auto reddish = [&scroll] {
        const QImage image = scroll.grab().toImage();
        const QColor edge = image.pixelColor(image.width() / 2, 1);
        return edge.red() > edge.green() + 40;
    };
    QVERIFY(!reddish());
    QSignalSpy changed(&scroll, &PZFocusedScrollView::showFocusRingChanged);
    scroll.setShowFocusRing(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(reddish());
    scroll.resize(200, 90);
    // The sample point moves with the size, so a ring left at its old size would be missed here.
    QVERIFY(reddish());
    scroll.setShowFocusRing(false);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!reddish());
}

void tst_GrowingText::fieldForwardsSelectionChangesToItsDelegate()
{
    PZGrowingTextField field;
    field.setPlainText(QStringLiteral("dd MMM yyyy"));
    SelectionDelegate delegate;
    field.setDelegate(&delegate);
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(3);
    // Keeping the anchor at 3 while moving to 6 selects "MMM". The cursor is a copy, so the field
    // changes only when it is set back.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
    QCOMPARE(delegate.heard, (QList<QPair<int, int>> { { 3, 6 } }));
    // The same selection again is no change.
    field.setTextCursor(cursor);
    QCOMPARE(delegate.heard.size(), 1);
    // A caret move without a selection is heard once.
    cursor.setPosition(1);
    field.setTextCursor(cursor);
    QCOMPARE(delegate.heard.size(), 2);
    // Without KeepAnchor the anchor moves along with the position, so both are 1.
    QCOMPARE(delegate.heard.last(), qMakePair(1, 1));
}

void tst_GrowingText::fieldWithoutAListeningDelegateIgnoresSelection()
{
    PZGrowingTextField field;
    field.setPlainText(QStringLiteral("text"));
    QObject plain;
    // Any QObject may be set as delegate, even one without the delegate interface. Selecting all
    // then has nobody to tell and only has to run through.
    field.setDelegate(&plain);
    field.selectAll();
    {
        // Destroyed at the end of this block while still set as the delegate.
        SelectionDelegate gone;
        field.setDelegate(&gone);
    }
    // The delegate is not owned: a destroyed one is simply no longer told.
    QVERIFY(!field.delegate());
    // A real change of selection after the delegate's end, so the field goes through its
    // notification with nobody left to call.
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(2);
    field.setTextCursor(cursor);
}

namespace {

PZTokenList manyTokens(int count)
{
    PZTokenList tokens;
    for (int i = 0; i < count; ++i)
        tokens.append(PZToken(QStringLiteral("token%1 ").arg(i)));
    return tokens;
}

} // namespace

void tst_GrowingText::tokenFieldGrowsWithItsBaselineOnTheFirstLine()
{
    PZGrowingTokenField field;
    field.resize(120, 30);
    field.setTokens({ PZToken(QStringLiteral("one")) });
    const int oneLine = field.sizeHint().height();
    // The same measure as baselineFromTop, worked out here because that function takes only a
    // PZGrowingTextEdit.
    const qreal fromTop = oneLine - field.baselineOffsetFromBottom();
    QCOMPARE(field.widthForIntrinsicSize(), 120.0);

    field.setTokens(manyTokens(12));
    const int wrapped = field.sizeHint().height();
    // Twelve tokens cannot fit in a width of 120, and must fill at least three lines.
    QVERIFY2(wrapped >= oneLine + 2 * field.fontMetrics().height(),
        qPrintable(QStringLiteral("%1 -> %2").arg(oneLine).arg(wrapped)));
    QCOMPARE(wrapped - field.baselineOffsetFromBottom(), fromTop);
    QVERIFY(fromTop > 0 && fromTop < oneLine);

    // Wide enough for all twelve on one line, so the hint must fall back to that of a single
    // token.
    field.resize(2000, 30);
    QCOMPARE(field.sizeHint().height(), oneLine);
    QCOMPARE(field.widthForIntrinsicSize(), 2000.0);
}

void tst_GrowingText::tokenFieldAnnouncesItsBaseline()
{
    // A label beside the field follows the baseline only if every change that can move it is
    // announced: content set by code, font and width.
    PZGrowingTokenField field;
    field.resize(200, 30);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy announced(&field, &PZGrowingTokenField::baselineOffsetFromBottomChanged);
    field.setTokens(manyTokens(3));
    QVERIFY(!announced.isEmpty());
    // Cleared between the changes so that each must announce by itself.
    announced.clear();
    QFont larger = field.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    field.setFont(larger);
    QVERIFY(!announced.isEmpty());
    announced.clear();
    field.resize(90, 30);
    QVERIFY(!announced.isEmpty());
    QCOMPARE(textbaseline::notifySignalIndex(&field),
        field.metaObject()->indexOfSignal("baselineOffsetFromBottomChanged()"));
}

} // namespace

QTEST_MAIN(tst_GrowingText)
#include "tst_growingtext.moc"
