/*
 * Tests the stack views and the StackLayout beneath them. Most tests build a stack, add children,
 * set rules per child and ask geometryForSize() for the frames, which needs no shown window. The
 * tests that depend on a relayout, after hiding a child or moving a baseline, show the stack and
 * wait for the real geometry to match. Along the axis they cover spacing, collapsing, stretching
 * and packing; across it, filling, centring and baselines that a child shares with a neighbour or
 * with a view deeper inside one.
 */
#include "uikit/growingtextfield.h"
#include "uikit/stackview.h"
#include "uikit/textbaseline.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QTest>

namespace {

// A subview with a fixed preferred size.
class Box : public QWidget
{
public:
    // Passing a stack view as the parent is enough to add the box to it; a bare StackLayout on a
    // plain widget needs addWidget().
    Box(int width, int height, QWidget *parent)
        : QWidget(parent)
        , m_size(width, height)
    { }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// A view that publishes its baseline, which moves while the view keeps its size.
class PublishedBaseline : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal baselineOffsetFromBottom READ baselineOffsetFromBottom NOTIFY
            baselineOffsetFromBottomChanged)

public:
    using QWidget::QWidget;
    qreal baselineOffsetFromBottom() const { return m_offset; }
    // Emits on each call and leaves the size hint alone, so the property's notify signal is the
    // sole sign that the baseline has moved.
    void setBaselineOffsetFromBottom(qreal offset)
    {
        m_offset = offset;
        emit baselineOffsetFromBottomChanged();
    }
    QSize sizeHint() const override { return { 100, 60 }; }

signals:
    void baselineOffsetFromBottomChanged();

private:
    qreal m_offset = 10;
};

// Lengths along the axis as "position+length" per subview, then the stack's own length.
QString describe(PZStackView *stack, Qt::Orientation orientation)
{
    const StackLayout *layout = stack->stackLayout();
    // The frames are computed at the preferred size, so there is neither room to spare nor room
    // lacking, and the last number is the sum of insets, lengths and gaps.
    const QSize hint = layout->sizeHint();
    const bool vertical = orientation == Qt::Vertical;
    const auto frames = layout->geometryForSize(QSizeF(hint));
    QStringList parts;
    for (const QRectF &frame : frames)
        parts.append(vertical ? QStringLiteral("%1+%2").arg(frame.y()).arg(frame.height())
                              : QStringLiteral("%1+%2").arg(frame.x()).arg(frame.width()));
    parts.append(QString::number(vertical ? hint.height() : hint.width()));
    return parts.join(u' ');
}

class tst_StackView : public QObject
{
    Q_OBJECT

private slots:
    void collapseOfHiddenSubviews_data();
    void collapseOfHiddenSubviews();
    void hiddenLastSubviewWithFixedLength_data();
    void hiddenLastSubviewWithFixedLength();
    void crossAxisFillsBetweenInsets();
    void equalSizesFollowTheLargest();
    void extraRoomStaysAfterTheLastSubview();
    void hugLessThanTrailingEdgeTakesExtraRoom();
    void hidingSubviewRelayoutsInstalledStack();
    void labelSitsOnEditorBaseline();
    void labelFollowsABaselineThatMovesInPlace();
    void baselineYieldsToTheInsets();
    void rowRulesPlaceSubviews_data();
    void rowRulesPlaceSubviews();
    void asksItsContainerForRoomOnlyWhereSubviewsTakeIt_data();
    void asksItsContainerForRoomOnlyWhereSubviewsTakeIt();
    void sitsOnBaselineOfAViewInsideANeighbour();
    void baselineIsTheFirstSubviewsOwn();
};

void tst_StackView::collapseOfHiddenSubviews_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QString>("expected");
    // Insets top/left 4, bottom/right 6, spacing 2, subviews 10 long.
    for (const int orientation : { int(Qt::Vertical), int(Qt::Horizontal) }) {
        const QByteArray axis = orientation == Qt::Vertical ? "column: " : "row: ";
        QTest::newRow(axis + "empty stack is its insets")
            << orientation << 0 << QList<int>() << "10";
        // The second box starts at 4 + 10 + 2 = 16, the third at 28, and the end is 38 plus the
        // inset of 6, which makes 44.
        QTest::newRow(axis + "all visible")
            << orientation << 3 << QList<int>() << "4+10 16+10 28+10 44";
        // The hidden box takes the gap after it along, so the second one starts at 4 and the total
        // falls by 12, from 44 to 32.
        QTest::newRow(axis + "hidden first moves second to the top inset")
            << orientation << 3 << QList<int> { 0 } << "4+0 4+10 16+10 32";
        QTest::newRow(axis + "hidden middle leaves one gap")
            << orientation << 3 << QList<int> { 1 } << "4+10 16+0 16+10 32";
        QTest::newRow(axis + "two hidden neighbours leave one gap")
            << orientation << 4 << QList<int> { 1, 2 } << "4+10 16+0 16+0 16+10 32";
        // No gap follows the last box, so hiding it removes only its 10: 28 + 0 + 6 = 34, where a
        // hidden first or middle box gives 32.
        QTest::newRow(axis + "hidden last keeps the gap before it")
            << orientation << 3 << QList<int> { 2 } << "4+10 16+10 28+0 34";
        QTest::newRow(axis + "single hidden subview shrinks to the insets")
            << orientation << 1 << QList<int> { 0 } << "4+0 10";
    }
}

void tst_StackView::collapseOfHiddenSubviews()
{
    QFETCH(int, orientation);
    QFETCH(int, count);
    QFETCH(QList<int>, hidden);
    QFETCH(QString, expected);
    std::unique_ptr<PZStackView> stack;
    if (orientation == Qt::Vertical)
        stack = std::make_unique<PZVerticalStackView>();
    else
        stack = std::make_unique<PZHorizontalStackView>();
    // The insets run top, left, bottom, right, unlike QMarginsF, which starts with the left.
    stack->setEdgeInsets({ 4, 4, 6, 6 });
    stack->setSpacing(2);
    QList<QWidget *> boxes;
    for (int i = 0; i < count; ++i)
        boxes.append(new Box(10, 10, stack.get()));
    // The stack is not shown, so isVisible() is false for the other boxes as well; the explicit
    // hide() is what sets these apart.
    for (int index : hidden)
        boxes[index]->hide();
    QCOMPARE(describe(stack.get(), Qt::Orientation(orientation)), expected);
}

// A hidden last subview with a fixed length gives it up when the last-subview collapse
// priority beats the trailing edge's (the kit's default), and keeps it when it does not; the
// gap before it stays either way.
void tst_StackView::hiddenLastSubviewWithFixedLength_data()
{
    QTest::addColumn<int>("lastCollapsePriority");
    QTest::addColumn<QString>("expected");
    // Both rows start the last box at 4 + 10 + 2 = 16. Collapsed, the stack ends at 16 + 6 = 22;
    // with the length of 30 kept, at 52.
    QTest::newRow("collapses by default")
        << int(StackLayout::LastCollapsePriority) << "4+10 16+0 22";
    QTest::newRow("kept below the trailing edge")
        << int(StackLayout::TrailingEdgePriority - 1) << "4+10 16+30 52";
}

void tst_StackView::hiddenLastSubviewWithFixedLength()
{
    QFETCH(int, lastCollapsePriority);
    QFETCH(QString, expected);
    PZVerticalStackView stack;
    stack.setEdgeInsets({ 4, 4, 6, 6 });
    stack.setSpacing(2);
    // The first argument stays at its default value, so the rows differ only in the priority for
    // the last subview.
    stack.stackLayout()->setCollapsePriorities(StackLayout::CollapsePriority, lastCollapsePriority);
    new Box(10, 10, &stack);
    auto *last = new Box(10, 10, &stack);
    stack.setRule(last, { .length = 30 });
    last->hide();
    QCOMPARE(describe(&stack, Qt::Vertical), expected);
}

void tst_StackView::crossAxisFillsBetweenInsets()
{
    PZVerticalStackView stack;
    stack.setEdgeInsets({ 1, 3, 1, 5 });
    new Box(20, 10, &stack);
    new Box(40, 10, &stack);
    // Both boxes get the full 100 - 3 - 5 = 92 across, whatever their own width. Along the axis
    // they keep their 10 each, and the rest of the 50 stays empty.
    const auto frames = stack.stackLayout()->geometryForSize(QSizeF(100, 50));
    QCOMPARE(frames.value(0), QRectF(3, 1, 92, 10));
    QCOMPARE(frames.value(1), QRectF(3, 11, 92, 10));
    // The widest box decides the preferred width, 3 + 40 + 5 = 48; the height is 1 + 10 + 10 + 1 =
    // 22.
    QCOMPARE(stack.stackLayout()->sizeHint(), QSize(48, 22));
}

void tst_StackView::equalSizesFollowTheLargest()
{
    PZHorizontalStackView stack;
    stack.setEqualSizes(true);
    new Box(20, 10, &stack);
    new Box(40, 10, &stack);
    // Twice the larger width is 80, so the narrow box is widened to 40 instead of the wide one
    // being cut to an average.
    const auto frames = stack.stackLayout()->geometryForSize(QSizeF(80, 10));
    QCOMPARE(frames.value(0).width(), 40.0);
    QCOMPARE(frames.value(1), QRectF(40, 0, 40, 10));
}

void tst_StackView::extraRoomStaysAfterTheLastSubview()
{
    PZVerticalStackView stack;
    new Box(10, 10, &stack);
    new Box(10, 10, &stack);
    // Of the 200 points, 180 are left over; the last box must not stretch into them.
    const auto frames = stack.stackLayout()->geometryForSize(QSizeF(10, 200));
    QCOMPARE(frames.value(1), QRectF(0, 10, 10, 10));
}

void tst_StackView::hugLessThanTrailingEdgeTakesExtraRoom()
{
    PZHorizontalStackView stack;
    stack.setEdgeInsets({ 0, 4, 0, 0 });
    stack.setSpacing(3);
    auto *fixed = new Box(50, 10, &stack);
    auto *label = new Box(30, 10, &stack);
    stack.setRule(fixed, { .length = 13 });
    // With so low a priority the box gives up its preferred 30 before the trailing edge gives way.
    // It starts at 4 + 13 + 3 = 20 and takes the remaining 80.
    stack.setRule(label, { .huggingPriority = 1 });
    const auto frames = stack.stackLayout()->geometryForSize(QSizeF(100, 18));
    QCOMPARE(frames.value(0), QRectF(4, 0, 13, 18));
    QCOMPARE(frames.value(1), QRectF(20, 0, 80, 18));
}

void tst_StackView::hidingSubviewRelayoutsInstalledStack()
{
    PZVerticalStackView stack;
    auto *first = new Box(10, 10, &stack);
    auto *second = new Box(10, 10, &stack);
    stack.resize(10, 20);
    stack.show();
    QTRY_COMPARE(second->geometry(), QRect(0, 10, 10, 10));
    first->hide();
    // The second box moves up by the 10 points the first one held. The relayout comes through the
    // event loop, hence the wait.
    QTRY_COMPARE(second->geometry(), QRect(0, 0, 10, 10));
    QCOMPARE(stack.sizeHint(), QSize(10, 10));
}

namespace {

// The first baseline of a subview of a row, in the row's coordinates, from the frame the
// layout gives it.
qreal baselineOf(QWidget *subview, const QRectF &frame)
{
    // QRectF's bottom() is top plus height, with no point less as in QRect, so the offset can be
    // subtracted directly.
    return frame.bottom() - textbaseline::offsetFromBottom(subview, frame.height());
}

} // namespace

void tst_StackView::labelSitsOnEditorBaseline()
{
    PZHorizontalStackView row;
    row.setEdgeInsets(PZEdgeInsets { 3, 5, 3, 5 });
    row.setSpacing(6);
    auto *label = new QLabel(QStringLiteral("Title:"), &row);
    auto *field = new PZGrowingTextField(&row);
    field->resize(160, 20);
    StackLayout::ItemRule rule;
    rule.baselineAnchor = field;
    row.setRule(label, rule);
    row.resize(240, 200);

    // Computes the frames afresh on each call, so every check sees the text and rules of that
    // moment. The label comes first, the field second, in the order they were created.
    const auto frames = [&] { return row.stackLayout()->geometryForSize(QSizeF(row.size())); };
    QCOMPARE(baselineOf(label, frames()[0]), baselineOf(field, frames()[1]));

    // The editor grows to several lines; the label stays on its first line.
    const qreal oneLine = baselineOf(label, frames()[0]);
    field->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(baselineOf(label, frames()[0]), baselineOf(field, frames()[1]));
    // Comparing label and field alone would also pass if both had moved down together; this pins
    // them to the height of the single line.
    QVERIFY(qAbs(baselineOf(label, frames()[0]) - oneLine) < 1);

    // An announced baseline lays the shown row out again.
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    field->setPlainText(QStringLiteral("one"));
    // Waits for the widget's actual geometry, whereas the checks above only read computed frames.
    QTRY_COMPARE(label->geometry(), frames()[0].toRect());
}

void tst_StackView::labelFollowsABaselineThatMovesInPlace()
{
    // The anchor announces a new baseline without changing its size: nothing but the
    // announcement lays the row out again.
    PZHorizontalStackView row;
    auto *label = new QLabel(QStringLiteral("Title:"), &row);
    auto *anchor = new PublishedBaseline(&row);
    StackLayout::ItemRule rule;
    rule.baselineAnchor = anchor;
    row.setRule(label, rule);
    row.resize(240, 80);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    const auto frames = [&] { return row.stackLayout()->geometryForSize(QSizeF(row.size())); };
    QTRY_COMPARE(label->geometry(), frames()[0].toRect());
    const QRect before = label->geometry();
    anchor->setBaselineOffsetFromBottom(30);
    // Makes sure the announcement asks for a different place; otherwise the wait below would pass
    // without any relayout.
    QVERIFY(frames()[0].toRect() != before);
    QTRY_COMPARE(label->geometry(), frames()[0].toRect());
}

void tst_StackView::baselineYieldsToTheInsets()
{
    // The anchor's baseline would put a tall label above the row's top inset; the inset wins
    // unless the baseline rule is required.
    PZHorizontalStackView row;
    row.setEdgeInsets(PZEdgeInsets { 4, 0, 4, 0 });
    auto *field = new PZGrowingTextField(&row);
    auto *label = new QLabel(QStringLiteral("A\nB\nC"), &row);
    label->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    StackLayout::ItemRule rule;
    rule.baselineAnchor = field;
    row.setRule(label, rule);
    row.resize(300, 120);
    // The label was added after the field, so its frame is the second.
    QCOMPARE(row.stackLayout()->geometryForSize(QSizeF(row.size()))[1].top(), 4.0);

    // Only the priority changes. Once required, the baseline wins over the inset and the label's
    // top goes above 4.
    rule.baselinePriority = StackLayout::RequiredPriority;
    row.setRule(label, rule);
    const auto frames = row.stackLayout()->geometryForSize(QSizeF(row.size()));
    QVERIFY(frames[1].top() < 4);
    QCOMPARE(baselineOf(label, frames[1]), baselineOf(field, frames[0]));
}

void tst_StackView::rowRulesPlaceSubviews_data()
{
    // Three boxes 20, 30 and 10 wide (10, 16 and 12 high) in a row 100 by 20, spacing 5.
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("frames"); // x,y,width,height per box
    // The boxes and gaps need 20 + 5 + 30 + 5 + 10 = 70, so 30 points stay free at the end, and
    // each box fills the height of 20.
    QTest::newRow("plain") << ""
                           << "0,0,20,20 25,0,30,20 60,0,10,20";
    // The 30 free points are split into 15 on either side.
    QTest::newRow("centred") << "centred"
                             << "15,0,20,20 40,0,30,20 75,0,10,20";
    QTest::newRow("packed at the end") << "end"
                                       << "30,0,20,20 55,0,30,20 90,0,10,20";
    // A gap of 7 instead of 5 moves both later boxes by 2; the gap after the second stays 5.
    QTest::newRow("own gap after the first") << "gap"
                                             << "0,0,20,20 27,0,30,20 62,0,10,20";
    QTest::newRow("at the start across") << "start"
                                         << "0,0,20,10 25,0,30,20 60,0,10,20";
    // Ignored lengths start empty: the two that stretch share the room the third leaves.
    QTest::newRow("ignored preferred widths") << "ignored"
                                              << "0,0,40,20 45,0,40,20 90,0,10,20";
    // The first two take the room; the first up to 25, the second takes what it leaves.
    QTest::newRow("room beyond a maximum goes to the others") << "maximum"
                                                              << "0,0,25,20 30,0,55,20 90,0,10,20";
    // The third is 70 long: the first two give up the missing 30, the first down to 15 only.
    QTest::newRow("room lacking beyond a minimum comes from the others")
        << "minimum"
        << "0,0,15,20 20,0,5,20 30,0,70,20";
    // Own heights centred: the first at least 14, the second at most 8, the third 12 high
    // within margins of 7 that leave it 6.
    QTest::newRow("centred across with their own lengths") << "across"
                                                           << "0,3,20,14 25,6,30,8 60,7,10,6";
}

void tst_StackView::rowRulesPlaceSubviews()
{
    QFETCH(QString, rules);
    QFETCH(QString, frames);
    PZHorizontalStackView row;
    row.setSpacing(5);
    QList<Box *> boxes { new Box(20, 10, &row), new Box(30, 16, &row), new Box(10, 12, &row) };
    // Both switches are set from the row's name, so they are off for all the rows that test
    // something else.
    row.stackLayout()->setCentred(rules == QLatin1String("centred"));
    row.stackLayout()->setPackedAtEnd(rules == QLatin1String("end"));
    StackLayout::ItemRule rule;
    if (rules == QLatin1String("gap")) {
        rule.spacingAfter = 7;
        row.setRule(boxes[0], rule);
    } else if (rules == QLatin1String("start")) {
        rule.crossAtStart = true;
        row.setRule(boxes[0], rule);
    } else if (rules == QLatin1String("ignored")) {
        // Low hugging lets the boxes stretch, and the Ignored policy makes their preferred widths
        // of 20 and 30 irrelevant, so that they come out equal.
        rule.huggingPriority = 1;
        for (Box *box : { boxes[0], boxes[1] }) {
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row.setRule(box, rule);
        }
    } else if (rules == QLatin1String("maximum") || rules == QLatin1String("minimum")) {
        const bool maximum = rules == QLatin1String("maximum");
        // A limit of -1 leaves that side open, so each of the two cases tests one bound only.
        row.setRule(boxes[0],
            { .minimumLength = maximum ? -1 : 15.0,
                .maximumLength = maximum ? 25.0 : -1,
                .huggingPriority = 1 });
        row.setRule(boxes[1], { .huggingPriority = 1 });
        if (!maximum)
            row.setRule(boxes[2], { .length = 70 });
    } else if (rules == QLatin1String("across")) {
        row.setRule(boxes[0], { .crossCentred = true, .crossMinimumLength = 14 });
        row.setRule(boxes[1], { .crossCentred = true, .crossMaximumLength = 8 });
        row.setRule(boxes[2], { .crossStart = 7, .crossEnd = 7, .crossCentred = true });
    }
    QStringList described;
    for (const QRectF &frame : row.stackLayout()->geometryForSize(QSizeF(100, 20)))
        described.append(QStringLiteral("%1,%2,%3,%4")
                             .arg(frame.x())
                             .arg(frame.y())
                             .arg(frame.width())
                             .arg(frame.height()));
    QCOMPARE(described.join(u' '), frames);
}

void tst_StackView::asksItsContainerForRoomOnlyWhereSubviewsTakeIt_data()
{
    // A stack of one box 40 wide beside a view that expands, in a window row 400 wide.
    QTest::addColumn<bool>("column");
    QTest::addColumn<int>("boxPolicy"); // the box's horizontal size policy
    QTest::addColumn<int>("hugging");
    QTest::addColumn<bool>("widens");
    // In a column the stack's width is its cross axis, so the box's own horizontal policy decides
    // whether the stack asks for more.
    QTest::newRow("column of a compressible view")
        << true << int(QSizePolicy::Ignored) << 750 << false;
    QTest::newRow("column of an expanding view")
        << true << int(QSizePolicy::Expanding) << 750 << true;
    // In a row the hugging decides instead: at 750 the box keeps its length even with an expanding
    // policy, and at 1 the row below widens with a merely preferred one.
    QTest::newRow("row of a view that keeps its length")
        << false << int(QSizePolicy::Expanding) << 750 << false;
    QTest::newRow("row of a view that takes the room")
        << false << int(QSizePolicy::Preferred) << 1 << true;
}

void tst_StackView::asksItsContainerForRoomOnlyWhereSubviewsTakeIt()
{
    QFETCH(bool, column);
    QFETCH(int, boxPolicy);
    QFETCH(int, hugging);
    QFETCH(bool, widens);
    QWidget window;
    auto *windowRow = new QHBoxLayout(&window);
    windowRow->setContentsMargins(0, 0, 0, 0);
    windowRow->setSpacing(0);
    auto *stack = new QWidget;
    auto *layout = new StackLayout(column ? Qt::Vertical : Qt::Horizontal, stack);
    auto *box = new Box(40, 10, stack);
    box->setSizePolicy(QSizePolicy::Policy(boxPolicy), QSizePolicy::Fixed);
    layout->addWidget(box);
    StackLayout::ItemRule rule;
    rule.huggingPriority = hugging;
    layout->setRule(box, rule);
    auto *neighbour = new QWidget;
    // The expanding neighbour takes all the spare width unless the stack asks for room too; a
    // stack that does not ask stays at the box's 40.
    neighbour->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    windowRow->addWidget(stack);
    windowRow->addWidget(neighbour);
    window.resize(400, 50);
    // The window is not shown, so the row has to be laid out by hand before its widths can be
    // read.
    windowRow->activate();
    QCOMPARE(stack->width() > layout->sizeHint().width(), widens);
}

void tst_StackView::sitsOnBaselineOfAViewInsideANeighbour()
{
    // Two editors side by side whose fields sit at different depths inside them: the second's
    // field sits on the first's, raised by the offset, and the row grows to hold it.
    PZHorizontalStackView row;
    row.setSpacing(4);
    QList<QLabel *> fields;
    // The insets put the second field 12 points higher in its editor than the first. To end up 3
    // above the first field's baseline, the second editor must start 14 - 2 - 3 = 9 below the
    // first one.
    for (int top : { 14, 2 }) {
        auto *editor = new PZVerticalStackView(&row);
        editor->setEdgeInsets(PZEdgeInsets { qreal(top), 0, 0, 0 });
        fields.append(new QLabel(QStringLiteral("field"), editor));
    }
    QWidget *second = fields[1]->parentWidget();
    StackLayout::ItemRule rule;
    // The anchor is the view to line up with, inside the first editor; the baseline view is the
    // one inside the ruled subview whose baseline counts.
    rule.baselineAnchor = fields[0];
    rule.baselineView = fields[1];
    rule.baselineOffset = 3;
    row.setRule(second, rule);
    // The hint is read after the rule is set, so it already includes the room for the lowered
    // editor.
    row.resize(200, row.sizeHint().height());
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    const auto baseline = [&](QLabel *field) {
        return field->mapTo(&row, QPoint(0, 0)).y() + textbaseline::fromTop(field, field->height());
    };
    QTRY_COMPARE(baseline(fields[1]), baseline(fields[0]) - 3);
    // QRect's bottom() is the last row inside, so a smaller value than the height means the editor
    // fits completely.
    QVERIFY(second->geometry().bottom() < row.sizeHint().height());
}

void tst_StackView::baselineIsTheFirstSubviewsOwn()
{
    // A three-line growing field keeps its baseline on its first line, far above a centred
    // single line's.
    PZVerticalStackView stack;
    stack.setEdgeInsets({ 0, 0, 5, 0 });
    auto *field = new PZGrowingTextField(&stack);
    field->setPlainText(QStringLiteral("one\ntwo\nthree"));
    stack.resize(stack.sizeHint());
    // The stack is not shown, so the layout is applied directly to give the field its real height.
    stack.stackLayout()->setGeometry(stack.rect());
    QCOMPARE(field->height(), field->sizeHint().height());
    // The field ends 5 above the stack's bottom edge, so its own offset is measured from there and
    // the inset is added.
    const qreal expected = 5 + field->baselineOffsetFromBottom();
    QCOMPARE(stack.baselineOffsetFromBottom(), expected);
    QVERIFY(stack.baselineOffsetFromBottom() > 5 + field->height() / 2.0);
}

} // namespace

// Two classes here carry Q_OBJECT, the test and the view with the published baseline; the one moc
// include serves both.
QTEST_MAIN(tst_StackView)
#include "tst_stackview.moc"
