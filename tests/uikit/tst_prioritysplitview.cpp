/*
 * Tests how a split view shares its length among panes by priority, where a larger number means a
 * higher priority. The delegate does the arithmetic from the limits and priorities held by one
 * item per pane. Some tests call its methods directly with plain numbers, others go through a
 * shown split view and read its sizes back. The rest cover the delegate's observation of its
 * items, the refusal of a missing split view, and the divider colour as windows gain and lose the
 * main role.
 */
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"
#include "uikit/lines.h"
#include "uikit/prioritysplitviewdelegate.h"
#include "uikit/prioritysplitviewitem.h"
#include "uikit/splitview.h"

#include <QTest>

namespace {

// Three panes side by side with the given priorities; minimum 50, maximum 400.
struct Fixture
{
    explicit Fixture(QList<uint> priorities)
        : splitView(Qt::Horizontal)
    {
        // Items and panes are added in the same order, since the item at an index describes the
        // pane at that index.
        QList<PZPrioritySplitViewItem *> list;
        for (uint priority : priorities) {
            splitView.addWidget(new QWidget);
            list.append(new PZPrioritySplitViewItem(50, 400, priority, false, &splitView));
        }
        delegate = new PZPrioritySplitViewDelegate(&splitView, &splitView);
        // The items are in place before the split view gets the delegate, so it never works with
        // one that has none.
        delegate->setItems(list);
        splitView.setDelegate(delegate);
    }

    PZSplitView splitView;
    PZPrioritySplitViewDelegate *delegate;
};

using Lengths = QList<int>;

// An item that tells how many observers its four values have.
class WatchedItem : public PZPrioritySplitViewItem
{
public:
    using PZPrioritySplitViewItem::PZPrioritySplitViewItem;
    // QObject::receivers() is protected, which is why counting needs a subclass. The sum reaches 4
    // when the delegate is the only observer of the four signals.
    int observers() const
    {
        return receivers(SIGNAL(minLengthChanged())) + receivers(SIGNAL(maxLengthChanged()))
            + receivers(SIGNAL(priorityIndexChanged())) + receivers(SIGNAL(collapsibleChanged()));
    }
};

class tst_PrioritySplitView : public QObject
{
    Q_OBJECT

private slots:
    void resizeByPriority_data();
    void resizeByPriority();
    void dividerStopsAtLimits_data();
    void dividerStopsAtLimits();
    void splitViewWidgetResizesByPriority();
    void itemChangeRelaysOut();
    void goneDelegateStopsObservingItems();
    void missingSplitViewIsRefused();
    void dividerFollowsTheMainWindow();
};

void tst_PrioritySplitView::resizeByPriority_data()
{
    QTest::addColumn<QList<uint>>("priorities");
    QTest::addColumn<Lengths>("lengths");
    QTest::addColumn<int>("total");
    QTest::addColumn<Lengths>("expected");
    // Dividers are 1 point thick: three panes of 100 fill 302.
    QTest::newRow("growth goes to the highest priority")
        << QList<uint> { 1, 2, 0 } << Lengths { 100, 100, 100 } << 402 << Lengths { 100, 200, 100 };
    QTest::newRow("equal priorities: leftmost grows")
        << QList<uint> { 1, 1, 1 } << Lengths { 100, 100, 100 } << 332 << Lengths { 130, 100, 100 };
    // 222 less two dividers leaves 220, so 80 must go: the last pane gives 50 and reaches its
    // minimum, then the first, next in priority, gives the other 30.
    QTest::newRow("shrinking takes from the lowest first, down to its minimum")
        << QList<uint> { 1, 2, 0 } << Lengths { 100, 100, 100 } << 222 << Lengths { 70, 100, 50 };
    QTest::newRow("equal priorities: rightmost shrinks first")
        << QList<uint> { 0, 0, 0 } << Lengths { 100, 100, 100 } << 272 << Lengths { 100, 100, 70 };
    // The three minimums and two dividers need 152, more than the 100 available, and no pane goes
    // below 50 to make up for it.
    QTest::newRow("all at their minimums: the overflow stays")
        << QList<uint> { 1, 2, 0 } << Lengths { 100, 100, 100 } << 100 << Lengths { 50, 50, 50 };
    // Raising the first pane to 50 makes the sum 250; the 50 still missing from 300 go to the pane
    // of priority 2.
    QTest::newRow("a pane below its minimum is raised first")
        << QList<uint> { 1, 2, 0 } << Lengths { 20, 100, 100 } << 302 << Lengths { 50, 150, 100 };
    // A length of 0 is left alone, neither raised to the minimum of 50 nor grown, although this
    // pane has the highest priority. The expected lengths add up to 300 of the 301, so one
    // divider's thickness comes off here.
    QTest::newRow("a collapsed pane keeps its length and divider")
        << QList<uint> { 5, 2, 0 } << Lengths { 0, 100, 100 } << 301 << Lengths { 0, 200, 100 };
}

void tst_PrioritySplitView::resizeByPriority()
{
    QFETCH(QList<uint>, priorities);
    QFETCH(Lengths, lengths);
    QFETCH(int, total);
    QFETCH(Lengths, expected);
    Fixture fixture(priorities);
    // The lengths are passed in, so the fixture's own panes play no part; only its items' limits
    // and priorities do. The last argument is the divider's thickness.
    QCOMPARE(fixture.delegate->resizedLengths(lengths, total, 1), expected);
}

void tst_PrioritySplitView::dividerStopsAtLimits_data()
{
    QTest::addColumn<qreal>("proposed");
    QTest::addColumn<qreal>("expected");
    // Panes of 100 at 0, 101 and 202: divider 0 may go from 50 (leading minimum) to 151
    // (the trailing pane keeps its minimum of 50).
    QTest::newRow("inside the limits") << 120.0 << 120.0;
    QTest::newRow("below the leading minimum") << 10.0 << 50.0;
    QTest::newRow("past the trailing minimum") << 190.0 << 151.0;
}

void tst_PrioritySplitView::dividerStopsAtLimits()
{
    QFETCH(qreal, proposed);
    QFETCH(qreal, expected);
    Fixture fixture({ 0, 1, 2 });
    fixture.splitView.resize(302, 100);
    fixture.splitView.setSizes({ 100, 100, 100 });
    fixture.splitView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.splitView));
    // The expected limits assume panes at 0, 101 and 202, so the test waits until the layout has
    // really placed them.
    QTRY_COMPARE(fixture.splitView.widget(1)->x(), 101);
    // The position goes through both limits in turn, so one expected value covers either side: 10
    // is raised to 50 by the first, 190 is lowered to 151 by the second.
    const qreal low = fixture.delegate->constrainMinCoordinate(proposed, 0);
    QCOMPARE(fixture.delegate->constrainMaxCoordinate(low, 0), expected);
}

void tst_PrioritySplitView::splitViewWidgetResizesByPriority()
{
    Fixture fixture({ 1, 2, 0 });
    fixture.splitView.resize(302, 100);
    fixture.splitView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.splitView));
    // The sizes are set once the window is exposed, so that the first layout cannot replace the
    // starting point.
    fixture.splitView.setSizes({ 100, 100, 100 });
    fixture.splitView.resize(402, 100);
    QTRY_COMPARE(fixture.splitView.sizes(), Lengths({ 100, 200, 100 }));
}

void tst_PrioritySplitView::itemChangeRelaysOut()
{
    Fixture fixture({ 1, 2, 0 });
    fixture.splitView.resize(302, 100);
    fixture.splitView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.splitView));
    fixture.splitView.setSizes({ 100, 100, 100 });
    fixture.delegate->items().first()->setMinLength(150);
    // The pane's 50 extra points come from the lowest priority, which drops from 100 to its
    // minimum of 50. The check does not wait: the new layout is in place when setMinLength()
    // returns.
    QCOMPARE(fixture.splitView.sizes(), Lengths({ 150, 100, 50 }));
}

void tst_PrioritySplitView::goneDelegateStopsObservingItems()
{
    PZSplitView splitView(Qt::Horizontal);
    splitView.addWidget(new QWidget);
    splitView.addWidget(new QWidget);
    auto *first = new WatchedItem(10, 100, 0, false, &splitView);
    auto *second = new WatchedItem(10, 100, 1, false, &splitView);
    auto *delegate = new PZPrioritySplitViewDelegate(&splitView);
    delegate->setItems({ first, second });
    QCOMPARE(first->observers(), 4);
    // The items belong to the split view and outlive the delegate, so connections left behind
    // would show in the counts.
    delete delegate;
    QCOMPARE(first->observers(), 0);
    QCOMPARE(second->observers(), 0);
    // Changes an item once more with the delegate gone; nothing may try to lay out through it.
    first->setMinLength(40);
}

void tst_PrioritySplitView::missingSplitViewIsRefused()
{
    // The constructor's assertion is caught and handed back as text, which names the condition
    // that failed.
    const QString failure
        = testkit::assertionFailureOf([&] { PZPrioritySplitViewDelegate delegate(nullptr); });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: splitView"));
}

void tst_PrioritySplitView::dividerFollowsTheMainWindow()
{
    // A panel that takes the keys leaves the main window's dividers dark; another document
    // window takes the main role and lightens them.
    const auto activate = [](QWidget *window) {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    QWidget window;
    auto *split = new PZSplitView(Qt::Horizontal, &window);
    split->addWidget(new QWidget);
    split->addWidget(new QWidget);
    split->resize(200, 100);
    window.resize(200, 100);
    // As a tool window the panel can become active without taking the main role.
    QWidget panel(nullptr, Qt::Tool);
    panel.resize(50, 50);
    QWidget other;
    other.resize(50, 50);
    QVERIFY(activate(&window));
    QTRY_COMPARE(split->dividerColor(), lines::lineColor(true));
    QVERIFY(activate(&panel));
    // The panel is active by now, yet the colour must still be that of a main window.
    QCOMPARE(split->dividerColor(), lines::lineColor(true));
    QVERIFY(activate(&other));
    QTRY_COMPARE(split->dividerColor(), lines::lineColor(false));
}

} // namespace

QTEST_MAIN(tst_PrioritySplitView)
#include "tst_prioritysplitview.moc"
