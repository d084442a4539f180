/*
 * Keeps the views of several controllers stacked at its full size and shows the one at the
 * selected index. Changes made while uninstalled are only stored; viewDidInstall then attaches the
 * views. From there updateChildViews rebuilds the stack and ends in updateSelectedChildView, which
 * sets visibility and asks for a new layout. Uninstalling and destruction both detach the views.
 */
#include "uikit/switchcontainerview.h"

#include "uikit/viewcontroller.h"

PZSwitchContainerView::PZSwitchContainerView(QWidget *parent)
    : PZView(parent)
{ }

QList<PZViewController *> PZSwitchContainerView::childViewControllers() const
{
    QList<PZViewController *> controllers;
    // A controller destroyed elsewhere stays in the result as null, so a list of live controllers
    // then differs from it and setChildViewControllers goes ahead.
    for (const auto &controller : m_childViewControllers)
        controllers.append(controller);
    return controllers;
}

void PZSwitchContainerView::setChildViewControllers(const QList<PZViewController *> &controllers)
{
    if (controllers == childViewControllers())
        return;
    m_childViewControllers.clear();
    for (PZViewController *controller : controllers)
        m_childViewControllers.append(controller);
    if (isInstalled())
        updateChildViews();
}

void PZSwitchContainerView::setSelectedChildViewControllerIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    if (isInstalled())
        updateSelectedChildView();
}

void PZSwitchContainerView::setConstraintSelectedView(bool selectedOnly)
{
    m_constraintSelectedView = selectedOnly;
    updateGeometry();
}

PZSwitchContainerView::~PZSwitchContainerView()
{
    // Must happen here: the QWidget destructor, which runs later, deletes whatever children are
    // still attached.
    giveBackChildViews();
}

void PZSwitchContainerView::viewDidInstall()
{
    PZView::viewDidInstall();
    updateChildViews();
}

void PZSwitchContainerView::viewWillUninstall()
{
    PZView::viewWillUninstall();
    giveBackChildViews();
}

void PZSwitchContainerView::giveBackChildViews()
{
    for (const auto &controller : std::as_const(m_childViewControllers)) {
        if (!controller || !controller->isViewLoaded())
            continue;
        PZView *view = controller->view();
        // A view that has since moved to another parent is left there.
        if (view && view->parentWidget() == this)
            view->setParent(nullptr);
    }
}

QList<QWidget *> PZSwitchContainerView::childViews() const
{
    QList<QWidget *> views;
    for (const auto &controller : m_childViewControllers) {
        if (controller)
            views.append(controller->view());
    }
    return views;
}

void PZSwitchContainerView::updateChildViews()
{
    const QList<QWidget *> wanted = childViews();
    // Detaches every direct child widget, not just known views, because the controllers of the old
    // list are already forgotten by now. Child windows such as dialogs stay.
    const auto current = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *widget : current) {
        if (!widget->isWindow())
            widget->setParent(nullptr);
    }
    for (QWidget *view : wanted) {
        view->setParent(this);
        view->setGeometry(rect());
        view->raise();
    }
    // Qt hides a widget when it gets a new parent, so visibility is settled only after all the
    // views are attached.
    updateSelectedChildView();
}

void PZSwitchContainerView::updateSelectedChildView()
{
    int index = 0;
    for (QWidget *view : childViews()) {
        const bool hidden = index++ != m_selectedIndex;
        // isHidden tells the view's own state even while the container is not on screen, when
        // isVisible would be false for all. An index outside the list hides every view.
        if (view->isHidden() != hidden)
            view->setVisible(!hidden);
    }
    updateGeometry();
}

QSize PZSwitchContainerView::sizeHint() const
{
    QSize size(0, 0);
    const QList<QWidget *> views = childViews();
    if (m_constraintSelectedView) {
        if (m_selectedIndex >= 0 && m_selectedIndex < views.size())
            return views[m_selectedIndex]->sizeHint().expandedTo(
                views[m_selectedIndex]->minimumSize());
        return size;
    }
    // Width and height grow separately: children of 100x40 and 60x80 give 100x80.
    for (QWidget *view : views)
        size = size.expandedTo(view->sizeHint()).expandedTo(view->minimumSize());
    return size;
}

QSize PZSwitchContainerView::minimumSizeHint() const
{
    return sizeHint();
}

void PZSwitchContainerView::resizeEvent(QResizeEvent *event)
{
    for (QWidget *view : childViews()) {
        // No layout manages the views, so they follow the container's size here.
        if (view->parentWidget() == this)
            view->setGeometry(rect());
    }
    PZView::resizeEvent(event);
}
