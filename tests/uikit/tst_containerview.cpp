/*
 * Checks how containers take over the views of child controllers and give them back. A controller
 * creates its view on first use; a container adopts it when shown and releases it when hidden or
 * when another child takes its place. The switch container holds the views of all its children and
 * shows the selected one. Controllers here live on the stack while containers belong to a window,
 * so the tests follow a view's parent to see who holds it.
 */
#include "uikit/containerview.h"
#include "uikit/emptyview.h"
#include "uikit/switchcontainerview.h"
#include "uikit/viewcontroller.h"

#include <QTest>

namespace {

// Supplies a plain view of a given size, which is all the containers need from a child. The size
// is also the view's minimum, so it counts when a container works out its own size.
class Child : public PZViewController
{
public:
    explicit Child(QSize size)
        : m_size(size)
    { }

protected:
    void loadView() override
    {
        auto *view = new PZView;
        view->setMinimumSize(m_size);
        view->resize(m_size);
        setView(view);
    }

private:
    QSize m_size;
};

QList<bool> visibility(const QList<PZViewController *> &children)
{
    QList<bool> shown;
    // isHidden() tells whether the view itself was hidden, while isVisible() would also be false
    // whenever the window is not on screen. Calling view() creates a view that is not loaded yet.
    for (PZViewController *child : children)
        shown.append(!child->view()->isHidden());
    return shown;
}

class tst_ContainerView : public QObject
{
    Q_OBJECT

private slots:
    void containerHoldsChildViewWhileInstalled();
    void switchShowsOnlySelectedChild_data();
    void switchShowsOnlySelectedChild();
    void switchRebuildRemovesForeignSubviews();
    void destroyedSwitchLeavesControllersAViewToShow();
    void controllerWhoseViewWentLoadsANewOne();
    void switchSizeFollowsSelectionWhenAsked();
    void emptyViewBadgeIsCentred();
};

void tst_ContainerView::containerHoldsChildViewWhileInstalled()
{
    QWidget window;
    auto *container = new PZContainerView(&window);
    container->resize(120, 80);
    Child first({ 10, 10 });
    Child second({ 10, 10 });
    container->setChildViewController(&first);
    // Setting the child does not load its view; that waits until the container is shown.
    QVERIFY(!first.isViewLoaded());
    window.show();
    QCOMPARE(first.view()->parentWidget(), container);
    // The 10 by 10 view is stretched to fill the container.
    QCOMPARE(first.view()->geometry(), QRect(0, 0, 120, 80));
    container->setChildViewController(&second);
    // The replaced view is detached and not just hidden, so another container can take it.
    QVERIFY(!first.view()->parentWidget());
    QCOMPARE(second.view()->parentWidget(), container);
    window.hide();
    QVERIFY(!second.view()->parentWidget());
}

void tst_ContainerView::switchShowsOnlySelectedChild_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<bool>>("shown");
    QTest::newRow("first") << 0 << QList<bool> { true, false, false };
    QTest::newRow("last") << 2 << QList<bool> { false, false, true };
    // Index 3 is one past the last of three children; it is accepted and means that no child is
    // selected.
    QTest::newRow("beyond the children hides all") << 3 << QList<bool> { false, false, false };
}

void tst_ContainerView::switchShowsOnlySelectedChild()
{
    QFETCH(int, selected);
    QFETCH(QList<bool>, shown);
    QWidget window;
    auto *container = new PZSwitchContainerView(&window);
    Child a({ 10, 10 }), b({ 10, 10 }), c({ 10, 10 });
    const QList<PZViewController *> children { &a, &b, &c };
    container->setChildViewControllers(children);
    container->setSelectedChildViewControllerIndex(selected);
    window.show();
    QCOMPARE(visibility(children), shown);
    // The first selection was made before the window was shown, this one while the container is
    // installed; both must take effect.
    container->setSelectedChildViewControllerIndex(1);
    QCOMPARE(visibility(children), QList<bool>({ false, true, false }));
    // Uninstalled, the container gives the views back, as the plain container does.
    window.hide();
    QVERIFY(!a.view()->parentWidget());
}

void tst_ContainerView::destroyedSwitchLeavesControllersAViewToShow()
{
    QWidget window;
    auto *first = new PZSwitchContainerView(&window);
    Child a({ 10, 10 }), b({ 10, 10 });
    first->setChildViewControllers({ &a, &b });
    window.show();
    // A widget deletes its child widgets, so the container has to release the views before it
    // goes; otherwise the controllers would be left without them.
    delete first;
    QVERIFY(a.isViewLoaded());
    QVERIFY(a.view());
    QVERIFY(!a.view()->parentWidget());
    auto *second = new PZSwitchContainerView(&window);
    second->setChildViewControllers({ &a, &b });
    // A widget added to a window that is already visible stays hidden until it is shown, and the
    // views are adopted only then.
    second->show();
    QCOMPARE(a.view()->parentWidget(), second);
    QCOMPARE(b.view()->parentWidget(), second);
}

void tst_ContainerView::controllerWhoseViewWentLoadsANewOne()
{
    Child child({ 10, 10 });
    auto *holder = new QWidget;
    QPointer<PZView> first = child.view();
    first->setParent(holder);
    // Deleting the parent takes the view with it behind the controller's back. The controller must
    // notice, and isViewLoaded() is checked before view() because view() loads a new one.
    delete holder;
    QVERIFY(!first);
    QVERIFY(!child.isViewLoaded());
    QVERIFY(child.view());
    QVERIFY(child.isViewLoaded());
    QCOMPARE(child.view()->viewController(), &child);
}

void tst_ContainerView::switchRebuildRemovesForeignSubviews()
{
    QWidget window;
    auto *container = new PZSwitchContainerView(&window);
    QPointer<QWidget> foreign = new QWidget(container);
    Child a({ 10, 10 });
    container->setChildViewControllers({ &a });
    window.show();
    // The container may either delete the foreign widget or detach it. The QPointer becomes null
    // in the first case, and in the second the delete below frees it.
    QVERIFY(!foreign || foreign->parentWidget() != container);
    delete foreign;
}

void tst_ContainerView::switchSizeFollowsSelectionWhenAsked()
{
    QWidget window;
    auto *container = new PZSwitchContainerView(&window);
    Child small({ 20, 10 }), large({ 60, 40 });
    container->setChildViewControllers({ &small, &large });
    window.show();
    // Without the constraint the hint leaves room for the larger child, although the small one, at
    // index 0, is selected.
    QCOMPARE(container->sizeHint(), QSize(60, 40));
    container->setConstraintSelectedView(true);
    QCOMPARE(container->sizeHint(), QSize(20, 10));
    container->setSelectedChildViewControllerIndex(5);
    // No child has index 5, so with the constraint on there is nothing to measure.
    QCOMPARE(container->sizeHint(), QSize(0, 0));
}

void tst_ContainerView::emptyViewBadgeIsCentred()
{
    PZEmptyView view;
    view.resize(200, 100);
    const QRect badge = view.badgeRect();
    // A centred badge satisfies 2x + width = 200. One point of slack covers rounding: a width of
    // 61 gives x = 69 and a sum of 199.
    QVERIFY2(
        qAbs(badge.x() * 2 + badge.width() - 200) <= 1, qPrintable(QString::number(badge.x())));
    QVERIFY2(
        qAbs(badge.y() * 2 + badge.height() - 100) <= 1, qPrintable(QString::number(badge.y())));
    view.setTitle(QString(80, u'W'));
    // A title wider than the view must not shrink the badge or pin it to the left edge; it stays
    // centred and its x goes negative.
    QVERIFY(view.badgeRect().x() < 0);
}

} // namespace

QTEST_MAIN(tst_ContainerView)
#include "tst_containerview.moc"
