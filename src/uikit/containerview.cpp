/*
 * Keeps one controller's view inside a stack layout. Until installation the setter merely records
 * the controller; installing, uninstalling and changing the controller while installed then share
 * one swap routine, in which null stands for no controller.
 */
#include "uikit/containerview.h"

#include "uikit/stacklayout.h"
#include "uikit/viewcontroller.h"

PZContainerView::PZContainerView(QWidget *parent)
    : PZView(parent)
    , m_layout(new StackLayout(Qt::Vertical, this))
{ }

void PZContainerView::setChildViewController(PZViewController *controller)
{
    if (controller == m_childViewController)
        return;
    PZViewController *old = m_childViewController;
    m_childViewController = controller;
    if (isInstalled())
        updateChildView(old, controller);
}

void PZContainerView::viewDidInstall()
{
    PZView::viewDidInstall();
    updateChildView(nullptr, m_childViewController);
}

void PZContainerView::viewWillUninstall()
{
    PZView::viewWillUninstall();
    // The controller stays recorded, so a later install puts its view back.
    updateChildView(m_childViewController, nullptr);
}

void PZContainerView::updateChildView(
    PZViewController *oldController, PZViewController *newController)
{
    PZView *newView = newController ? newController->view() : nullptr;
    PZView *oldView = oldController ? oldController->view() : nullptr;
    if (newView == oldView)
        return;
    // A view that has meanwhile moved to another parent is left where it is.
    if (oldView && oldView->parentWidget() == this)
        oldView->setParent(nullptr);
    if (!newView)
        return;
    newView->setParent(this);
    m_layout->addWidget(newView);
    StackLayout::ItemRule fills;
    fills.huggingPriority = 1;
    m_layout->setRule(newView, fills);
    // Shown first: a hidden subview would collapse.
    newView->show();
    m_layout->activate();
    updateGeometry();
}

QSize PZContainerView::sizeHint() const
{
    // Asking isViewLoaded() first keeps a mere size query from calling view() on a controller that
    // has no view yet.
    if (m_childViewController && m_childViewController->isViewLoaded()
        && m_childViewController->view()->parentWidget() == this)
        return m_childViewController->view()->sizeHint();
    return PZView::sizeHint();
}
