#include "connection/interfacetreenode.h"

#include "connection/interface.h"
#include "observation/observations.h"
#include "platform/value.h"

static const char filterInputsContext = 0;

static const QString childNodesKey = QStringLiteral("childNodes");
static const QString filterPredicateKey = QStringLiteral("filterPredicate");
static const QString filteredNodesKey = QStringLiteral("filteredNodes");

PZInterfaceTreeNode::PZInterfaceTreeNode() = default;

PZInterfaceTreeNode::~PZInterfaceTreeNode()
{
    removeAllObservationsForContext(this, &filterInputsContext);
}

PZInterface *PZInterfaceTreeNode::interface() const
{
    return m_interface;
}

void PZInterfaceTreeNode::setInterface(PZInterface *interface)
{
    m_interface = interface;
}

void PZInterfaceTreeNode::setComponent(const PZInterfaceComponentPtr &component)
{
    if (m_component == component)
        return;
    const QString key = QStringLiteral("component");
    const PZInterfaceComponentPtr old = m_component;
    willChangeValue(key);
    m_component = component;
    didChangeValue(key);
}

void PZInterfaceTreeNode::setChildNodes(const std::optional<PZInterfaceTreeNodeList> &childNodes)
{
    if (m_childNodes == childNodes)
        return;
    // The old nodes live until every observer has compared them with the new ones.
    const auto old = m_childNodes;
    willChangeValue(childNodesKey);
    m_childNodes = childNodes;
    // The filtered nodes follow before anyone hears of the new children.
    updateFilteredNodes();
    didChangeValue(childNodesKey);
}

void PZInterfaceTreeNode::setFilterPredicate(const PZTreeNodePredicatePtr &predicate)
{
    if (m_filterPredicate == predicate)
        return;
    willChangeValue(filterPredicateKey);
    m_filterPredicate = predicate;
    observeFilterInputs();
    updateFilteredNodes();
    didChangeValue(filterPredicateKey);
}

void PZInterfaceTreeNode::setFilteredNodes(const std::optional<PZInterfaceTreeNodeList> &nodes)
{
    if (m_filteredNodes == nodes)
        return;
    const bool wasEmpty = filteredNodes().isEmpty();
    const auto old = m_filteredNodes;
    willChangeValue(filteredNodesKey);
    m_filteredNodes = nodes;
    didChangeValue(filteredNodesKey);
    // Whether anything below passes decides whether this node stays in its own list.
    if (wasEmpty != filteredNodes().isEmpty())
        containerNeedsRefilter();
}

void PZInterfaceTreeNode::updateFilteredNodes()
{
    m_updatingFilteredNodes = true;
    for (const PZInterfaceTreeNodePtr &child : childNodes()) {
        if (child->filterPredicate() != m_filterPredicate)
            child->setFilterPredicate(m_filterPredicate);
    }
    m_updatingFilteredNodes = false;
    refilter();
}

void PZInterfaceTreeNode::refilter()
{
    // While the filter is pushed down, the list is computed once at the end.
    if (m_updatingFilteredNodes)
        return;
    if (!m_filterPredicate)
        setFilteredNodes(m_childNodes);
    else
        setFilteredNodes(passing(childNodes(), *m_filterPredicate));
}

PZInterfaceTreeNodeList PZInterfaceTreeNode::passing(
    const PZInterfaceTreeNodeList &nodes, const PZTreeNodePredicate &predicate)
{
    PZInterfaceTreeNodeList result;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        if (!node->filteredNodes().isEmpty() || predicate.evaluate(node.get()))
            result.append(node);
    }
    return result;
}

// Observes what the filter reads, so that a title or kind that changes in place refilters
// the list this node belongs to.
void PZInterfaceTreeNode::observeFilterInputs()
{
    removeAllObservationsForContext(this, &filterInputsContext);
    if (!m_filterPredicate || m_filterPredicate->keyPaths().isEmpty())
        return;
    addObservationWithObject(
        this, this, m_filterPredicate->keyPaths(), PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->containerNeedsRefilter();
        },
        &filterInputsContext);
}

void PZInterfaceTreeNode::containerNeedsRefilter()
{
    if (m_interface) {
        m_interface->refilterLater(m_parentNode);
        return;
    }
    if (m_parentNode)
        m_parentNode->refilter();
}

PZInterfaceTreeNode *PZInterfaceTreeNode::treeNodeWithInstance(quint64 instance) const
{
    if (m_component && m_component->instance() == instance)
        return const_cast<PZInterfaceTreeNode *>(this);
    for (const PZInterfaceTreeNodePtr &child : childNodes()) {
        if (PZInterfaceTreeNode *found = child->treeNodeWithInstance(instance))
            return found;
    }
    return nullptr;
}

PZInterfaceTreeNode *PZInterfaceTreeNode::treeNodeWithComponent(
    const PZInterfaceComponent *component) const
{
    if (m_component.get() == component)
        return const_cast<PZInterfaceTreeNode *>(this);
    for (const PZInterfaceTreeNodePtr &child : childNodes()) {
        if (PZInterfaceTreeNode *found = child->treeNodeWithComponent(component))
            return found;
    }
    return nullptr;
}

QString PZInterfaceTreeNode::description() const
{
    return QStringLiteral("<%1: 0x%2>{component=%3}")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_component ? m_component->description() : QStringLiteral("(nil)"));
}

QVariantList PZInterfaceTreeNode::objectList(const PZInterfaceTreeNodeList &nodes)
{
    QVariantList list;
    list.reserve(nodes.size());
    for (const PZInterfaceTreeNodePtr &node : nodes)
        list.append(platform::fromObject(node.get()));
    return list;
}

static QVariant optionalList(const std::optional<PZInterfaceTreeNodeList> &nodes)
{
    return nodes ? QVariant(PZInterfaceTreeNode::objectList(*nodes)) : QVariant();
}

bool PZInterfaceTreeNode::readKey(const QString &key, QVariant &value) const
{
    if (key == QLatin1String("component"))
        value = platform::fromObject(m_component.get());
    else if (key == childNodesKey)
        value = optionalList(m_childNodes);
    else if (key == QLatin1String("parentNode"))
        value = platform::fromObject(m_parentNode.data());
    else if (key == filterPredicateKey)
        value = m_filterPredicate ? QVariant::fromValue(m_filterPredicate) : QVariant();
    else if (key == filteredNodesKey)
        value = optionalList(m_filteredNodes);
    else
        return false;
    return true;
}

bool PZInterfaceTreeNode::writeKey(const QString &key, const QVariant &value)
{
    if (key != filterPredicateKey)
        return false;
    setFilterPredicate(value.value<PZTreeNodePredicatePtr>());
    return true;
}

// The setters announce their own changes.
bool PZInterfaceTreeNode::automaticallyNotifiesObserversForKey(const QString &key) const
{
    static const QStringList ownKeys { QStringLiteral("component"), childNodesKey,
        QStringLiteral("parentNode"), filterPredicateKey, filteredNodesKey };
    return !ownKeys.contains(key);
}
