/*
 * Shows an optional title above a column of member views and rebuilds that column when either
 * changes. loadView does the first build; from install to uninstall, delayed observations repeat
 * it through updateView. Every rebuild first detaches what is there with removeSubviews, then
 * attaches the title and the members in list order.
 */
#include "inspector/inspectorsection.h"

#include "inspector/childnodes.h"

#include "inspector/inspectorlabel.h"
#include "uikit/stackview.h"

namespace {
// Only the address matters: it tags this class's observations so that they can be removed without
// touching those made under another context.
const char sectionContext = 0;
}

PZInspectorSection::PZInspectorSection(QObject *owner)
    : PZVisibleInspectorNode(owner)
{ }

PZInspectorSection::~PZInspectorSection()
{
    removeAllObservationsForContext(this, &sectionContext);
}

QList<PZInspectorNode *> PZInspectorSection::sliversAndChoosers() const
{
    return liveNodes(m_members);
}

void PZInspectorSection::setSliversAndChoosers(const QList<PZInspectorNode *> &members)
{
    if (members == sliversAndChoosers())
        return;
    m_members.clear();
    for (PZInspectorNode *member : members) {
        if (!member)
            continue;
        // The section becomes the Qt parent and so deletes the member with itself. A member later
        // dropped from the list keeps this parent.
        member->setParent(this);
        m_members.append(member);
    }
    emit sliversAndChoosersChanged();
}

QWidget *PZInspectorSection::labelContainerView() const
{
    return m_labelContainerView;
}

void PZInspectorSection::loadView()
{
    auto *stack = new PZVerticalStackView;
    stack->setObjectName(QStringLiteral("section"));
    stack->setEdgeInsets({ 2, 0, 2, 0 });
    // The view must be set before updateView, which returns when none is loaded and parents its
    // widgets to view().
    setView(stack);
    updateView();
}

void PZInspectorSection::removeSubviews()
{
    if (!isViewLoaded())
        return;
    const QList<QWidget *> subviews = view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *subview : subviews) {
        subview->hide();
        if (subview == m_labelContainerView)
            continue;
        // Detached, not deleted: the member node still hands out this view, and the next rebuild
        // attaches it again. The title container is kept for reuse as well.
        subview->setParent(nullptr);
    }
    if (m_labelContainerView)
        m_labelContainerView->setParent(nullptr);
}

void PZInspectorSection::updateView()
{
    if (!isViewLoaded())
        return;
    removeSubviews();
    if (!title().isEmpty()) {
        if (!m_labelContainerView) {
            m_labelContainerView = new PZVerticalStackView;
            m_labelContainerView->setObjectName(QStringLiteral("sectionTitle"));
            m_labelContainerView->setEdgeInsets({ 2, 15, 2, 15 });
            m_label = PZInspectorLabel::sectionLabel();
            m_label->setParent(m_labelContainerView);
        }
        m_label->setText(title());
        m_labelContainerView->setParent(view());
        m_labelContainerView->show();
    }
    const QList<PZInspectorNode *> members = sliversAndChoosers();
    m_shownMembers.clear();
    for (PZInspectorNode *member : members) {
        m_shownMembers.append(member);
        QWidget *memberView = member->view();
        memberView->setParent(view());
        // Qt hides a widget when its parent changes, so each attached view has to be shown again.
        memberView->show();
    }
}

void PZInspectorSection::viewDidInstall()
{
    PZVisibleInspectorNode::viewDidInstall();
    bindHiddenToVisible(view(), &sectionContext);
    followVisibility(&sectionContext);
    addObservationWithObject(this, this, QStringList { Key::title, Key::sliversAndChoosers },
        PZChangedObservingOption | PZDelayedObservingOption, &PZInspectorSection::updateView,
        &sectionContext);
    // If the view was built with A and the list became A, B before install, the two lists differ
    // here and the view is rebuilt.
    if (sliversAndChoosers() != liveNodes(m_shownMembers))
        updateView();
}

void PZInspectorSection::viewWillUninstall()
{
    PZVisibleInspectorNode::viewWillUninstall();
    removeAllObservationsForContext(this, &sectionContext);
}

void PZInspectorSection::viewWillUnload()
{
    PZVisibleInspectorNode::viewWillUnload();
    // Member views must leave first, since a Qt widget deletes its child widgets along with
    // itself.
    removeSubviews();
}

QList<PZInspectorNode *> PZInspectorSection::childNodes() const
{
    return nodeList(sliversAndChoosers());
}
