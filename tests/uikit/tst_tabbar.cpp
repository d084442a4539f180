/*
 * Tests how a tab bar lays out its buttons, picks a selection and consults its delegate. A fixture
 * puts the bar in a window that starts hidden; showing the window builds the buttons and settles
 * the selection, so tests set up items, selection or delegate first and read buttons afterwards.
 * Presses or direct selectBarButton calls then change the selection, and the checks compare three
 * views of it: the selected item, the on states of the buttons and the log kept by the delegate.
 */
#include "uikit/tabbar.h"
#include "uikit/tabbarbutton.h"
#include "uikit/tabbaritem.h"

#include <QTest>

namespace {

// Logs the calls it gets; answers shouldSelect as told (nullopt: it does not implement it).
class Delegate : public PZTabBarDelegate
{
public:
    std::optional<bool> answer;
    // Gates the will call alone; the did call is logged whatever this says, which the "only did"
    // row counts on.
    bool implementsWillAndDid = true;
    QStringList log;
    PZTabBar *bar = nullptr;

    std::optional<bool> tabBarShouldSelectItem(PZTabBar *, PZTabBarItem *item) override
    {
        // An unanswered question leaves no trace in the log, so a test that must prove the
        // delegate was not asked has to set an answer first.
        if (answer.has_value())
            log.append(QStringLiteral("should %1").arg(item->tag()));
        return answer;
    }
    void tabBarWillSelectItem(PZTabBar *, PZTabBarItem *item) override
    {
        if (implementsWillAndDid)
            log.append(QStringLiteral("will %1 (selected %2)").arg(item->tag()).arg(selected()));
    }
    void tabBarDidSelectItem(PZTabBar *, PZTabBarItem *item) override
    {
        log.append(QStringLiteral("did %1 (selected %2)").arg(item->tag()).arg(selected()));
    }
    // Reads the selection at the moment of the callback, so the log shows that will comes before
    // the change and did after it. With nothing selected it gives -1, which no fixture tag uses,
    // as those start at 10.
    qint64 selected() const { return bar->selectedItem() ? bar->selectedItem()->tag() : -1; }
};

// Members are destroyed in reverse order, so the delegate goes first and the window, which deletes
// its child bar, goes last. The bar therefore outlives its delegate for a moment.
struct Fixture
{
    QWidget window;
    PZTabBar *bar = new PZTabBar(&window);
    QList<PZTabBarItem *> items;
    Delegate delegate;

    explicit Fixture(int count = 3)
    {
        // Three items get the tags 10, 11 and 12, the numbers that the expected logs and
        // selections are written in.
        for (int i = 0; i < count; ++i)
            items.append(new PZTabBarItem(QIcon(), 10 + i, bar));
        bar->setGeometry(0, 0, 200, 22);
        bar->setItems(items);
        // Must be set before any callback arrives, because selected() dereferences it without a
        // check.
        delegate.bar = bar;
        bar->setDelegate(&delegate);
        window.resize(200, 22);
    }
    QList<bool> states() const
    {
        QList<bool> on;
        for (PZTabBarButton *button : bar->barButtons())
            on.append(button->isOn());
        return on;
    }
};

class tst_TabBar : public QObject
{
    Q_OBJECT

private slots:
    void buttonsAreCentred32PointTabs_data();
    void buttonsAreCentred32PointTabs();
    void installSelectsFirstItemWithoutDelegate();
    void buttonsExistOnlyWhileInstalled();
    void pressSelectsThroughDelegate_data();
    void pressSelectsThroughDelegate();
    void pressActsOnMouseDownWithoutToggling();
    void disabledBarDisablesEveryTab();
    void selectedItemFollowsWhileInstalled();
    void destroyedItemLeavesTheBar();
    void destroyedDelegateIsNotAsked();
};

void tst_TabBar::buttonsAreCentred32PointTabs_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("xs");
    // Three tabs take 96 of the 200 points; half of the remaining 104 is 52, and the others follow
    // in steps of 32.
    QTest::newRow("three in 200") << 3 << 200 << QList<int> { 52, 84, 116 };
    QTest::newRow("one in 33 rounds down") << 1 << 33 << QList<int> { 0 };
    // The tabs need 96 points in a bar of 64, so half of the -32 left over puts the first at -16.
    QTest::newRow("wider than the bar starts left of it") << 3 << 64 << QList<int> { -16, 16, 48 };
}

void tst_TabBar::buttonsAreCentred32PointTabs()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(QList<int>, xs);
    Fixture fixture(count);
    fixture.bar->setGeometry(0, 0, width, 22);
    fixture.window.show();
    QList<int> actual;
    for (PZTabBarButton *button : fixture.bar->barButtons()) {
        actual.append(button->x());
        QCOMPARE(button->size(), QSize(32, 22));
    }
    QCOMPARE(actual, xs);
}

void tst_TabBar::installSelectsFirstItemWithoutDelegate()
{
    Fixture fixture;
    // With an answer set, a should call would be logged, so the empty log below proves that the
    // first selection asks nobody.
    fixture.delegate.answer = true;
    QVERIFY(!fixture.bar->selectedItem());
    fixture.window.show();
    QCOMPARE(fixture.bar->selectedItem(), fixture.items[0]);
    QCOMPARE(fixture.states(), QList<bool>({ true, false, false }));
    QVERIFY(fixture.delegate.log.isEmpty());
}

void tst_TabBar::buttonsExistOnlyWhileInstalled()
{
    Fixture fixture;
    QVERIFY(fixture.bar->barButtons().isEmpty());
    fixture.window.show();
    QCOMPARE(fixture.bar->barButtons().size(), 3);
    fixture.window.hide();
    QVERIFY(fixture.bar->barButtons().isEmpty());
    // The buttons must be gone as children too, not merely dropped from the list; one still
    // awaiting deferred deletion would be found here.
    QVERIFY(fixture.bar->findChildren<PZTabBarButton *>().isEmpty());
}

void tst_TabBar::pressSelectsThroughDelegate_data()
{
    QTest::addColumn<int>("answer"); // -1: shouldSelect not implemented
    QTest::addColumn<bool>("willAndDid");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("selected");
    // The refusal ends the sequence: neither will nor did follows, and the selection stays on 10,
    // the item picked when the window was shown.
    QTest::newRow("veto") << 0 << true << QStringList { "should 12" } << 10;
    QTest::newRow("allowed") << 1 << true
                             << QStringList { "should 12", "will 12 (selected 10)",
                                    "did 12 (selected 12)" }
                             << 12;
    QTest::newRow("only did") << -1 << false << QStringList { "did 12 (selected 12)" } << 12;
}

void tst_TabBar::pressSelectsThroughDelegate()
{
    QFETCH(int, answer);
    QFETCH(bool, willAndDid);
    QFETCH(QStringList, log);
    QFETCH(int, selected);
    Fixture fixture;
    // For -1 the answer stays nullopt, which stands for a delegate without the method.
    if (answer >= 0)
        fixture.delegate.answer = answer == 1;
    fixture.delegate.implementsWillAndDid = willAndDid;
    fixture.window.show();
    // There is no release, so whatever the log holds was caused by the press alone. Button 2
    // belongs to tag 12.
    QTest::mousePress(fixture.bar->barButtons()[2], Qt::LeftButton);
    QCOMPARE(fixture.delegate.log, log);
    QCOMPARE(fixture.bar->selectedItem()->tag(), selected);
    QCOMPARE(fixture.states(), QList<bool>({ selected == 10, false, selected == 12 }));
}

// Pressing the tab that is already selected keeps it on, through the release as well, and still
// reports will and did, both with 10 as the selection.
void tst_TabBar::pressActsOnMouseDownWithoutToggling()
{
    Fixture fixture;
    fixture.window.show();
    PZTabBarButton *first = fixture.bar->barButtons()[0];
    QTest::mousePress(first, Qt::LeftButton);
    QVERIFY(first->isOn());
    QTest::mouseRelease(first, Qt::LeftButton);
    QVERIFY(first->isOn());
    QCOMPARE(
        fixture.delegate.log, QStringList({ "will 10 (selected 10)", "did 10 (selected 10)" }));
}

void tst_TabBar::disabledBarDisablesEveryTab()
{
    Fixture fixture;
    // Disabling a single item does not disable its button; the loops below show that the buttons
    // follow the bar's own enabled state.
    fixture.items[1]->setEnabled(false);
    fixture.window.show();
    for (PZTabBarButton *button : fixture.bar->barButtons())
        QVERIFY(button->isEnabled());
    fixture.bar->setEnabled(false);
    for (PZTabBarButton *button : fixture.bar->barButtons())
        QVERIFY(!button->isEnabled());
    QTest::mousePress(fixture.bar->barButtons()[2], Qt::LeftButton);
    QCOMPARE(fixture.bar->selectedItem(), fixture.items[0]);
}

void tst_TabBar::selectedItemFollowsWhileInstalled()
{
    Fixture fixture;
    // A selection made before the window is shown must survive the showing instead of giving way
    // to the first item.
    fixture.bar->setSelectedItem(fixture.items[1]);
    fixture.window.show();
    QCOMPARE(fixture.states(), QList<bool>({ false, true, false }));
    fixture.bar->setSelectedItem(fixture.items[2]);
    QCOMPARE(fixture.states(), QList<bool>({ false, false, true }));
    auto *outsider = new PZTabBarItem(QIcon(), 99, fixture.bar);
    // The selected item 12 is not in the new list, so the selection moves to the new first item;
    // the empty list after it leaves no selection and no buttons.
    fixture.bar->setItems({ outsider });
    QCOMPARE(fixture.bar->selectedItem(), outsider);
    fixture.bar->setItems({});
    QVERIFY(!fixture.bar->selectedItem());
    QVERIFY(fixture.bar->barButtons().isEmpty());
}

void tst_TabBar::destroyedItemLeavesTheBar()
{
    Fixture fixture;
    fixture.window.show();
    QCOMPARE(fixture.bar->barButtons().size(), 3);
    // takeAt drops the pointer from the fixture's list and delete destroys the item, so that list,
    // now 10 and 12, is what the bar must hold as well.
    delete fixture.items.takeAt(1);
    // Hiding removes the buttons and showing builds them anew from the remaining items, so a stale
    // pointer kept by the bar would be used here.
    fixture.window.hide();
    fixture.window.show();
    QCOMPARE(fixture.bar->items(), fixture.items);
    QCOMPARE(fixture.bar->barButtons().size(), 2);
    fixture.bar->selectBarButton(fixture.bar->barButtons().at(1));
    QCOMPARE(fixture.bar->selectedItem(), fixture.items.at(1));
}

void tst_TabBar::destroyedDelegateIsNotAsked()
{
    Fixture fixture;
    auto *gone = new Delegate;
    gone->bar = fixture.bar;
    // A delegate that was still asked would veto, so the selection reaching the third item shows
    // that it was not.
    gone->answer = false;
    fixture.bar->setDelegate(gone);
    fixture.window.show();
    delete gone;
    QVERIFY(!fixture.bar->delegate());
    fixture.bar->selectBarButton(fixture.bar->barButtons().at(2));
    QCOMPARE(fixture.bar->selectedItem(), fixture.items.at(2));
}

} // namespace

QTEST_MAIN(tst_TabBar)
#include "tst_tabbar.moc"
