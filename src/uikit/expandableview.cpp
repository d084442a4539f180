/*
 * Stacks the header, separators and body and keeps them in step with the title and expanded state.
 * The setters store and announce a change at once but touch the child widgets only while
 * installed; viewDidInstall() applies what was set earlier. A click in the header arrives through
 * the delegate method, which runs setExpanded() before telling this view's own delegate.
 */
#include "uikit/expandableview.h"

#include "platform/assertion.h"
#include "uikit/separator.h"

PZExpandableView::PZExpandableView(QWidget *bodyView, QWidget *parent)
    : PZVerticalStackView(parent)
    , m_header(nullptr)
    , m_headerSeparator(nullptr)
    , m_bodySeparator(nullptr)
{
    PZParameterAssertText(bodyView, "bodyView");
    m_header = new PZExpandableHeaderView(this);
    m_header->setDelegate(this);
    m_headerSeparator = new PZSeparator(this);
    bodyView->setParent(this);
    m_bodyView = bodyView;
    m_bodySeparator = new PZSeparator(this);
    StackLayout::ItemRule line;
    line.length = 1;
    setRule(m_headerSeparator, line);
    setRule(m_bodySeparator, line);
    StackLayout::ItemRule header;
    header.length = PZExpandableHeaderView::Height;
    setRule(m_header, header);
}

void PZExpandableView::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (isInstalled())
        pushState();
    emit titleChanged();
}

void PZExpandableView::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (isInstalled())
        pushState();
    emit expandedChanged();
}

void PZExpandableView::viewDidInstall()
{
    PZVerticalStackView::viewDidInstall();
    pushState();
}

void PZExpandableView::expandableHeaderViewDidExpand(PZExpandableHeaderView *, bool expanded)
{
    setExpanded(expanded);
    if (PZExpandableViewDelegate *delegate = m_delegate.get())
        delegate->expandableViewDidExpand(this, m_expanded);
}

void PZExpandableView::pushState()
{
    // The header's setter does not call back, so a change that began with a click ends here.
    m_header->setExpanded(m_expanded);
    m_header->setTitle(m_title);
    // The pointer turns null if the body is deleted elsewhere.
    if (m_bodyView)
        m_bodyView->setVisible(m_expanded);
    m_bodySeparator->setVisible(m_expanded);
    updateGeometry();
}
