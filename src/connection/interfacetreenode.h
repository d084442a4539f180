#pragma once

#include "connection/interfacecomponent.h"
#include "connection/treenodepredicate.h"
#include "objectmodel/object.h"
#include "platform/guard.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class PZInterface;
class PZInterfaceTreeNode;

using PZInterfaceTreeNodePtr = std::shared_ptr<PZInterfaceTreeNode>;
using PZInterfaceTreeNodeList = QList<PZInterfaceTreeNodePtr>;

// One place of the component outline: a component, its child nodes, its parent and the children
// that pass the filter in force. The interface model creates and reconciles nodes; a node stays
// bound to its component for its whole life. A parent holds its children, a child refers to its
// parent weakly, so dropping a tree releases all of its nodes and their observations.
//
// A node refilters its children when its child list or its filter is replaced, and asks the
// list it belongs to (its parent's or the model's roots) to refilter when its own filtered list
// becomes empty or stops being empty. The model refilters the lists holding a component whose
// title or types change in place.
//
// Below a node that takes a narrower filter untested, the nodes of the model follow their
// parent's filter instead of holding it each: the next keystroke then hands its filter to the
// top of each untested branch alone, not to every node in it. A node holds its filter again as
// soon as it is set, its children or its parent change, or its parent goes; and once anything
// observes the filter of a node of the model (by key or by its signal), every node of the model
// holds and announces its own. Until then changes of a node's filter go unannounced: nothing
// could hear them.
class PZInterfaceTreeNode : public platform::Object,
                            public std::enable_shared_from_this<PZInterfaceTreeNode>
{
    Q_OBJECT
    // The keys it always has; key-value coding reads them from here. The setters announce
    // their changes to key-value observers. A list that is not there reads as nil.
    Q_PROPERTY(PZInterfaceComponent *component READ componentObject NOTIFY componentChanged)
    Q_PROPERTY(QVariant childNodes READ childNodesValue NOTIFY childNodesChanged)
    Q_PROPERTY(PZInterfaceTreeNode *parentNode READ parentNode NOTIFY parentNodeChanged)
    Q_PROPERTY(QVariant filterPredicate READ filterPredicateValue WRITE setFilterPredicateValue
            NOTIFY filterPredicateChanged)
    Q_PROPERTY(QVariant filteredNodes READ filteredNodesValue NOTIFY filteredNodesChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView component { "component" };
        static constexpr QLatin1StringView childNodes { "childNodes" };
        static constexpr QLatin1StringView parentNode { "parentNode" };
        static constexpr QLatin1StringView filterPredicate { "filterPredicate" };
        static constexpr QLatin1StringView filteredNodes { "filteredNodes" };
        // Through the component: what the outline shows.
        static constexpr QLatin1StringView componentTitle { "component.componentTitle" };
        static constexpr QLatin1StringView componentIcon { "component.componentIcon" };
    };

    PZInterfaceTreeNode();
    ~PZInterfaceTreeNode() override;

    const PZInterfaceComponentPtr &component() const { return m_component; }
    void setComponent(const PZInterfaceComponentPtr &component);

    // One node per child component, in the same order; no list (nil) until the component first
    // has children and below a component that is its own ancestor.
    bool hasChildNodes() const { return m_childNodes.has_value(); }
    qsizetype childNodeCount() const { return m_childNodes ? m_childNodes->size() : 0; }
    PZInterfaceTreeNodeList childNodes() const
    {
        return m_childNodes.value_or(PZInterfaceTreeNodeList());
    }
    void setChildNodes(const std::optional<PZInterfaceTreeNodeList> &childNodes);

    PZInterfaceTreeNode *parentNode() const { return m_parentNode; }
    void setParentNode(PZInterfaceTreeNode *parentNode);
    // The model that coalesces refiltering while it applies a refresh; may be null.
    PZInterface *interface() const;
    void setInterface(PZInterface *interface);

    const PZTreeNodePredicatePtr &filterPredicate() const
    {
        return m_followsParentFilter ? parentFilterPredicate() : m_filterPredicate;
    }
    void setFilterPredicate(const PZTreeNodePredicatePtr &predicate);
    // Hands a filter that narrows the one in force (PZTreeNodePredicate::narrows) to the nodes
    // of a list whose filtered entries, current under that filter, are `kept`: only the kept
    // nodes test their children again. A node left out neither passed nor kept a child, nor
    // did any node below it, so under the narrower filter they all stay out: they take the
    // filter untested and their empty lists stay as they are.
    //
    // The kept nodes work out their new filtered lists, deepest first, and add themselves to
    // `narrowed` without changing them yet; passing() already answers with those lists.
    // announceNarrowed() then changes them, a list before the lists below it: a list that
    // loses a row is told before anyone hears of the rows below it, which go with it.
    static void narrowFilterPredicate(const PZInterfaceTreeNodeList &nodes,
        const PZInterfaceTreeNodeList &kept, const PZTreeNodePredicatePtr &predicate,
        PZInterfaceTreeNodeList &narrowed);
    // While it runs, no list that a change of keeping nodes would have refiltered is refiltered
    // (the lists are already worked out); the caller keeps its own list from refiltering.
    static void announceNarrowed(const PZInterfaceTreeNodeList &narrowed);

    // The child nodes that pass the filter or have a descendant that does, in tree order; the
    // child list itself without a filter, and for a node without children (none, not empty).
    bool hasFilteredNodes() const { return m_filteredNodes.has_value(); }
    // Whether anything below passes the filter, without copying the list.
    bool keepsFilteredNodes() const { return m_filteredNodes && !m_filteredNodes->isEmpty(); }
    PZInterfaceTreeNodeList filteredNodes() const
    {
        return m_filteredNodes.value_or(PZInterfaceTreeNodeList());
    }

    // Pushes the filter down to the children and recomputes the filtered list.
    void updateFilteredNodes();
    // Recomputes the filtered list from the children's present state, without pushing.
    void refilter();

    // Depth-first, pre-order, over all children, filtered or not.
    PZInterfaceTreeNode *treeNodeWithInstance(quint64 instance) const;
    PZInterfaceTreeNode *treeNodeWithComponent(const PZInterfaceComponent *component) const;

    // "<PZInterfaceTreeNode: 0x…>{component=…}"
    QString description() const;

    // The node and every node below it hold their filter themselves from now on.
    void holdFiltersBelow();

    // The filtered list straight from the node: the tree controller reads it for every list a
    // new filter changes.
    bool readKey(const QString &key, QVariant &value) const override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    void observingBeganForKey(const QString &key) override;

    // The nodes as key-value coding answers lists of objects.
    static QVariantList objectList(const PZInterfaceTreeNodeList &nodes);
    // A list that may be missing, as key-value coding answers it: nil when missing.
    static QVariant optionalObjectList(const std::optional<PZInterfaceTreeNodeList> &nodes);
    // The entries that pass the predicate or keep a filtered child (by the list a narrowing
    // worked out for them, while it is not yet announced).
    static PZInterfaceTreeNodeList passing(
        const PZInterfaceTreeNodeList &nodes, const PZTreeNodePredicate &predicate);

signals:
    void componentChanged();
    void childNodesChanged();
    void parentNodeChanged();
    void filterPredicateChanged();
    void filteredNodesChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    PZInterfaceComponent *componentObject() const { return m_component.get(); }
    QVariant childNodesValue() const { return optionalObjectList(m_childNodes); }
    QVariant filterPredicateValue() const;
    // Key-value coding writes the filter as any value; what is no filter clears it.
    void setFilterPredicateValue(const QVariant &value);
    QVariant filteredNodesValue() const { return optionalObjectList(m_filteredNodes); }
    void setFilteredNodes(const std::optional<PZInterfaceTreeNodeList> &filteredNodes);
    // Narrowing adds the node to `narrowed` (see narrowFilterPredicate); without it the node
    // refilters at once.
    void changeFilterPredicate(
        const PZTreeNodePredicatePtr &predicate, PZInterfaceTreeNodeList *narrowed = nullptr);
    void takeFilterUntested(const PZTreeNodePredicatePtr &predicate);
    const PZTreeNodePredicatePtr &parentFilterPredicate() const;
    bool announcesFilter() const;
    // Whether the child may follow this node's filter rather than hold it.
    bool mayLeadFilterOf(const PZInterfaceTreeNode *child) const;
    // The node, and its ancestors that follow theirs, hold the filter they follow.
    void holdFilter();
    // The children hold the filter they follow: this node's filter is about to change.
    void holdChildFilters();
    void filterObservingBegan();
    void containerNeedsRefilter();

    PZInterfaceComponentPtr m_component;
    std::optional<PZInterfaceTreeNodeList> m_childNodes;
    QPointer<PZInterfaceTreeNode> m_parentNode;
    QPointer<PZInterface> m_interface;
    // Null while the node follows its parent's filter.
    PZTreeNodePredicatePtr m_filterPredicate;
    bool m_followsParentFilter = false;
    std::optional<PZInterfaceTreeNodeList> m_filteredNodes;
    // The filtered list a narrowing worked out, until it is announced.
    std::optional<PZInterfaceTreeNodeList> m_narrowedNodes;
    platform::Guard m_updatingFilteredNodes;
};
