#include "connection/interfacetreenode.h"

#include "connection/interface.h"
#include "platform/value.h"

namespace {

// The keys as the kit takes them, made once: the setters run for every node of the tree on each
// keystroke of a search.
struct KeyStrings
{
    const QString component { PZInterfaceTreeNode::Key::component };
    const QString parentNode { PZInterfaceTreeNode::Key::parentNode };
    const QString childNodes { PZInterfaceTreeNode::Key::childNodes };
    const QString filterPredicate { PZInterfaceTreeNode::Key::filterPredicate };
    const QString filteredNodes { PZInterfaceTreeNode::Key::filteredNodes };
};

const KeyStrings &keys()
{
    static const KeyStrings strings;
    return strings;
}

} // namespace

PZInterfaceTreeNode::PZInterfaceTreeNode() = default;

PZInterfaceTreeNode::~PZInterfaceTreeNode() = default;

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
    const PZInterfaceComponentPtr old = m_component;
    willChangeValue(keys().component);
    m_component = component;
    didChangeValue(keys().component);
    emit componentChanged();
}

void PZInterfaceTreeNode::setParentNode(PZInterfaceTreeNode *parentNode)
{
    if (m_parentNode == parentNode)
        return;
    willChangeValue(keys().parentNode);
    m_parentNode = parentNode;
    didChangeValue(keys().parentNode);
    emit parentNodeChanged();
}

void PZInterfaceTreeNode::setChildNodes(const std::optional<PZInterfaceTreeNodeList> &childNodes)
{
    if (m_childNodes == childNodes)
        return;
    // The old nodes live until every observer has compared them with the new ones.
    const auto old = m_childNodes;
    willChangeValue(keys().childNodes);
    m_childNodes = childNodes;
    // The filtered nodes follow before anyone hears of the new children.
    updateFilteredNodes();
    didChangeValue(keys().childNodes);
    emit childNodesChanged();
}

void PZInterfaceTreeNode::setFilterPredicate(const PZTreeNodePredicatePtr &predicate)
{
    changeFilterPredicate(predicate, false);
}

void PZInterfaceTreeNode::narrowFilterPredicate(const PZInterfaceTreeNodeList &nodes,
    const PZInterfaceTreeNodeList &kept, const PZTreeNodePredicatePtr &predicate)
{
    // The kept entries are the list's nodes that passed, in the list's order.
    auto next = kept.cbegin();
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        if (next != kept.cend() && *next == node) {
            ++next;
            node->changeFilterPredicate(predicate, true);
        } else {
            node->takeFilterUntested(predicate);
        }
    }
}

void PZInterfaceTreeNode::changeFilterPredicate(
    const PZTreeNodePredicatePtr &predicate, bool narrowing)
{
    if (m_filterPredicate == predicate)
        return;
    willChangeValue(keys().filterPredicate);
    m_filterPredicate = predicate;
    if (narrowing && m_filteredNodes) {
        const PZInterfaceTreeNodeList kept = *m_filteredNodes;
        m_updatingFilteredNodes = true;
        narrowFilterPredicate(childNodes(), kept, predicate);
        m_updatingFilteredNodes = false;
        setFilteredNodes(passing(kept, *predicate));
    } else {
        updateFilteredNodes();
    }
    didChangeValue(keys().filterPredicate);
    emit filterPredicateChanged();
}

void PZInterfaceTreeNode::takeFilterUntested(const PZTreeNodePredicatePtr &predicate)
{
    if (m_filterPredicate == predicate)
        return;
    willChangeValue(keys().filterPredicate);
    m_filterPredicate = predicate;
    const PZInterfaceTreeNodeList children = childNodes();
    for (const PZInterfaceTreeNodePtr &child : children)
        child->takeFilterUntested(predicate);
    didChangeValue(keys().filterPredicate);
    emit filterPredicateChanged();
}

void PZInterfaceTreeNode::setFilteredNodes(const std::optional<PZInterfaceTreeNodeList> &nodes)
{
    if (m_filteredNodes == nodes)
        return;
    const bool keptBefore = keepsFilteredNodes();
    // The old list lives until every observer has compared it with the new one.
    const auto old = m_filteredNodes;
    willChangeValue(keys().filteredNodes);
    m_filteredNodes = nodes;
    didChangeValue(keys().filteredNodes);
    emit filteredNodesChanged();
    // Whether anything below passes decides whether this node stays in its own list.
    if (keptBefore != keepsFilteredNodes())
        containerNeedsRefilter();
}

void PZInterfaceTreeNode::updateFilteredNodes()
{
    m_updatingFilteredNodes = true;
    const PZInterfaceTreeNodeList children = childNodes();
    for (const PZInterfaceTreeNodePtr &child : children) {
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
    // Room for every entry at once: growing the list as entries pass costs more than the room.
    PZInterfaceTreeNodeList result;
    result.reserve(nodes.size());
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        if (node->keepsFilteredNodes() || predicate.evaluate(node.get()))
            result.append(node);
    }
    return result;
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
    const PZInterfaceTreeNodeList children = childNodes();
    for (const PZInterfaceTreeNodePtr &child : children) {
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
    const PZInterfaceTreeNodeList children = childNodes();
    for (const PZInterfaceTreeNodePtr &child : children) {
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

QVariant PZInterfaceTreeNode::optionalObjectList(
    const std::optional<PZInterfaceTreeNodeList> &nodes)
{
    return nodes ? QVariant(objectList(*nodes)) : QVariant();
}

QVariant PZInterfaceTreeNode::filterPredicateValue() const
{
    return m_filterPredicate ? QVariant::fromValue(m_filterPredicate) : QVariant();
}

void PZInterfaceTreeNode::setFilterPredicateValue(const QVariant &value)
{
    setFilterPredicate(value.value<PZTreeNodePredicatePtr>());
}

// The setters announce the keys declared here; the others are announced by key-value coding.
bool PZInterfaceTreeNode::automaticallyNotifiesObserversForKey(const QString &key) const
{
    return metaObject()->indexOfProperty(key.toLatin1().constData())
        < staticMetaObject.propertyOffset();
}
