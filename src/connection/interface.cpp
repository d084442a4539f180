#include "connection/interface.h"

#include "connection/connectionlog.h"
#include "connection/release.h"
#include "connection/selectionintree.h"
#include "observation/observations.h"
#include "platform/log.h"
#include "platform/value.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

// Beyond these bounds nodes get no children: a target that reports an endless chain must not
// exhaust the stack of the passes that walk the tree, nor one that shares components between
// branches level after level (each occurrence gets a node) exhaust the memory.
static constexpr qsizetype maxTreeDepth = 256;
static constexpr qsizetype maxTreeNodes = 250'000;
// Node matching reads the clock once per this many steps.
static constexpr qsizetype matchingClockStride = 16;

static const char componentChangesContext = 0;

namespace {

// Lets go of nodes that left the tree a few milliseconds' worth per turn of the event loop, each
// node's children after it. The heap they leave freed is kept: the next tree takes it up.
void releaseLeavingNodes(std::vector<PZReleased> nodes)
{
    if (nodes.empty())
        return;
    PZReleaseTreeInPasses(
        std::move(nodes),
        [](const PZReleased &value, std::vector<PZReleased> &parts) {
            const auto *node = static_cast<const PZInterfaceTreeNode *>(value.get());
            const PZInterfaceTreeNodeList children = node->childNodes();
            parts.insert(parts.end(), children.cbegin(), children.cend());
        },
        PZFreedHeap::kept);
}

} // namespace

// A reconciliation of the nodes with the components, level by level, made in steps: each step
// matches one node to its component. A node made for a new component takes its children at
// once (nobody knows it yet); the model takes its new roots, and the nodes of the tree their new
// child lists, once every node is matched, all at once, in the order a walk in one go would
// change them: the tree seen between steps is the tree before, whole.
struct PZInterface::Reconciliation
{
    // The nodes for the components under one node (under none: the roots), in their order:
    // for each component the first unused node of the current list that stands for it, or a
    // new node.
    struct Level
    {
        PZInterfaceTreeNodePtr node;
        bool made = false;
        QList<PZInterfaceComponentPtr> components;
        PZInterfaceTreeNodeList current;
        // Most levels are as they were: the nodes already stand for the components in order.
        bool unchanged = false;
        QHash<const PZInterfaceComponent *, QList<PZInterfaceTreeNodePtr>> unused;
        PZInterfaceTreeNodeList nodes;
        qsizetype next = 0;
    };

    PZInterface *model;
    // Where the nodes made lie, when the caller prepared it.
    std::shared_ptr<platform::BulkStorage> nodeStorage;
    // The root components the model takes at the end.
    QList<PZInterfaceComponentPtr> rootComponents;
    QSet<const PZInterfaceComponent *> path;
    qsizetype nodeCount = 0;
    bool limitReported = false;
    std::vector<Level> levels;
    // The new child lists of the nodes of the tree, in the order they are changed.
    std::vector<std::pair<PZInterfaceTreeNodePtr, std::optional<PZInterfaceTreeNodeList>>> changes;
    // The nodes made, each before its children.
    std::vector<PZInterfaceTreeNodePtr> made;
    // The nodes of the tree that leave it, held until the new tree is applied, then let go of
    // in passes: freeing them (and the components only they still hold) with the turn that
    // applies the tree would lengthen it.
    std::vector<PZReleased> leaving;
    std::optional<PZInterfaceTreeNodeList> roots;

    void enter(PZInterfaceTreeNodePtr node, bool nodeMade,
        const QList<PZInterfaceComponentPtr> &components, const PZInterfaceTreeNodeList &current)
    {
        Level level;
        level.node = std::move(node);
        level.made = nodeMade;
        level.components = components;
        level.current = current;
        level.unchanged = current.size() == components.size()
            && std::equal(current.cbegin(), current.cend(), components.cbegin(),
                [](const PZInterfaceTreeNodePtr &entry, const PZInterfaceComponentPtr &component) {
                    return entry->component() == component;
                });
        if (!level.unchanged) {
            for (const PZInterfaceTreeNodePtr &entry : current)
                level.unused[entry->component().get()].append(entry);
            level.nodes.reserve(components.size());
        }
        levels.push_back(std::move(level));
    }

    // One step: the next node of the deepest level, or the end of that level.
    void step()
    {
        Level &level = levels.back();
        if (level.next == level.components.size()) {
            leave();
            return;
        }
        const qsizetype row = level.next++;
        PZInterfaceTreeNodePtr node;
        bool nodeMade = false;
        if (level.unchanged) {
            node = level.current.at(row);
        } else {
            const PZInterfaceComponentPtr &component = level.components.at(row);
            auto it = level.unused.find(component.get());
            if (it != level.unused.end() && !it->isEmpty()) {
                node = it->takeFirst();
            } else {
                node = makeNode(component, level.node.get());
                nodeMade = true;
            }
            level.nodes.append(node);
        }
        // A node below a new one is new too.
        nodeMade = nodeMade || level.made;
        const PZInterfaceComponent *key = node->component().get();
        const bool beyondLimits = path.size() >= maxTreeDepth || ++nodeCount >= maxTreeNodes;
        if (path.contains(key) || beyondLimits) {
            if (beyondLimits)
                reportLimits();
            if (!nodeMade) {
                const PZInterfaceTreeNodeList children = node->childNodes();
                leaving.insert(leaving.end(), children.cbegin(), children.cend());
            }
            change(node, nodeMade, std::nullopt);
            return;
        }
        path.insert(key);
        const PZInterfaceComponentPtr component = node->component();
        const PZInterfaceTreeNodeList current = node->childNodes();
        enter(std::move(node), nodeMade, component->components(), current);
    }

    void leave()
    {
        Level level = std::move(levels.back());
        levels.pop_back();
        const PZInterfaceTreeNodeList nodes = level.unchanged ? level.current : level.nodes;
        for (const QList<PZInterfaceTreeNodePtr> &unused : std::as_const(level.unused))
            leaving.insert(leaving.end(), unused.cbegin(), unused.cend());
        if (!level.node) {
            roots = nodes;
            return;
        }
        if (level.node->hasChildNodes() || !nodes.isEmpty())
            change(level.node, level.made, nodes);
        path.remove(level.node->component().get());
    }

    void change(const PZInterfaceTreeNodePtr &node, bool nodeMade,
        const std::optional<PZInterfaceTreeNodeList> &childNodes)
    {
        if (nodeMade) {
            // The lists the new node's children ask to refilter are worked out again when the
            // new node takes its own list or its parent does: nothing needs to wait for them.
            const platform::GuardLocker making(model->m_makingNodes);
            node->setChildNodes(childNodes);
        } else if (node->childNodes() != childNodes.value_or(PZInterfaceTreeNodeList())
            || node->hasChildNodes() != childNodes.has_value())
            changes.emplace_back(node, childNodes);
    }

    PZInterfaceTreeNodePtr makeNode(
        const PZInterfaceComponentPtr &component, PZInterfaceTreeNode *parent)
    {
        auto node = std::allocate_shared<PZInterfaceTreeNode>(
            platform::BulkStorage::Allocator<PZInterfaceTreeNode>(nodeStorage.get()));
        // The weak reference every list handed to observers holds is made here, in the pass
        // that makes the node: made for a whole large tree in the turn that applies it, it
        // would hold that turn.
        const QPointer<QObject> weak(node.get());
        node->setInterface(model);
        node->setParentNode(parent);
        node->setComponent(component);
        made.push_back(node);
        return node;
    }

    void reportLimits()
    {
        if (std::exchange(limitReported, true))
            return;
        PZLog(connectionLog,
            QStringLiteral("Component tree deeper than %1 levels or larger than %2 nodes; "
                           "the components beyond are not shown")
                .arg(maxTreeDepth)
                .arg(maxTreeNodes));
    }
};

PZInterface::PZInterface() = default;

PZInterface::~PZInterface()
{
    dropReconciliation();
    removeAllObservationsForContext(this, &componentChangesContext);
}

void PZInterface::setBundleName(const QString &name)
{
    if (setValueAndNotify(m_bundleName, name, Key::bundleName))
        emit bundleNameChanged();
}

void PZInterface::setBundleIdentifier(const QString &identifier)
{
    if (setValueAndNotify(m_bundleIdentifier, identifier, Key::bundleIdentifier))
        emit bundleIdentifierChanged();
}

void PZInterface::setVersion(const QString &version)
{
    if (setValueAndNotify(m_version, version, Key::version))
        emit versionChanged();
}

void PZInterface::setLocal(bool local)
{
    if (setValueAndNotify(m_local, local, Key::local))
        emit localChanged();
}

void PZInterface::setComponents(const QList<PZInterfaceComponentPtr> &components)
{
    if (setValueAndNotify(m_components, components, Key::components))
        emit componentsChanged();
}

void PZInterface::setImageResources(const QStringList &names)
{
    if (setValueAndNotify(m_imageResources, names, Key::imageResources))
        emit imageResourcesChanged();
}

void PZInterface::setSoundResources(const QStringList &names)
{
    if (setValueAndNotify(m_soundResources, names, Key::soundResources))
        emit soundResourcesChanged();
}

// Each list setter keeps the old nodes alive until every observer has compared them.
void PZInterface::setTreeNodes(const std::optional<PZInterfaceTreeNodeList> &nodes)
{
    if (m_treeNodes == nodes)
        return;
    const auto old = m_treeNodes;
    willChangeValue(Key::treeNodes);
    m_treeNodes = nodes;
    // The filtered nodes follow before anyone hears of the new tree.
    updateFilteredNodes();
    didChangeValue(Key::treeNodes);
    emit treeNodesChanged();
}

void PZInterface::setSelectedTreeNodes(const PZInterfaceTreeNodeList &nodes)
{
    if (m_selectedTreeNodes == nodes)
        return;
    const auto old = m_selectedTreeNodes;
    willChangeValue(Key::selectedTreeNodes);
    m_selectedTreeNodes = nodes;
    m_selectedTreeNodesValue.reset();
    didChangeValue(Key::selectedTreeNodes);
    emit selectedTreeNodesChanged();
}

void PZInterface::setFilterPredicate(const PZTreeNodePredicatePtr &predicate)
{
    if (m_filterPredicate == predicate)
        return;
    const bool filtering = m_filterPredicate != nullptr;
    const bool narrowing = canNarrowTo(predicate);
    willChangeValue(Key::filterPredicate);
    m_filterPredicate = predicate;
    if (filtering != (predicate != nullptr))
        observeComponentChanges();
    if (narrowing)
        narrowFilteredNodes();
    else
        updateFilteredNodes();
    didChangeValue(Key::filterPredicate);
    emit filterPredicateChanged();
}

void PZInterface::setFilteredTreeNodes(const std::optional<PZInterfaceTreeNodeList> &nodes)
{
    if (m_filteredTreeNodes == nodes)
        return;
    const auto old = m_filteredTreeNodes;
    willChangeValue(Key::filteredTreeNodes);
    m_filteredTreeNodes = nodes;
    didChangeValue(Key::filteredTreeNodes);
    emit filteredTreeNodesChanged();
}

void PZInterface::updateTreeNodes()
{
    beginUpdatingTreeNodes();
    finishUpdatingTreeNodes();
}

void PZInterface::beginUpdatingTreeNodes()
{
    beginUpdatingTreeNodes(m_components);
}

void PZInterface::beginUpdatingTreeNodes(const QList<PZInterfaceComponentPtr> &components,
    std::shared_ptr<platform::BulkStorage> nodeStorage)
{
    cancelUpdatingTreeNodes();
    beginUpdates();
    m_reconciliation = std::make_unique<Reconciliation>();
    ++m_reconciliationNumber;
    m_reconciliation->model = this;
    m_reconciliation->nodeStorage = std::move(nodeStorage);
    m_reconciliation->rootComponents = components;
    m_reconciliation->enter(nullptr, false, components, treeNodes());
}

bool PZInterface::continueUpdatingTreeNodes(platform::TimedPass &pass)
{
    if (!m_reconciliation)
        return true;
    Reconciliation &reconciliation = *m_reconciliation;
    // A step of matching costs less than a reading of the clock; what else the pass runs keeps
    // its own stride.
    const platform::ScopedClockStride stride(pass, matchingClockStride);
    while (!reconciliation.levels.empty() && pass.next())
        reconciliation.step();
    return reconciliation.levels.empty();
}

// The model takes its new roots, the nodes their new lists and the model its root nodes, and
// the selection stays in the tree: nobody sees a tree that is neither the one before nor the
// new one. An observer may end the update, or the model.
void PZInterface::finishUpdatingTreeNodes()
{
    if (!m_reconciliation)
        return;
    platform::TimedPass whole = platform::TimedPass::unbounded();
    continueUpdatingTreeNodes(whole);
    Reconciliation *reconciliation = m_reconciliation.get();
    reconciliation->made.clear();
    const QPointer<PZInterface> self(this);
    const quint64 number = m_reconciliationNumber;
    const auto ended
        = [&] { return !self || !m_reconciliation || m_reconciliationNumber != number; };
    setComponents(reconciliation->rootComponents);
    for (std::size_t change = 0; change < reconciliation->changes.size() && !ended(); ++change) {
        const auto [node, childNodes] = std::move(reconciliation->changes[change]);
        node->setChildNodes(childNodes);
    }
    if (ended())
        return;
    const std::unique_ptr<Reconciliation> finished = std::move(m_reconciliation);
    // Once the update has ended.
    const auto letGo
        = qScopeGuard([&finished] { releaseLeavingNodes(std::move(finished->leaving)); });
    const auto end = qScopeGuard([&self] {
        if (self)
            self->endUpdates();
    });
    const PZInterfaceTreeNodeList nodes = finished->roots.value_or(PZInterfaceTreeNodeList());
    if (hasTreeNodes() || !nodes.isEmpty())
        setTreeNodes(nodes);
    if (self)
        keepSelectionInTree();
}

void PZInterface::cancelUpdatingTreeNodes()
{
    if (dropReconciliation())
        endUpdates();
}

// The nodes made so far are let go of in passes: a large new tree would hold the main thread.
bool PZInterface::dropReconciliation()
{
    const std::unique_ptr<Reconciliation> reconciliation = std::move(m_reconciliation);
    if (!reconciliation)
        return false;
    std::vector<PZReleased> made(reconciliation->made.begin(), reconciliation->made.end());
    reconciliation->made.clear();
    // The nodes that were to leave may have left already, when an observer ended the update.
    std::move(
        reconciliation->leaving.begin(), reconciliation->leaving.end(), std::back_inserter(made));
    reconciliation->leaving.clear();
    reconciliation->levels.clear();
    reconciliation->changes.clear();
    reconciliation->roots.reset();
    if (!made.empty())
        PZReleaseInPasses(std::move(made));
    return true;
}

// A selected node that left the tree gives way to the node of its component elsewhere in the
// tree (it moved to another parent), or leaves the selection.
void PZInterface::keepSelectionInTree()
{
    setSelectedTreeNodes(PZSelectionInTree(m_selectedTreeNodes, treeNodes()));
}

void PZInterface::updateFilteredNodes()
{
    {
        const platform::GuardLocker updating(m_updatingFilteredNodes);
        const PZInterfaceTreeNodeList roots = treeNodes();
        for (const PZInterfaceTreeNodePtr &node : roots) {
            if (node->filterPredicate() != m_filterPredicate)
                node->setFilterPredicate(m_filterPredicate);
        }
    }
    refilter();
}

// While updates are under way, lists wait to be refiltered: only the full way is exact then.
// Every filter narrows none: the lists then hold every child.
bool PZInterface::canNarrowTo(const PZTreeNodePredicatePtr &predicate) const
{
    return predicate && m_filteredTreeNodes && !isUpdating()
        && (!m_filterPredicate || predicate->narrows(*m_filterPredicate));
}

// A narrower filter tests again only what passed before: a keystroke that lengthens the name
// searched skips every branch where nothing matched. The lists only lose entries, and each is
// told before the ones below it, so that an observer drops a branch at once rather than
// following it as it empties from the bottom.
void PZInterface::narrowFilteredNodes()
{
    const PZInterfaceTreeNodeList kept = filteredTreeNodes();
    const platform::GuardLocker updating(m_updatingFilteredNodes);
    PZInterfaceTreeNodeList narrowed;
    PZInterfaceTreeNode::narrowFilterPredicate(treeNodes(), kept, m_filterPredicate, narrowed);
    setFilteredTreeNodes(PZInterfaceTreeNode::passing(kept, *m_filterPredicate));
    PZInterfaceTreeNode::announceNarrowed(narrowed);
}

void PZInterface::refilter()
{
    if (m_updatingFilteredNodes.isLocked())
        return;
    if (!m_filterPredicate)
        setFilteredTreeNodes(m_treeNodes);
    else
        setFilteredTreeNodes(PZInterfaceTreeNode::passing(treeNodes(), *m_filterPredicate));
}

void PZInterface::refilterLater(PZInterfaceTreeNode *node)
{
    if (m_makingNodes.isLocked())
        return;
    if (!isUpdating()) {
        if (node)
            node->refilter();
        else
            refilter();
        return;
    }
    if (node)
        m_pendingRefilters.push_back(node->weak_from_this());
    else
        m_rootsNeedRefilter = true;
}

void PZInterface::endUpdates()
{
    if (--m_updateDepth == 0)
        runPendingRefilters();
}

// Under a filter, one observation hears of every component whose title or types change in
// place, rather than one per node.
void PZInterface::observeComponentChanges()
{
    removeAllObservationsForContext(this, &componentChangesContext);
    m_changedComponents.clear();
    if (!m_filterPredicate)
        return;
    addObservationWithCenter(
        this, nullptr, QString(PZInterfaceComponent::titleOrTypesDidChangeNotification), nullptr,
        [this](PZNotificationObservation *, const platform::Notification &note) {
            if (const auto *component = qobject_cast<const PZInterfaceComponent *>(note.sender))
                componentTitleOrTypesChanged(component);
        },
        &componentChangesContext);
}

void PZInterface::componentTitleOrTypesChanged(const PZInterfaceComponent *component)
{
    // Components of another connection's model are in none of these lists.
    if (!m_filterPredicate || (component->interface() && component->interface() != this))
        return;
    m_changedComponents.insert(component);
    if (!isUpdating())
        runPendingRefilters();
}

// Every list holding a node of a changed component is refiltered, once, with the others due.
void PZInterface::refilterHoldersOfChangedComponents()
{
    if (m_changedComponents.isEmpty())
        return;
    collectHolders(treeNodes(), nullptr, m_rootsNeedRefilter);
    m_changedComponents.clear();
}

void PZInterface::collectHolders(
    const PZInterfaceTreeNodeList &nodes, PZInterfaceTreeNode *parent, bool &listPending)
{
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        if (!listPending && m_changedComponents.contains(node->component().get())) {
            listPending = true;
            if (parent)
                m_pendingRefilters.push_back(parent->weak_from_this());
        }
        if (node->hasChildNodes()) {
            bool childListPending = false;
            collectHolders(node->childNodes(), node.get(), childListPending);
        }
    }
}

// Deepest lists first, so that a list is computed after the lists below it.
void PZInterface::runPendingRefilters()
{
    refilterHoldersOfChangedComponents();
    const auto depth = [](const PZInterfaceTreeNode *node) {
        int levels = 0;
        for (; node; node = node->parentNode())
            ++levels;
        return levels;
    };
    std::vector<std::pair<int, PZInterfaceTreeNodePtr>> pending;
    for (const auto &weak : std::exchange(m_pendingRefilters, {})) {
        if (auto node = weak.lock())
            pending.emplace_back(depth(node.get()), std::move(node));
    }
    std::stable_sort(pending.begin(), pending.end(),
        [](const auto &a, const auto &b) { return a.first > b.first; });
    QSet<const PZInterfaceTreeNode *> done;
    for (const auto &[levels, node] : pending) {
        if (!done.contains(node.get())) {
            done.insert(node.get());
            node->refilter();
        }
    }
    if (std::exchange(m_rootsNeedRefilter, false))
        refilter();
}

void PZInterface::nodeFilterObservingBegan()
{
    if (std::exchange(m_nodeFiltersObserved, true))
        return;
    for (const PZInterfaceTreeNodePtr &root : treeNodes())
        root->holdFiltersBelow();
}

PZInterfaceTreeNode *PZInterface::treeNodeWithInstance(quint64 instance) const
{
    const PZInterfaceTreeNodeList roots = treeNodes();
    for (const PZInterfaceTreeNodePtr &node : roots) {
        if (PZInterfaceTreeNode *found = node->treeNodeWithInstance(instance))
            return found;
    }
    return nullptr;
}

PZInterfaceTreeNode *PZInterface::treeNodeWithComponent(const PZInterfaceComponent *component) const
{
    const PZInterfaceTreeNodeList roots = treeNodes();
    for (const PZInterfaceTreeNodePtr &node : roots) {
        if (PZInterfaceTreeNode *found = node->treeNodeWithComponent(component))
            return found;
    }
    return nullptr;
}

QVariantList PZInterface::componentObjects() const
{
    return PZInterfaceComponent::objectList(m_components);
}

QVariant PZInterface::treeNodesValue() const
{
    return PZInterfaceTreeNode::optionalObjectList(m_treeNodes);
}

// Made once for all the observers of a change: a selection may hold a hundred thousand nodes.
QVariant PZInterface::selectedTreeNodesValue() const
{
    if (!m_selectedTreeNodesValue)
        m_selectedTreeNodesValue = PZInterfaceTreeNode::objectList(m_selectedTreeNodes);
    return *m_selectedTreeNodesValue;
}

void PZInterface::setSelectedTreeNodesValue(const QVariant &value)
{
    PZInterfaceTreeNodeList nodes;
    for (const QVariant &entry : value.toList()) {
        auto *node = qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(entry));
        if (PZInterfaceTreeNodePtr shared = node ? node->weak_from_this().lock() : nullptr)
            nodes.append(shared);
    }
    setSelectedTreeNodes(nodes);
}

QVariant PZInterface::filterPredicateValue() const
{
    return m_filterPredicate ? QVariant::fromValue(m_filterPredicate) : QVariant();
}

void PZInterface::setFilterPredicateValue(const QVariant &value)
{
    setFilterPredicate(value.value<PZTreeNodePredicatePtr>());
}

QVariant PZInterface::filteredTreeNodesValue() const
{
    return PZInterfaceTreeNode::optionalObjectList(m_filteredTreeNodes);
}

QStringList PZInterface::keyPathsForValuesAffectingKey(const QString &key) const
{
    if (key == Key::hasTreeNodes)
        return { Key::treeNodes };
    return platform::Object::keyPathsForValuesAffectingKey(key);
}

// The setters announce the keys declared here; the others are announced by key-value coding.
bool PZInterface::automaticallyNotifiesObserversForKey(const QString &key) const
{
    return metaObject()->indexOfProperty(key.toLatin1().constData())
        < staticMetaObject.propertyOffset();
}
