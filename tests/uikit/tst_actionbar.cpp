/*
 * Tests an action bar through the widgets it makes for its items: which widget an item yields,
 * when it is enabled, which changes show in place and which rebuild the views, where the views are
 * placed and what the controls paint. Many tests build a Fixture, change an item and read the
 * result from the view the bar returns for it. Where the first responder matters, the window has
 * to be active and the right widget focused before validation runs. Validation is either called
 * directly, and then takes effect at once, or left to the bar's delayed invocation, which needs
 * the event loop and therefore the QTRY macros. Painting is checked by rendering a widget into an
 * image and comparing single pixels.
 */
#include "uikit/actionbar.h"
#include "uikit/actionbarbutton.h"
#include "uikit/actionbarcheckboxbutton.h"
#include "uikit/actionbaritem.h"
#include "uikit/actionbarpopupbutton.h"
#include "uikit/actionbarseparator.h"
#include "uikit/etchedimage.h"
#include "uikit/majoreventobservation.h"
#include "uikit/view.h"

#include "platform/assertion.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A responder for "delete:" that answers validation as told and remembers what it was asked.
class Validator : public PZView
{
public:
    // Passing false leaves the view without a handler for "delete:", which makes a target that
    // lacks the action.
    explicit Validator(bool implementsAction = true)
    {
        // Strong focus includes focus by click, which enabledFollowsTheFirstResponder() uses to
        // make this view the first responder.
        setFocusPolicy(Qt::StrongFocus);
        if (implementsAction)
            setAction(QStringLiteral("delete:"), [this](QObject *sender) {
                ++performed;
                lastSender = sender;
            });
    }
    bool validateAction(const QString &action, QObject *item) const override
    {
        ++asked;
        askedAction = action;
        askedItem = item;
        return answer;
    }
    bool answer = true;
    // These are mutable because validation is a const call and still has to record what it was
    // asked.
    mutable int asked = 0;
    mutable QString askedAction;
    mutable QObject *askedItem = nullptr;
    int performed = 0;
    QObject *lastSender = nullptr;
};

// A shown window with a bar above a focusable responder and another widget.
struct Fixture
{
    // Activation is only requested here. A test that depends on focus has to wait until the window
    // is active.
    Fixture()
    {
        auto *layout = new QVBoxLayout(&window);
        bar = new PZActionBar;
        bar->setFixedHeight(22);
        responder = new Validator;
        other = new QLineEdit;
        layout->addWidget(bar);
        layout->addWidget(responder);
        layout->addWidget(other);
        // The item gets no target, so its action is meant for the first responder unless a test
        // sets one.
        remove.setAction(QStringLiteral("delete:"));
        remove.setLabel(QStringLiteral("Remove"));
        bar->setItems({ &remove, &separator });
        separator.setType(PZActionBarItem::Separator);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
    }

    // Looks the view up anew on each call, since a rebuild replaces it. Gives null when the view
    // is not a button, such as a custom line edit.
    QAbstractButton *button(PZActionBarItem *item) const
    {
        return qobject_cast<QAbstractButton *>(bar->viewForItem(item));
    }
    // Skips the delayed invocation, so the result can be checked in the next statement.
    void validate() const { bar->validateItems(); }

    // Members are destroyed in reverse order, so both items go before the window and the bar in
    // it. The bar must therefore cope with an item that dies first, as destroyedItemLeavesTheBar()
    // checks.
    QWidget window;
    PZActionBarItem remove;
    PZActionBarItem separator;
    // Adding these three to the layout makes them children of the window, which deletes them.
    PZActionBar *bar;
    Validator *responder;
    QLineEdit *other;
};

// Each call makes an icon with a cache key of its own, which the tests compare to tell which icon
// is in use.
QIcon square(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// A slot ending in _data supplies the rows for the test it is named after. Each test makes its own
// objects, so none depends on what another has left behind.
class tst_ActionBar : public QObject
{
    Q_OBJECT

private slots:
    void newItemDefaults();
    void viewForEachKind_data();
    void viewForEachKind();
    void validationDecidesEnabled_data();
    void validationDecidesEnabled();
    void validatorAnswerDecides();
    void explicitTargetValidatesAndReceives();
    void enabledFollowsTheFirstResponder();
    void boundPropertiesShowWithoutRebuild();
    void checkboxWritesItsStateBack();
    void kindTargetOrActionChangeRebuilds();
    void itemsRebuildOnlyWhenInstalled();
    void destroyedItemLeavesTheBar();
    void customViewIsPlacedUnchanged();
    void layoutFollowsInsetsAndLimits_data();
    void layoutFollowsInsetsAndLimits();
    void emptyBarAsksForItsInsets();
    void transparentBarPaintsNothing();
    void majorEventsScheduleValidation();
    void majorEventObservationCancels();
    void pullDownShowsACopyOfTheMenu();
    void viewOrMenuChangeWaitsForARebuild();
    void itemInsetsSpaceTheViews();
    void alternateImageWhileOnOrPressed();
    void pressedButtonDarkensItsWholeFrame();
    void buttonImageIsEtched();
    void separatorLineInTheMiddle();
    void checkboxLightsUpUnderTheMouse();
};

void tst_ActionBar::newItemDefaults()
{
    PZActionBarItem item;
    QCOMPARE(item.type(), PZActionBarItem::PushButton);
    QVERIFY(item.isEnabled());
    QVERIFY(item.autovalidates());
    // A null string is empty as well, so it takes both checks to require a string that is empty
    // but not null.
    QVERIFY(!item.keyEquivalent().isNull());
    QVERIFY(item.keyEquivalent().isEmpty());
    QCOMPARE(item.state(), 0);
    QCOMPARE(item.minSize(), QSizeF(0, 0));
    QCOMPARE(item.edgeInsets(), PZEdgeInsets());
}

void tst_ActionBar::viewForEachKind_data()
{
    // The kind travels as a plain number so that a row can hold a value that is no named kind,
    // such as 7.
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("withView");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QString>("expected");
    QTest::newRow("push button") << 0u << false << false << "PZActionBarButton";
    QTest::newRow("unknown type is a push button") << 7u << false << false << "PZActionBarButton";
    QTest::newRow("checkbox") << 1u << false << false << "PZActionBarCheckboxButton";
    QTest::newRow("separator") << 2u << false << false << "PZActionBarSeparator";
    // The rows with a view or a menu fix what wins: the separator kind over both, a view over a
    // menu and the checkbox kind, and a menu over the plain push button.
    QTest::newRow("separator ignores view and menu")
        << 2u << true << true << "PZActionBarSeparator";
    QTest::newRow("menu makes a pull-down") << 0u << false << true << "PZActionBarPopupButton";
    QTest::newRow("view wins over menu") << 1u << true << true << "QLineEdit";
}

void tst_ActionBar::viewForEachKind()
{
    QFETCH(uint, type);
    QFETCH(bool, withView);
    QFETCH(bool, withMenu);
    QFETCH(QString, expected);
    Fixture fixture;
    PZActionBarItem item;
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    item.setType(PZActionBarItem::Type(type));
    if (withView)
        item.setView(new QLineEdit);
    if (withMenu)
        item.setMenu(&menu);
    fixture.bar->setItems({ &item });
    QWidget *view = fixture.bar->viewForItem(&item);
    QVERIFY(view);
    // The exact class name is compared, so a subclass or a wrapper around the expected widget
    // would fail.
    QCOMPARE(QString::fromLatin1(view->metaObject()->className()), expected);
    QCOMPARE(view->parentWidget(), fixture.bar);
}

void tst_ActionBar::validationDecidesEnabled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("autovalidates");
    QTest::addColumn<bool>("ownerSet");
    QTest::addColumn<bool>("expected");
    // In the rows where validation decides, the owner's value is the opposite of the expected one,
    // so doing nothing would fail. In the two rows without autovalidation it equals the expected
    // one, while validation would give the opposite.
    QTest::newRow("no action is enabled") << QString() << false << true << false << true;
    QTest::newRow("nobody implements it") << "paste:" << true << true << true << false;
    QTest::newRow("target answers NO") << "delete:" << false << true << true << false;
    QTest::newRow("target answers YES") << "delete:" << true << true << false << true;
    QTest::newRow("not autovalidating keeps the owner's NO")
        << "delete:" << true << false << false << false;
    QTest::newRow("not autovalidating keeps the owner's YES")
        << "paste:" << false << false << true << true;
}

void tst_ActionBar::validationDecidesEnabled()
{
    QFETCH(QString, action);
    QFETCH(bool, answer);
    QFETCH(bool, autovalidates);
    QFETCH(bool, ownerSet);
    QFETCH(bool, expected);
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    // Without an explicit target the item is validated by the first responder, so the validator
    // needs the focus.
    fixture.responder->setFocus();
    fixture.responder->answer = answer;
    fixture.remove.setAction(action);
    fixture.remove.setAutovalidates(autovalidates);
    fixture.remove.setEnabled(ownerSet);
    fixture.validate();
    // The item and its button are checked separately: validation sets the item, and the button has
    // to follow.
    QCOMPARE(fixture.remove.isEnabled(), expected);
    QCOMPARE(fixture.button(&fixture.remove)->isEnabled(), expected);
}

void tst_ActionBar::validatorAnswerDecides()
{
    // The same item flips with the validator's answer alone: the answer is what counts.
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    fixture.responder->setFocus();
    // Going from no to yes and back shows that an earlier answer does not stick in either
    // direction.
    for (bool answer : { false, true, false }) {
        fixture.responder->answer = answer;
        fixture.validate();
        QCOMPARE(fixture.remove.isEnabled(), answer);
    }
    QCOMPARE(fixture.responder->askedItem, &fixture.remove);
    QCOMPARE(fixture.responder->askedAction, QStringLiteral("delete:"));
}

void tst_ActionBar::explicitTargetValidatesAndReceives()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    // The focus goes to the line edit, so the validator in the window is not the first responder
    // and the item's own target has to account for the result.
    fixture.other->setFocus();
    Validator target;
    target.answer = false;
    fixture.remove.setTarget(&target);
    fixture.validate();
    QVERIFY(!fixture.remove.isEnabled());
    QCOMPARE(target.askedItem, &fixture.remove);
    target.answer = true;
    fixture.validate();
    QVERIFY(fixture.remove.isEnabled());
    // Validation hands over the item, but performing the action hands over the button as the
    // sender.
    fixture.button(&fixture.remove)->click();
    QCOMPARE(target.performed, 1);
    QCOMPARE(target.lastSender, fixture.button(&fixture.remove));
    // This view implements "delete:" too, but with an explicit target it must not be called.
    QCOMPARE(fixture.responder->performed, 0);
    // A target that lacks the action disables the item.
    Validator without(false);
    fixture.remove.setTarget(&without);
    fixture.validate();
    QVERIFY(!fixture.remove.isEnabled());
}

// Nothing validates by hand here. The clicks move the focus and schedule validation, and the
// waiting checks give the event loop time to run it.
void tst_ActionBar::enabledFollowsTheFirstResponder()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    QTest::mouseClick(fixture.responder, Qt::LeftButton);
    QTRY_VERIFY(fixture.button(&fixture.remove)->isEnabled());
    QTest::mouseClick(fixture.other, Qt::LeftButton);
    QTRY_VERIFY(!fixture.button(&fixture.remove)->isEnabled());
    QTest::mouseClick(fixture.responder, Qt::LeftButton);
    QTRY_VERIFY(fixture.button(&fixture.remove)->isEnabled());
    // The item has no target, so a count of 1 shows that the action went to the focused responder.
    QTest::mouseClick(fixture.button(&fixture.remove), Qt::LeftButton);
    QCOMPARE(fixture.responder->performed, 1);
}

void tst_ActionBar::boundPropertiesShowWithoutRebuild()
{
    Fixture fixture;
    // This pointer is kept for the whole test, and the last line compares it with the bar's
    // current view. A rebuild in between would have made another widget.
    auto *button = qobject_cast<PZActionBarButton *>(fixture.button(&fixture.remove));
    QVERIFY(button);
    QCOMPARE(button->title(), QStringLiteral("Remove"));
    fixture.remove.setLabel(QString());
    QVERIFY(button->title().isEmpty());
    const QIcon red = square(Qt::red);
    fixture.remove.setImage(red);
    fixture.remove.setAlternateImage(square(Qt::blue));
    fixture.remove.setToolTip(QStringLiteral("Deletes the selection"));
    fixture.remove.setTag(7);
    fixture.remove.setState(PZActionBarItem::OnState);
    fixture.remove.setKeyEquivalent(QStringLiteral("d"));
    fixture.remove.setKeyEquivalentModifierMask(Qt::ControlModifier);
    // Switched off before the enabled state is set, so that a validation still waiting cannot
    // overwrite it.
    fixture.remove.setAutovalidates(false);
    fixture.remove.setEnabled(false);
    QCOMPARE(button->image().cacheKey(), red.cacheKey());
    QVERIFY(!button->alternateImage().isNull());
    QCOMPARE(button->toolTip(), QStringLiteral("Deletes the selection"));
    QCOMPARE(button->tag(), 7);
    QCOMPARE(button->state(), 1);
    // The key and its modifiers are two properties of the item but one shortcut on the button: "d"
    // with Control becomes Ctrl+D.
    QCOMPARE(button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    QVERIFY(!button->isEnabled());
    QCOMPARE(fixture.button(&fixture.remove), button);
}

// The state runs both ways: a click on the box is written to the item, and a state set on the item
// shows in the box.
void tst_ActionBar::checkboxWritesItsStateBack()
{
    Fixture fixture;
    PZActionBarItem check;
    check.setType(PZActionBarItem::Checkbox);
    check.setLabel(QStringLiteral("Hidden"));
    fixture.bar->setItems({ &check });
    auto *box = qobject_cast<PZActionBarCheckboxButton *>(fixture.bar->viewForItem(&check));
    QVERIFY(box);
    box->click();
    QCOMPARE(check.state(), 1);
    box->click();
    QCOMPARE(check.state(), 0);
    // The mixed state is -1, and a click on it leads to off (0), not to on (1).
    check.setState(PZActionBarItem::MixedState);
    QCOMPARE(box->state(), -1);
    box->click();
    QCOMPARE(check.state(), 0);
}

void tst_ActionBar::kindTargetOrActionChangeRebuilds()
{
    Fixture fixture;
    // The guarded pointer turns null when the widget is deleted. It is checked right after the
    // setter, without the event loop, so the old view has to be gone by the time the setter
    // returns.
    QPointer<QWidget> before = fixture.button(&fixture.remove);
    fixture.remove.setAction(QStringLiteral("cut:"));
    QVERIFY(!before);
    // The replacement is tracked in turn, to show that a changed target rebuilds just as a changed
    // action does.
    before = fixture.bar->viewForItem(&fixture.remove);
    Validator target;
    fixture.remove.setTarget(&target);
    QVERIFY(!before);
    fixture.remove.setType(PZActionBarItem::Checkbox);
    QVERIFY(qobject_cast<PZActionBarCheckboxButton *>(fixture.bar->viewForItem(&fixture.remove)));
}

void tst_ActionBar::itemsRebuildOnlyWhenInstalled()
{
    Fixture fixture;
    const QList<QWidget *> views = fixture.bar->itemViews();
    // Setting an equal list must keep the very same widgets, not build equal ones.
    fixture.bar->setItems({ &fixture.remove, &fixture.separator });
    QCOMPARE(fixture.bar->itemViews(), views);
    PZActionBarItem added;
    fixture.bar->setItems({ &fixture.remove, &fixture.separator, &added });
    QCOMPARE(fixture.bar->itemViews().size(), 3);
    // In a hidden window the bar accepts the new list but keeps its three old views. Showing the
    // window again brings them in line with the one item, without waiting for the event loop.
    fixture.window.hide();
    fixture.bar->setItems({ &added });
    QCOMPARE(fixture.bar->itemViews().size(), 3);
    fixture.window.show();
    QCOMPARE(fixture.bar->itemViews().size(), 1);
    QVERIFY(fixture.bar->viewForItem(&added));
}

void tst_ActionBar::destroyedItemLeavesTheBar()
{
    Fixture fixture;
    auto *doomed = new PZActionBarItem;
    fixture.bar->setItems({ &fixture.remove, doomed, &fixture.separator });
    QCOMPARE(fixture.bar->itemViews().size(), 3);
    // Both the item list and the views have to shrink during the deletion itself; nothing is
    // called on the bar in between.
    delete doomed;
    QCOMPARE(
        fixture.bar->items(), (QList<PZActionBarItem *> { &fixture.remove, &fixture.separator }));
    QCOMPARE(fixture.bar->itemViews().size(), 2);
    // Hiding and showing makes the bar look at its items again, which would bring up any remaining
    // reference to the deleted one.
    fixture.window.hide();
    fixture.window.show();
    QCOMPARE(fixture.bar->itemViews().size(), 2);
}

void tst_ActionBar::customViewIsPlacedUnchanged()
{
    Fixture fixture;
    auto *field = new QLineEdit;
    field->setToolTip(QStringLiteral("mine"));
    PZActionBarItem item;
    item.setView(field);
    // On a button made by the bar, these three settings would show: nobody implements "paste:",
    // the tool tip differs and the item is disabled. A custom view has to keep its own tool tip
    // and stay enabled.
    item.setAction(QStringLiteral("paste:"));
    item.setToolTip(QStringLiteral("the item's"));
    item.setEnabled(false);
    fixture.bar->setItems({ &item });
    QCOMPARE(fixture.bar->viewForItem(&item), field);
    QCOMPARE(field->toolTip(), QStringLiteral("mine"));
    QVERIFY(field->isEnabled());
    // Leaving the bar hands the view back to its item, which still holds it.
    fixture.bar->setItems({ &fixture.remove });
    QCOMPARE(item.view(), field);
    QVERIFY(!field->parentWidget());
}

void tst_ActionBar::layoutFollowsInsetsAndLimits_data()
{
    QTest::addColumn<QSizeF>("minSize");
    QTest::addColumn<QSizeF>("maxSize");
    QTest::addColumn<bool>("expanding");
    QTest::addColumn<QRectF>("expected");
    // Bar 200 × 22 with insets (0, 4, 0, 4); the first item is a 30 × 12 view.
    QTest::newRow("no limits") << QSizeF() << QSizeF() << false << QRectF(4, 5, 30, 12);
    // Equal limits override the 30 × 12 hint. Views are centred vertically: 16 high gives y = (22
    // − 16) / 2 = 3, and 12 high gives 5.
    QTest::newRow("fixed 19 × 16")
        << QSizeF(19, 16) << QSizeF(19, 16) << false << QRectF(4, 3, 19, 16);
    // A height of 0 sets no limit, so the view keeps its hinted 12.
    QTest::newRow("min 10, max 40, grows to the max")
        << QSizeF(10, 0) << QSizeF(40, 0) << true << QRectF(4, 5, 40, 12);
    // The room is the bar's 200 less the insets 4 and 4 and the second view's 30, which leaves
    // 162.
    QTest::newRow("only a minimum width: grows into the room")
        << QSizeF(10, 0) << QSizeF() << true << QRectF(4, 5, 162, 12);
    // The minimum of 40 exceeds the bar, so the bar's 22 wins and the view starts at y = 0.
    QTest::newRow("taller than the bar: kept inside")
        << QSizeF(0, 40) << QSizeF() << false << QRectF(4, 0, 30, 22);
}

void tst_ActionBar::layoutFollowsInsetsAndLimits()
{
    QFETCH(QSizeF, minSize);
    QFETCH(QSizeF, maxSize);
    QFETCH(bool, expanding);
    QFETCH(QRectF, expected);
    Fixture fixture;
    // A fixed hint keeps the expected numbers independent of the style and the font.
    struct Hinted : QWidget
    {
        QSize sizeHint() const override { return QSize(30, 12); }
    };
    auto *hinted = new Hinted;
    // The expanding policy is what lets the view grow beyond its hint; with the preferred one it
    // stays at 30.
    hinted->setSizePolicy(
        expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    PZActionBarItem first;
    first.setView(hinted);
    first.setMinSize(minSize);
    first.setMaxSize(maxSize);
    PZActionBarItem second;
    second.setView(new Hinted);
    fixture.bar->setEdgeInsets({ 0, 4, 0, 4 });
    fixture.bar->setItems({ &first, &second });
    fixture.bar->setFixedSize(200, 22);
    // The new size is laid out from the event loop, so the check has to wait.
    QTRY_COMPARE(QRectF(hinted->geometry()), expected);
    // The next view starts at the first one's right edge.
    QCOMPARE(second.view()->x(), hinted->geometry().right() + 1);
}

void tst_ActionBar::emptyBarAsksForItsInsets()
{
    PZActionBar bar;
    // Insets are given as top, left, bottom, right, so with no items the width is 4 + 6 = 10.
    bar.setEdgeInsets({ 0, 4, 0, 6 });
    bar.setItems({});
    QCOMPARE(bar.sizeHint().width(), 10);
}

void tst_ActionBar::transparentBarPaintsNothing()
{
    QWidget window;
    // The window is filled with red, so anything the bar paints over it shows as a different
    // colour.
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    auto *bar = new PZActionBar(&window);
    bar->setGeometry(0, 0, 100, 20);
    bar->setTransparent(true);
    window.resize(100, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.grab().toImage().pixelColor(50, 2), QColor(Qt::red));
    bar->setTransparent(false);
    // White 0.996 at the top, 0.882 over the lower half.
    QTRY_VERIFY(window.grab().toImage().pixelColor(50, 0).red() >= 252);
    const QImage painted = window.grab().toImage();
    // 0.882 of 255 is about 225. In a bar 20 high the lower half starts at row 10, so row 9 still
    // has to be lighter than row 10.
    QVERIFY(qAbs(painted.pixelColor(50, 15).red() - 225) <= 1);
    QVERIFY(painted.pixelColor(50, 9).red() > painted.pixelColor(50, 10).red());
}

void tst_ActionBar::majorEventsScheduleValidation()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    const PZDelayedInvocationPtr &validation = fixture.bar->validateItemsInvocation();
    // Showing the window may have scheduled a validation. It has to be over first, or a pending
    // one further down would prove nothing.
    QTRY_VERIFY(validation->isFinished());
    // Moves with no button held must not schedule anything.
    QTest::mouseMove(fixture.other, QPoint(5, 5));
    QTest::mouseMove(fixture.other, QPoint(8, 8));
    QVERIFY(!validation->isPending());
    QTest::keyClick(fixture.other, Qt::Key_A);
    // Checked before the event loop runs, while the validation is scheduled but not yet carried
    // out.
    QVERIFY(validation->isPending());
    QTRY_VERIFY(validation->isFinished());
    QTest::mousePress(fixture.other, Qt::LeftButton);
    QVERIFY(validation->isPending());
    QTest::mouseRelease(fixture.other, Qt::LeftButton);
    QTRY_VERIFY(validation->isFinished());
    // A drag with the left button is not major; one with another button (the middle) is.
    QTest::mousePress(fixture.other, Qt::LeftButton, {}, QPoint(5, 5));
    // The press has scheduled a validation of its own. Once that is over, only the move can
    // account for what is pending next.
    QTRY_VERIFY(validation->isFinished());
    QTest::mouseMove(fixture.other, QPoint(9, 9));
    QVERIFY(!validation->isPending());
    QTest::mouseRelease(fixture.other, Qt::LeftButton, {}, QPoint(9, 9));
    QTRY_VERIFY(validation->isFinished());
    QTest::mousePress(fixture.other, Qt::MiddleButton, {}, QPoint(5, 5));
    QTRY_VERIFY(validation->isFinished());
    // The same move as before, now with the middle button held, so the button alone makes the
    // difference.
    QTest::mouseMove(fixture.other, QPoint(9, 9));
    QVERIFY(validation->isPending());
    QTest::mouseRelease(fixture.other, Qt::MiddleButton, {}, QPoint(9, 9));
    QTRY_VERIFY(validation->isFinished());
    // Uninstalled, the bar listens to nothing.
    fixture.window.hide();
    QTest::keyClick(fixture.other, Qt::Key_B);
    QVERIFY(!validation->isPending());
}

void tst_ActionBar::majorEventObservationCancels()
{
    QWidget window;
    window.show();
    int calls = 0;
    auto observation = PZMajorEventObservation::observationWithBlock(
        [&calls](PZMajorEventObservation *, QEvent *) { ++calls; });
    QTest::keyClick(&window, Qt::Key_A);
    // One key click is a press and a release, so the exact number of calls is left open.
    QVERIFY(calls > 0);
    observation->cancel();
    // A second cancel has to do nothing.
    observation->cancel();
    QVERIFY(observation->isCancelled());
    const int before = calls;
    QTest::keyClick(&window, Qt::Key_A);
    QCOMPARE(calls, before);
    // An empty block is refused when the observation is made, not when the first event arrives.
    QVERIFY_THROWS_EXCEPTION(
        platform::InternalInconsistency, PZMajorEventObservation::observationWithBlock({}));
}

void tst_ActionBar::pullDownShowsACopyOfTheMenu()
{
    Fixture fixture;
    QMenu source;
    int chosen = 0;
    QAction *sort = source.addAction(QStringLiteral("Sort"));
    connect(sort, &QAction::triggered, this, [&chosen] { ++chosen; });
    PZActionBarItem more;
    more.setMenu(&source);
    more.setLabel(QStringLiteral("More"));
    fixture.bar->setItems({ &more });
    auto *pullDown = qobject_cast<PZActionBarPopupButton *>(fixture.bar->viewForItem(&more));
    QVERIFY(pullDown);
    // The pull-down has a menu object of its own but lists the very same actions, so choosing one
    // there runs what is connected to the source's action.
    QVERIFY(pullDown->menu() != &source);
    QCOMPARE(pullDown->menu()->actions(), source.actions());
    QCOMPARE(pullDown->title(), QStringLiteral("More"));
    pullDown->menu()->actions().first()->trigger();
    QCOMPARE(chosen, 1);
}

// Only a changed kind, target or action rebuilds the views: a new view or menu shows at the
// next rebuild.
void tst_ActionBar::viewOrMenuChangeWaitsForARebuild()
{
    Fixture fixture;
    QMenu first;
    first.addAction(QStringLiteral("One"));
    QMenu second;
    second.addAction(QStringLiteral("Two"));
    PZActionBarItem more;
    more.setMenu(&first);
    fixture.bar->setItems({ &more, &fixture.remove });
    // Guarded pointers again: they show whether a widget survived, not just whether the bar now
    // returns another.
    const QPointer<QWidget> pullDown = fixture.bar->viewForItem(&more);
    const QPointer<QWidget> button = fixture.button(&fixture.remove);
    QVERIFY(qobject_cast<PZActionBarPopupButton *>(pullDown));
    more.setMenu(&second);
    auto *field = new QLineEdit;
    more.setView(field);
    // Neither setter has touched the bar: the old pull-down is still in place, and so is the
    // neighbour's button.
    QCOMPARE(fixture.bar->viewForItem(&more), pullDown.data());
    QCOMPARE(fixture.button(&fixture.remove), button.data());
    QVERIFY(button);
    // A changed action does rebuild. The item now holds both a view and a menu, and the view wins,
    // so the line edit appears and the old pull-down is deleted.
    more.setAction(QStringLiteral("cut:"));
    QCOMPARE(fixture.bar->viewForItem(&more), field);
    QVERIFY(!pullDown);
}

// Each item's insets add room around its view: left and right along the bar, top and bottom
// limiting the view's height.
void tst_ActionBar::itemInsetsSpaceTheViews()
{
    Fixture fixture;
    struct Hinted : QWidget
    {
        QSize sizeHint() const override { return QSize(30, 12); }
    };
    PZActionBarItem first;
    auto *tall = new Hinted;
    first.setView(tall);
    // 40 is more than the bar can give, so the room decides. The bar's middle is at 11 and the top
    // inset is 6, which leaves 5 above the middle and as much below, 10 in all.
    first.setMinSize(QSizeF(0, 40));
    first.setEdgeInsets({ 6, 3, 0, 5 });
    PZActionBarItem second;
    auto *next = new Hinted;
    second.setView(next);
    second.setEdgeInsets({ 0, 7, 0, 0 });
    fixture.bar->setEdgeInsets({ 0, 4, 0, 4 });
    fixture.bar->setItems({ &first, &second });
    fixture.bar->setFixedSize(200, 22);
    // Centred on the bar, 6 below its top at the least: 10 high from y = 6.
    QTRY_COMPARE(tall->geometry(), QRect(7, 6, 30, 10));
    // The first view starts at 4 + 3 = 7 and is 30 wide. Its right inset of 5 and the second
    // item's left inset of 7 add up instead of overlapping, which gives 49.
    QCOMPARE(next->x(), 7 + 30 + 5 + 7);
    // A hidden view gives up its width but not the gaps of its item's insets; the bar may be
    // smaller than its content.
    tall->hide();
    // Lays out at once instead of waiting for the event loop.
    fixture.bar->stackLayout()->activate();
    // Only the 30 of the hidden view drops out: 7 + 5 + 7 = 19.
    QCOMPARE(next->x(), 7 + 5 + 7);
    QCOMPARE(fixture.bar->minimumSizeHint(), QSize(0, 0));
}

// The alternate image shows while the control is on or pressed; the image otherwise.
void tst_ActionBar::alternateImageWhileOnOrPressed()
{
    Fixture fixture;
    const QIcon image = square(Qt::red);
    const QIcon alternate = square(Qt::blue);
    fixture.remove.setImage(image);
    fixture.remove.setAlternateImage(alternate);
    auto *button = qobject_cast<PZActionBarControl *>(fixture.button(&fixture.remove));
    QVERIFY(button);
    QCOMPARE(button->shownImage().cacheKey(), image.cacheKey());
    fixture.remove.setState(PZActionBarItem::OnState);
    QCOMPARE(button->shownImage().cacheKey(), alternate.cacheKey());
    fixture.remove.setState(PZActionBarItem::OffState);
    // Pressing without releasing leaves the state off, so the press alone has to bring up the
    // alternate.
    button->setDown(true);
    QCOMPARE(button->shownImage().cacheKey(), alternate.cacheKey());
    button->setDown(false);
    // With no alternate image, a control that is on falls back on its ordinary image.
    fixture.remove.setAlternateImage(QIcon());
    fixture.remove.setState(PZActionBarItem::OnState);
    QCOMPARE(button->shownImage().cacheKey(), image.cacheKey());
}

namespace {

// The control drawn on its own over a uniform background.
QImage drawn(QWidget *control, const QColor &background)
{
    QImage image(control->size(), QImage::Format_ARGB32);
    image.fill(background);
    // Of the render flags only the one for children is passed. Without the one for the window
    // background, the given colour remains wherever the control itself paints nothing.
    control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A template image: a black 8 × 6 bar on transparency, at (4, 4) in 16 × 16.
QIcon templateBar()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it is cleared before the bar is drawn; the
    // transparency around the bar is what gives the image its shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(4, 4, 8, 6), Qt::black);
    return QIcon(pixmap);
}

} // namespace

// Pressed, a button is covered by 35 % black over its whole frame; released it draws no bezel.
void tst_ActionBar::pressedButtonDarkensItsWholeFrame()
{
    PZActionBarButton button;
    button.resize(24, 16);
    const QImage released = drawn(&button, Qt::white);
    // Two opposite corners and the centre stand for the whole frame.
    for (const QPoint &at : { QPoint(0, 0), QPoint(12, 8), QPoint(23, 15) })
        QCOMPARE(released.pixel(at), qRgb(255, 255, 255));
    button.setDown(true);
    const QImage pressed = drawn(&button, Qt::white);
    // 35 % black over white leaves 0.65 × 255, about 166.
    for (const QPoint &at : { QPoint(0, 0), QPoint(12, 8), QPoint(23, 15) })
        QVERIFY2(qAbs(qRed(pressed.pixel(at)) - 166) <= 1,
            qPrintable(QString::number(qRed(pressed.pixel(at)))));
}

// The image is drawn etched: its shape in a grey gradient (darker at the top, the upper edge
// shadowed), a white highlight one point below it, the surface elsewhere untouched.
void tst_ActionBar::buttonImageIsEtched()
{
    PZActionBarButton button;
    button.setImage(templateBar());
    button.resize(20, 16);
    const QColor surface(200, 200, 200);
    const QImage image = drawn(&button, surface);
    // The 16 × 16 image is centred: its bar covers x 6…13, y 4…9.
    for (int x = 6; x <= 13; ++x) {
        // Row 10 lies just below the bar and carries the highlight; row 3, just above it, must
        // stay as it was.
        QCOMPARE(image.pixel(x, 10), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(x, 3), surface.rgb());
        for (int y = 4; y <= 9; ++y)
            QVERIFY2(
                qRed(image.pixel(x, y)) <= 128, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    // Compares the bar's first row with its last: the gradient has to be darker at the top.
    QVERIFY(qRed(image.pixel(9, 4)) < qRed(image.pixel(9, 9)));
    // Columns 2 and 17 are the first and last of the centred image, outside its bar, so
    // transparent parts must leave the surface alone.
    QCOMPARE(image.pixel(2, 8), surface.rgb());
    QCOMPARE(image.pixel(17, 8), surface.rgb());
    // The metrics change in steps with the width: 64 still has a drop offset of -1, while 65
    // already has -2.
    QCOMPARE(etchedimage::metricsForWidth(64).dropOffset, -1.0);
    QCOMPARE(etchedimage::metricsForWidth(64).innerBlur, 4.0);
    QCOMPARE(etchedimage::metricsForWidth(65).dropOffset, -2.0);
    QCOMPARE(etchedimage::metricsForWidth(32).innerBlur, 1.0);
}

// A separator 9 wide draws one grey line at x = 4 over its height but the lowest point: most
// opaque at half height, fading out towards the top.
void tst_ActionBar::separatorLineInTheMiddle()
{
    PZActionBarSeparator separator;
    separator.resize(9, 21);
    const QImage image = drawn(&separator, Qt::white);
    // Checks the columns right beside the line and those at both edges, so a wider or blurred line
    // would fail.
    for (int x : { 0, 3, 5, 8 })
        for (int y = 0; y < 21; ++y)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    // The height is 21, so row 20 is the lowest one, which the line leaves out.
    QCOMPARE(image.pixel(4, 20), qRgb(255, 255, 255));
    const int middle = qRed(image.pixel(4, 10));
    QVERIFY2(qAbs(middle - 128) <= 8, qPrintable(QString::number(middle)));
    // The two ends differ: row 0 is nearly white, while row 19, the last of the line, is lighter
    // than the middle but still clearly grey.
    QVERIFY(qRed(image.pixel(4, 0)) > 245);
    QVERIFY(qRed(image.pixel(4, 19)) > middle);
    QVERIFY(qRed(image.pixel(4, 19)) < 245);
}

// The checkbox shows a rounded light background with a darker border, inset 2, while the mouse
// is over it in the key window, and loses it when the mouse leaves.
void tst_ActionBar::checkboxLightsUpUnderTheMouse()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    PZActionBarItem check;
    check.setType(PZActionBarItem::Checkbox);
    check.setLabel(QStringLiteral("Hidden"));
    fixture.bar->setItems({ &check });
    auto *box = qobject_cast<PZActionBarCheckboxButton *>(fixture.bar->viewForItem(&check));
    QVERIFY(box);
    // The points below are computed from the size of the box, so it has to be laid out first.
    QTRY_VERIFY(box->width() > 20);
    // Blue has no red and full blue, so a grey fill moves both channels: red rises from 0 to 236
    // and blue falls from 255 to 236.
    const QColor surface(Qt::blue);
    // Left of the box (which starts at x = 4): the border's pixel at 2, the fill's at 3.
    const QPoint fill(3, box->height() / 2);
    const QPoint border(2, box->height() / 2);
    QCOMPARE(drawn(box, surface).pixel(fill), surface.rgb());
    const QPointF inside(box->width() - 4, box->height() / 2);
    // The enter event is sent by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(inside, inside, box->mapToGlobal(inside));
    QApplication::sendEvent(box, &enter);
    QTRY_VERIFY(box->isMouseInside());
    QImage lit = drawn(box, surface);
    QVERIFY2(qAbs(qRed(lit.pixel(fill)) - 236) <= 1 && qAbs(qBlue(lit.pixel(fill)) - 236) <= 1,
        qPrintable(QColor(lit.pixel(fill)).name()));
    QVERIFY2(
        qAbs(qRed(lit.pixel(border)) - 218) <= 2, qPrintable(QColor(lit.pixel(border)).name()));
    // Column 0 lies outside the inset of 2, so it keeps the surface even while the box is lit.
    QCOMPARE(lit.pixel(QPoint(0, box->height() / 2)), surface.rgb());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    QTRY_VERIFY(!box->isMouseInside());
    QCOMPARE(drawn(box, surface).pixel(fill), surface.rgb());
}

} // namespace

// Supplies main() with an application object and runs the slots. The class is declared in this
// source with Q_OBJECT, so the output of moc has to be included after it.
QTEST_MAIN(tst_ActionBar)
#include "tst_actionbar.moc"
