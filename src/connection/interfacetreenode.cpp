#include "connection/interfacetreenode.h"

#include "connection/interface.h"
#include "platform/value.h"

#include <QMetaMethod>

#include <deque>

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

PZInterfaceTreeNode::~PZInterfaceTreeNode()
{
    // A child that outlives this node keeps the filter it followed.
    holdChildFilters();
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
    holdFilter();
    willChangeValue(keys().parentNode);
    m_parentNode = parentNode;
    didChangeValue(keys().parentNode);
    emit parentNodeChanged();
}

void PZInterfaceTreeNode::setChildNodes(const std::optional<PZInterfaceTreeNodeList> &childNodes)
{
    if (m_childNodes == childNodes)
        return;
    // The old nodes live until every observer has compared them with the new ones. Those that
    // leave keep the filter they had; the others are handed this node's filter below.
    const auto old = m_childNodes;
    holdFilter();
    holdChildFilters();
    willChangeValue(keys().childNodes);
    m_childNodes = childNodes;
    // The filtered nodes follow before anyone hears of the new children.
    updateFilteredNodes();
    didChangeValue(keys().childNodes);
    emit childNodesChanged();
}

void PZInterfaceTreeNode::setFilterPredicate(const PZTreeNodePredicatePtr &predicate)
{
    changeFilterPredicate(predicate);
}

void PZInterfaceTreeNode::narrowFilterPredicate(const PZInterfaceTreeNodeList &nodes,
    const PZInterfaceTreeNodeList &kept, const PZTreeNodePredicatePtr &predicate,
    PZInterfaceTreeNodeList &narrowed)
{
    // The kept entries are the list's nodes that passed, in the list's order.
    auto next = kept.cbegin();
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        if (next != kept.cend() && *next == node) {
            ++next;
            node->changeFilterPredicate(predicate, &narrowed);
        } else {
            node->takeFilterUntested(predicate);
        }
    }
}

void PZInterfaceTreeNode::announceNarrowed(const PZInterfaceTreeNodeList &narrowed)
{
    std::deque<platform::GuardLocker> updating;
    for (const PZInterfaceTreeNodePtr &node : narrowed)
        updating.emplace_back(node->m_updatingFilteredNodes);
    // Each node was added after the nodes below it.
    for (auto node = narrowed.crbegin(); node != narrowed.crend(); ++node) {
        const std::optional<PZInterfaceTreeNodeList> list = std::move((*node)->m_narrowedNodes);
        (*node)->m_narrowedNodes.reset();
        (*node)->setFilteredNodes(list);
    }
}

void PZInterfaceTreeNode::changeFilterPredicate(
    const PZTreeNodePredicatePtr &predicate, PZInterfaceTreeNodeList *narrowed)
{
    if (filterPredicate() == predicate)
        return;
    const bool announced = announcesFilter();
    if (announced)
        willChangeValue(keys().filterPredicate);
    holdFilter();
    // Narrowing, the children left out take the new filter untested: those that follow this
    // node's filter already have it, and neither they nor the nodes below them are visited.
    // The kept ones test it, holding a filter of their own first.
    const PZInterfaceTreeNodeList kept = narrowed ? filteredNodes() : PZInterfaceTreeNodeList();
    if (narrowed) {
        for (const PZInterfaceTreeNodePtr &child : kept)
            child->holdFilter();
    } else {
        holdChildFilters();
    }
    m_filterPredicate = predicate;
    // A node without children has no filtered list, under any filter or none: nothing is worked
    // out or told for the leaves, most nodes of a tree.
    if (!narrowed) {
        updateFilteredNodes();
    } else if (m_childNodes) {
        {
            const platform::GuardLocker updating(m_updatingFilteredNodes);
            narrowFilterPredicate(childNodes(), kept, predicate, *narrowed);
        }
        m_narrowedNodes = passing(kept, *predicate);
        narrowed->append(shared_from_this());
    }
    if (announced) {
        didChangeValue(keys().filterPredicate);
        emit filterPredicateChanged();
    }
}

// The parent, when there is one, already holds the filter. Nodes that follow their parent's
// filter take it with it: only the top of a branch left untested again is visited.
void PZInterfaceTreeNode::takeFilterUntested(const PZTreeNodePredicatePtr &predicate)
{
    if (filterPredicate() == predicate)
        return;
    const bool announced = announcesFilter();
    if (announced)
        willChangeValue(keys().filterPredicate);
    if (m_parentNode && m_parentNode->mayLeadFilterOf(this)
        && m_parentNode->filterPredicate() == predicate) {
        m_filterPredicate.reset();
        m_followsParentFilter = true;
    } else {
        holdFilter();
        m_filterPredicate = predicate;
    }
    // A child that already follows this node has only followers below it: the walk ends there.
    const PZInterfaceTreeNodeList children = childNodes();
    for (const PZInterfaceTreeNodePtr &child : children)
        child->takeFilterUntested(predicate);
    if (announced) {
        didChangeValue(keys().filterPredicate);
        emit filterPredicateChanged();
    }
}

// Nothing can hear the filter of a node of a model that has seen no observer of it.
bool PZInterfaceTreeNode::announcesFilter() const
{
    return !m_interface || m_interface->nodeFiltersObserved();
}

const PZTreeNodePredicatePtr &PZInterfaceTreeNode::parentFilterPredicate() const
{
    return m_parentNode->filterPredicate();
}

// Only while nothing observes the filters of the model's nodes: following changes a node's
// filter without announcing it.
bool PZInterfaceTreeNode::mayLeadFilterOf(const PZInterfaceTreeNode *child) const
{
    return child->m_parentNode == this && m_interface && !m_interface->nodeFiltersObserved();
}

void PZInterfaceTreeNode::holdFilter()
{
    if (!m_followsParentFilter)
        return;
    m_parentNode->holdFilter();
    m_filterPredicate = m_parentNode->m_filterPredicate;
    m_followsParentFilter = false;
}

void PZInterfaceTreeNode::holdChildFilters()
{
    if (!m_childNodes)
        return;
    for (const PZInterfaceTreeNodePtr &child : std::as_const(*m_childNodes))
        child->holdFilter();
}

void PZInterfaceTreeNode::holdFiltersBelow()
{
    holdFilter();
    if (!m_childNodes)
        return;
    for (const PZInterfaceTreeNodePtr &child : std::as_const(*m_childNodes))
        child->holdFiltersBelow();
}

void PZInterfaceTreeNode::filterObservingBegan()
{
    if (m_interface)
        m_interface->nodeFilterObservingBegan();
}

void PZInterfaceTreeNode::observingBeganForKey(const QString &key)
{
    if (key == keys().filterPredicate)
        filterObservingBegan();
}

void PZInterfaceTreeNode::connectNotify(const QMetaMethod &signal)
{
    static const QMetaMethod filterSignal
        = QMetaMethod::fromSignal(&PZInterfaceTreeNode::filterPredicateChanged);
    if (signal == filterSignal)
        filterObservingBegan();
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
    {
        const platform::GuardLocker updating(m_updatingFilteredNodes);
        const PZTreeNodePredicatePtr predicate = filterPredicate();
        const PZInterfaceTreeNodeList children = childNodes();
        for (const PZInterfaceTreeNodePtr &child : children) {
            if (child->filterPredicate() != predicate)
                child->setFilterPredicate(predicate);
        }
    }
    refilter();
}

void PZInterfaceTreeNode::refilter()
{
    // While the filter is pushed down, the list is computed once at the end.
    if (m_updatingFilteredNodes.isLocked())
        return;
    const PZTreeNodePredicatePtr &predicate = filterPredicate();
    if (!predicate || !m_childNodes)
        setFilteredNodes(m_childNodes);
    else
        setFilteredNodes(passing(childNodes(), *predicate));
}

PZInterfaceTreeNodeList PZInterfaceTreeNode::passing(
    const PZInterfaceTreeNodeList &nodes, const PZTreeNodePredicate &predicate)
{
    // Most lists keep every entry under a short search text: they are answered as they are,
    // shared, without a copy (and a list compared with itself is equal at once). A new list is
    // made at the first entry left out, with room for every entry: growing the list as entries
    // pass costs more than the room.
    std::optional<PZInterfaceTreeNodeList> result;
    for (qsizetype at = 0; at < nodes.size(); ++at) {
        const PZInterfaceTreeNodePtr &node = nodes.at(at);
        const bool keeps = node->m_narrowedNodes ? !node->m_narrowedNodes->isEmpty()
                                                 : node->keepsFilteredNodes();
        const bool passes = keeps || predicate.evaluate(node.get());
        if (result) {
            if (passes)
                result->append(node);
        } else if (!passes) {
            result.emplace();
            result->reserve(nodes.size());
            result->append(nodes.cbegin(), nodes.cbegin() + at);
        }
    }
    return result ? *std::move(result) : nodes;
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
    const PZTreeNodePredicatePtr &predicate = filterPredicate();
    return predicate ? QVariant::fromValue(predicate) : QVariant();
}

void PZInterfaceTreeNode::setFilterPredicateValue(const QVariant &value)
{
    setFilterPredicate(value.value<PZTreeNodePredicatePtr>());
}

bool PZInterfaceTreeNode::readKey(const QString &key, QVariant &value) const
{
    if (key != keys().filteredNodes)
        return false;
    value = filteredNodesValue();
    return true;
}

// The setters announce the keys declared here; the others are announced by key-value coding.
bool PZInterfaceTreeNode::automaticallyNotifiesObserversForKey(const QString &key) const
{
    return metaObject()->indexOfProperty(key.toLatin1().constData())
        < staticMetaObject.propertyOffset();
}
