/*
 * Carries an owner value through to what is shown on screen. A change at the key path runs
 * updateVisible, which reads, transforms and judges the value and sets the visible flag; a binding
 * on that flag then hides or shows the view. A node follows the owner either under a context its
 * caller passes or under one private to this code, where a changed key path also renews the
 * observations. Containers are refilled separately from the nodes' current flags.
 */
#include "inspector/visiblenode.h"

#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

namespace {
// Only the address matters: it tells the observations of bindAndConfigure from those filed under
// other contexts.
const char configurationContext = 0;
}

PZVisibleInspectorNode::PZVisibleInspectorNode(QObject *owner)
    : PZInspectorNode(owner)
{ }

void PZVisibleInspectorNode::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void PZVisibleInspectorNode::setVisibleKeyPath(const QString &keyPath)
{
    // QString counts null and empty as equal, so nullness is compared too: going from null to ""
    // is still a change.
    if (keyPath == m_visibleKeyPath && keyPath.isNull() == m_visibleKeyPath.isNull())
        return;
    m_visibleKeyPath = keyPath;
    emit visibleKeyPathChanged();
}

void PZVisibleInspectorNode::setVisibleValueTransformer(const Transformer &transformer)
{
    // Stored without a signal or a new evaluation; it counts from the next updateVisible.
    m_visibleValueTransformer = transformer;
}

bool PZVisibleInspectorNode::isVisibleValue(const QVariant &value)
{
    return !platform::isNilOrNull(value) && !platform::isMarker(value)
        && platform::boolValue(value);
}

void PZVisibleInspectorNode::updateVisible()
{
    if (m_visibleKeyPath.isEmpty())
        return;
    // Without an owner the value is nil, but the transformer still runs and may turn it into
    // something visible.
    QVariant value = owner() ? platform::valueForKeyPath(owner(), m_visibleKeyPath) : QVariant();
    if (m_visibleValueTransformer)
        value = m_visibleValueTransformer->transformedValue(value);
    setVisible(isVisibleValue(value));
}

void PZVisibleInspectorNode::followVisibility(PZObservationContext context)
{
    if (!m_visibleKeyPath.isEmpty() && owner()) {
        addObservationWithObject(
            this, owner(), m_visibleKeyPath, 0, &PZVisibleInspectorNode::updateVisible, context);
    }
    updateVisible();
}

void PZVisibleInspectorNode::bindHiddenToVisible(QWidget *view, PZObservationContext context)
{
    bindHiddenToNegatedKey(this, view, this, Key::visible, context);
}

void PZVisibleInspectorNode::bindAndConfigure()
{
    if (!m_visibleKeyPath.isEmpty() && owner()) {
        addObservationWithObject(this, owner(), m_visibleKeyPath, 0,
            &PZVisibleInspectorNode::updateVisible, &configurationContext);
    }
    addObservationWithObject(
        this, this, Key::visibleKeyPath, PZChangedObservingOption,
        [this](PZBlockObservation *, const QVariantMap &) {
            // This removes the running observation too; bindAndConfigure files it anew, along with
            // one for the new path.
            unbindAndTearDown();
            bindAndConfigure();
        },
        &configurationContext);
    updateVisible();
}

void PZVisibleInspectorNode::unbindAndTearDown()
{
    removeAllObservationsForContext(this, &configurationContext);
}

void bindHiddenToNegatedKey(QObject *owner, QWidget *view, QObject *target, const QString &key,
    PZObservationContext context)
{
    addObservationWithObject(
        owner, target, key,
        platform::KeyValueObservingOptionInitial | platform::KeyValueObservingOptionNew,
        [view = QPointer(view)](PZBlockObservation *, const QVariantMap &change) {
            // The observation may outlive the view, hence the guarded pointer.
            if (view)
                view->setHidden(!platform::boolValue(change.value(platform::KeyValueChangeNewKey)));
        },
        context);
}

void placeNodeViews(QWidget *container, const QList<PZVisibleInspectorNode *> &nodes)
{
    // The two lists run in parallel: wanted[i] is the view of placed[i]. A node that is invisible
    // and has no view yet is skipped, so none is loaded for it.
    QList<PZVisibleInspectorNode *> placed;
    QList<QWidget *> wanted;
    for (PZVisibleInspectorNode *node : nodes)
        if (node->isViewLoaded() || node->isVisible()) {
            placed.append(node);
            wanted.append(node->view());
        }
    const QList<QWidget *> current = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (wanted == current)
        return;
    for (QWidget *subview : current)
        if (!wanted.contains(subview)) {
            subview->hide();
            subview->setParent(nullptr);
        }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        QWidget *subview = wanted[i];
        // Leaving the parent first moves the view to the end of the child list, which gives node
        // order. With A and C inside and A, B, C wanted, each is appended in turn and B lands
        // between them.
        subview->setParent(nullptr);
        subview->setParent(container);
        subview->setVisible(placed[i]->isVisible());
    }
}
