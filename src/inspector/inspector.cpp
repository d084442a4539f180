/*
 * Shows a titled group of slices and keeps its stack in step with their visibility. loadView
 * builds the stack and updateView fills it with the slices' views. Once the view is installed, a
 * change of the slice list moves the observations from the slices that left to those that came,
 * and a change of a slice's visibility runs updateView again.
 */
#include "inspector/inspector.h"

#include "inspector/childnodes.h"

#include "objectmodel/keyvaluechange.h"
#include "uikit/expandableview.h"
#include "uikit/stackview.h"

namespace {
// Only its address matters: it marks the registrations made here, so that they can be removed as a
// group.
const char viewContext = 0;
}

PZInspector::PZInspector(QObject *owner)
    : PZVisibleInspectorNode(owner)
{
    setTitle(tr("No title"));
    bindAndConfigure();
}

PZInspector::~PZInspector()
{
    // The visibility observations are registered on the slices, not on this object, so the removal
    // for this object below would not reach them.
    for (PZInspectorSlice *slice : slices())
        stopObservationOfSlice(slice);
    removeAllObservationsForContext(this, &viewContext);
    unbindAndTearDown();
}

QList<PZInspectorSlice *> PZInspector::slices() const
{
    return liveNodes(m_slices);
}

void PZInspector::setSlices(const QList<PZInspectorSlice *> &slices)
{
    if (adoptNodes(this, m_slices, slices))
        emit slicesChanged();
}

void PZInspector::loadView()
{
    auto *body = new PZVerticalStackView;
    body->setObjectName(QStringLiteral("slices"));
    m_slicesView = body;
    auto *expandable = new PZExpandableView(body);
    expandable->setObjectName(QStringLiteral("inspector"));
    setView(expandable);
    updateView();
}

void PZInspector::updateView()
{
    if (!m_slicesView)
        return;
    const QList<PZInspectorSlice *> all = slices();
    placeNodeViews(m_slicesView, QList<PZVisibleInspectorNode *>(all.cbegin(), all.cend()));
}

void PZInspector::viewDidInstall()
{
    PZVisibleInspectorNode::viewDidInstall();
    addBindingWithObject(
        this, view(), PZExpandableView::Key::title, this, Key::title, {}, &viewContext);
    bindHiddenToVisible(view(), &viewContext);
    addObservationWithObject(
        this, this, Key::slices, PZChangedObservingOption,
        [this](PZBlockObservation *, const QVariantMap &change) {
            const auto before
                = change.value(platform::KeyValueChangeOldKey).value<QList<PZInspectorSlice *>>();
            const auto after
                = change.value(platform::KeyValueChangeNewKey).value<QList<PZInspectorSlice *>>();
            for (PZInspectorSlice *slice : before)
                if (!after.contains(slice))
                    stopObservationOfSlice(slice);
            for (PZInspectorSlice *slice : after)
                if (!before.contains(slice))
                    startObservationForSlice(slice);
        },
        &viewContext);
    // The block above handles the difference between two lists; slices already held at
    // installation are started here.
    for (PZInspectorSlice *slice : slices())
        startObservationForSlice(slice);
}

void PZInspector::viewWillUninstall()
{
    PZVisibleInspectorNode::viewWillUninstall();
    for (PZInspectorSlice *slice : slices())
        stopObservationOfSlice(slice);
    removeAllObservationsForContext(this, &viewContext);
}

void PZInspector::startObservationForSlice(PZInspectorSlice *slice)
{
    // The registration belongs to the slice, which may outlive this inspector, hence the guarded
    // pointer.
    addObservationWithObject(
        slice, slice, PZInspectorSlice::Key::visible, PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateView();
        },
        &viewContext);
}

void PZInspector::stopObservationOfSlice(PZInspectorSlice *slice)
{
    if (slice)
        removeAllObservationsForContext(slice, &viewContext);
}

QList<PZInspectorNode *> PZInspector::childNodes() const
{
    return nodeList(slices());
}
