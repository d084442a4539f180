#include "uikit/containerview.h"

#include "uikit/viewcontroller.h"

PZContainerView::PZContainerView(QWidget *parent)
    : PZView(parent)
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
    updateChildView(m_childViewController, nullptr);
}

void PZContainerView::updateChildView(
    PZViewController *oldController, PZViewController *newController)
{
    PZView *newView = newController ? newController->view() : nullptr;
    PZView *oldView = oldController ? oldController->view() : nullptr;
    if (newView == oldView)
        return;
    if (oldView && oldView->parentWidget() == this)
        oldView->setParent(nullptr);
    if (!newView)
        return;
    newView->setParent(this);
    newView->setGeometry(rect());
    newView->lower();
    newView->show();
    updateGeometry();
}

QSize PZContainerView::sizeHint() const
{
    if (m_childViewController && m_childViewController->isViewLoaded()
        && m_childViewController->view()->parentWidget() == this)
        return m_childViewController->view()->sizeHint();
    return PZView::sizeHint();
}

void PZContainerView::resizeEvent(QResizeEvent *event)
{
    if (m_childViewController && m_childViewController->isViewLoaded()) {
        PZView *child = m_childViewController->view();
        if (child->parentWidget() == this)
            child->setGeometry(rect());
    }
    PZView::resizeEvent(event);
}
