/*
 * Builds a scrolling column of groups and keeps it in step with the list of groups and with their
 * visibility. Installing the view registers one observation on the plane's own list and one on
 * each group. A change of the list restacks at once, while a change of visibility goes through a
 * delayed invocation that updateView cancels when it gets there first. Both end in updateView,
 * which commits and recycles the groups before it places their views. The registrations share one
 * context address, by which uninstall and destruction end them.
 */
#include "inspector/inspectorplane.h"

#include "inspector/childnodes.h"

#include "objectmodel/keyvaluechange.h"
#include "observation/delayedinvocation.h"
#include "uikit/stacklayout.h"
#include "uikit/stackview.h"

#include <QScrollArea>

namespace {
// Only the address counts, as the mark of this file's registrations; the value is not read.
const char planeContext = 0;
}

PZInspectorPlane::PZInspectorPlane(QObject *owner)
    : PZInspectorNode(owner)
{ }

PZInspectorPlane::~PZInspectorPlane()
{
    if (m_viewUpdate)
        m_viewUpdate->cancel();
    // The visibility observations are filed on the groups, so the removal for the plane below does
    // not reach them.
    for (PZInspector *inspector : inspectors())
        stopObservationOfInspector(inspector);
    removeAllObservationsForContext(this, &planeContext);
}

QList<PZInspector *> PZInspectorPlane::inspectors() const
{
    return liveNodes(m_inspectors);
}

void PZInspectorPlane::setInspectors(const QList<PZInspector *> &inspectors)
{
    if (adoptNodes(this, m_inspectors, inspectors))
        emit inspectorsChanged();
}

void PZInspectorPlane::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("pane"));
    root->setBackgroundColor(root->palette().color(QPalette::Window));
    auto *layout = new StackLayout(Qt::Vertical, root);

    auto *scrollView = new QScrollArea(root);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setWidgetResizable(true);
    // An unfilled viewport lets the root's window colour show below a stack shorter than the pane.
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->adoptChildren();
    StackLayout::ItemRule fill;
    fill.huggingPriority = 1;
    layout->setRule(scrollView, fill);
    m_scrollView = scrollView;

    // Pinned to the visible width, free in height, so the groups start at the top and scroll.
    auto *container = new PZVerticalStackView;
    container->setObjectName(QStringLiteral("paneGroups"));
    // Maximum makes the size hint the upper limit of the height. A resizable scroll area would
    // otherwise stretch a short stack: with it, a stack of 200 in a viewport of 600 stays 200
    // high.
    container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    scrollView->setWidget(container);
    m_containerView = container;
    setView(root);
}

bool PZInspectorPlane::deactivateInspectors()
{
    // One copy of the list serves both steps, so the groups recycled are those that were asked to
    // commit.
    const QList<PZInspector *> all = inspectors();
    if (!commitAll(all))
        return false;
    prepareAllForReuse(all);
    return true;
}

void PZInspectorPlane::setNeedsUpdateView()
{
    if (!m_viewUpdate) {
        // Made on the first request and rescheduled afterwards. The block holds a QPointer, so a
        // run after the plane is gone does nothing.
        m_viewUpdate = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
            if (self)
                self->updateView();
        });
    }
    m_viewUpdate->schedule();
}

void PZInspectorPlane::updateView()
{
    // This call does the work of a scheduled one, which would otherwise restack a second time.
    if (m_viewUpdate)
        m_viewUpdate->cancel();
    deactivateInspectors();
    if (!m_containerView)
        return;
    const QList<PZInspector *> all = inspectors();
    // A list of derived pointers does not convert to a list of base pointers, hence the copy.
    placeNodeViews(m_containerView, QList<PZVisibleInspectorNode *>(all.cbegin(), all.cend()));
}

void PZInspectorPlane::viewDidInstall()
{
    PZInspectorNode::viewDidInstall();
    // Going from groups A, B to B, C stops observing A and starts C, while B keeps its one
    // registration; starting B again would register it twice.
    addObservationWithObject(
        this, this, Key::inspectors, PZChangedObservingOption,
        [this](PZBlockObservation *, const QVariantMap &change) {
            refresh();
            const auto before
                = change.value(platform::KeyValueChangeOldKey).value<QList<PZInspector *>>();
            const auto after
                = change.value(platform::KeyValueChangeNewKey).value<QList<PZInspector *>>();
            for (PZInspector *inspector : before)
                if (!after.contains(inspector))
                    stopObservationOfInspector(inspector);
            for (PZInspector *inspector : after)
                if (!before.contains(inspector))
                    startObservationForInspector(inspector);
            updateView();
        },
        &planeContext);
    // The block above handles later changes of the list; the groups already in it are observed
    // here.
    for (PZInspector *inspector : inspectors())
        startObservationForInspector(inspector);
    updateView();
}

void PZInspectorPlane::viewWillUninstall()
{
    PZInspectorNode::viewWillUninstall();
    if (m_viewUpdate)
        m_viewUpdate->cancel();
    for (PZInspector *inspector : inspectors())
        stopObservationOfInspector(inspector);
    removeAllObservationsForContext(this, &planeContext);
    prepareAllForReuse(inspectors());
    if (!m_containerView)
        return;
    const QList<QWidget *> subviews
        = m_containerView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Qt deletes child widgets with their parent, so the group views are taken out of the
    // container to outlive it.
    for (QWidget *subview : subviews) {
        subview->hide();
        subview->setParent(nullptr);
    }
}

void PZInspectorPlane::startObservationForInspector(PZInspector *inspector)
{
    // Filed on the group, which may outlive the plane, so the block checks its QPointer first.
    addObservationWithObject(
        inspector, inspector, PZInspector::Key::visible, PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->setNeedsUpdateView();
        },
        &planeContext);
}

void PZInspectorPlane::stopObservationOfInspector(PZInspector *inspector)
{
    if (inspector)
        removeAllObservationsForContext(inspector, &planeContext);
}

QList<PZInspectorNode *> PZInspectorPlane::childNodes() const
{
    return nodeList(inspectors());
}
