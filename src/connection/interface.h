#pragma once

#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "connection/treenodepredicate.h"
#include "objectmodel/object.h"
#include "platform/bulkstorage.h"
#include "platform/guard.h"
#include "platform/timedpass.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The model of one connected application's interface: who it is, its root components, the tree
// of nodes over them that the outline shows, the selected nodes, the filter and the roots that
// pass it, and its image and sound resource names. Owned by the interface server of the
// connection, which fills it from the target's results; the shell reads it and sets the
// selection and the filter.
//
// Nodes are reconciled by component identity: after a refresh each node still stands for the
// same component, wherever it moved among its siblings, so selections and bindings made on
// nodes stay on their components. A node whose component is gone is dropped, and leaves the
// selection.
class PZInterface : public platform::Object
{
    Q_OBJECT
    // The keys it always has; key-value coding reads them from here. The setters announce
    // their changes to key-value observers. A list that is not there reads as nil.
    Q_PROPERTY(QString bundleName READ bundleName NOTIFY bundleNameChanged)
    Q_PROPERTY(QString bundleIdentifier READ bundleIdentifier NOTIFY bundleIdentifierChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool local READ isLocal NOTIFY localChanged)
    Q_PROPERTY(QVariantList components READ componentObjects NOTIFY componentsChanged)
    Q_PROPERTY(QStringList imageResources READ imageResources NOTIFY imageResourcesChanged)
    Q_PROPERTY(QStringList soundResources READ soundResources NOTIFY soundResourcesChanged)
    Q_PROPERTY(QVariant treeNodes READ treeNodesValue NOTIFY treeNodesChanged)
    // Whether there is a list of roots: for observers that only need to know that, which
    // would otherwise compare the lists of a large tree at each change.
    Q_PROPERTY(bool hasTreeNodes READ hasTreeNodes NOTIFY treeNodesChanged)
    Q_PROPERTY(QVariant selectedTreeNodes READ selectedTreeNodesValue WRITE
            setSelectedTreeNodesValue NOTIFY selectedTreeNodesChanged)
    Q_PROPERTY(QVariant filterPredicate READ filterPredicateValue WRITE setFilterPredicateValue
            NOTIFY filterPredicateChanged)
    Q_PROPERTY(
        QVariant filteredTreeNodes READ filteredTreeNodesValue NOTIFY filteredTreeNodesChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView treeNodes { "treeNodes" };
        static constexpr QLatin1StringView hasTreeNodes { "hasTreeNodes" };
        static constexpr QLatin1StringView selectedTreeNodes { "selectedTreeNodes" };
        // The filter the interface hands to its nodes.
        static constexpr QLatin1StringView filterPredicate
            = PZInterfaceTreeNode::Key::filterPredicate;
        static constexpr QLatin1StringView filteredTreeNodes { "filteredTreeNodes" };
        static constexpr QLatin1StringView bundleName { "bundleName" };
        static constexpr QLatin1StringView bundleIdentifier { "bundleIdentifier" };
        static constexpr QLatin1StringView version { "version" };
        static constexpr QLatin1StringView local { "local" };
        static constexpr QLatin1StringView components { "components" };
        static constexpr QLatin1StringView imageResources { "imageResources" };
        static constexpr QLatin1StringView soundResources { "soundResources" };
    };

    PZInterface();
    ~PZInterface() override;

    QString bundleName() const { return m_bundleName; }
    void setBundleName(const QString &name);
    QString bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString &identifier);
    QString version() const { return m_version; }
    void setVersion(const QString &version);
    bool isLocal() const { return m_local; }
    void setLocal(bool local);

    // The root components, in the order of the target's list of roots.
    QList<PZInterfaceComponentPtr> components() const { return m_components; }
    void setComponents(const QList<PZInterfaceComponentPtr> &components);
    QStringList imageResources() const { return m_imageResources; }
    void setImageResources(const QStringList &names);
    QStringList soundResources() const { return m_soundResources; }
    void setSoundResources(const QStringList &names);

    // One root node per root component; no list (nil) until the first refresh with a root.
    bool hasTreeNodes() const { return m_treeNodes.has_value(); }
    PZInterfaceTreeNodeList treeNodes() const
    {
        return m_treeNodes.value_or(PZInterfaceTreeNodeList());
    }
    PZInterfaceTreeNodeList selectedTreeNodes() const { return m_selectedTreeNodes; }
    void setSelectedTreeNodes(const PZInterfaceTreeNodeList &nodes);
    // Evaluated on tree nodes; null for no filter. Handing the one in force again does nothing.
    const PZTreeNodePredicatePtr &filterPredicate() const { return m_filterPredicate; }
    void setFilterPredicate(const PZTreeNodePredicatePtr &predicate);
    bool hasFilteredTreeNodes() const { return m_filteredTreeNodes.has_value(); }
    PZInterfaceTreeNodeList filteredTreeNodes() const
    {
        return m_filteredTreeNodes.value_or(PZInterfaceTreeNodeList());
    }

    // Reconciles the nodes with the root components and their children. A level whose nodes
    // are the same keeps its list object, and nobody hears of it.
    void updateTreeNodes();
    // The same in steps, for a large tree, the event loop going on between them. Beginning
    // takes the root components to reconcile with (by default the model's own); each call to
    // continue goes on for as long as the pass lets it (a step an item), and tells
    // whether every node is matched; finishing makes the steps left, then the model takes the
    // new roots and the nodes their new child lists, all at once, in the order and with the
    // announcements of updateTreeNodes(), and the root nodes last. Until then the model shows
    // the tree before, whole: its roots, every node and list (nodes for new components are
    // made on the way, apart). The model stays in one update from the beginning to the end;
    // the components' child lists must not change meanwhile. Cancelling, or beginning again,
    // drops the steps made and the nodes made. Nodes made for new components may be given a
    // storage to lie in (held until the update ends).
    void beginUpdatingTreeNodes();
    void beginUpdatingTreeNodes(const QList<PZInterfaceComponentPtr> &components,
        std::shared_ptr<platform::BulkStorage> nodeStorage = nullptr);
    bool continueUpdatingTreeNodes(platform::TimedPass &pass);
    void finishUpdatingTreeNodes();
    void cancelUpdatingTreeNodes();
    bool isUpdatingTreeNodes() const { return m_reconciliation != nullptr; }
    // Pushes the filter down to the roots and recomputes the filtered roots.
    void updateFilteredNodes();
    // Recomputes the filtered roots from the roots' present state, without pushing.
    void refilter();

    // The first node of the whole tree, depth first, pre-order; null when there is none.
    PZInterfaceTreeNode *treeNodeWithInstance(quint64 instance) const;
    PZInterfaceTreeNode *treeNodeWithComponent(const PZInterfaceComponent *component) const;

    // While updates are under way (they nest), nodes that ask for their list to be refiltered
    // are remembered, and each list is refiltered once, deepest first, when the last one ends.
    void beginUpdates() { ++m_updateDepth; }
    void endUpdates();
    bool isUpdating() const { return m_updateDepth > 0; }
    // The node's filtered list (null: the roots) is to be recomputed, now or at the end of the
    // updates.
    void refilterLater(PZInterfaceTreeNode *node);
    // The component's title or types changed in place: under a filter, the lists that hold its
    // nodes are recomputed, now or at the end of the updates.
    void componentTitleOrTypesChanged(const PZInterfaceComponent *component);

    // Whether anything observes the filter of one of the model's nodes, by key or by its
    // signal: until then a node below a branch left untested follows its parent's filter
    // unannounced; from then on every node holds and announces its own.
    bool nodeFiltersObserved() const { return m_nodeFiltersObserved; }
    void nodeFilterObservingBegan();

    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;

signals:
    void bundleNameChanged();
    void bundleIdentifierChanged();
    void versionChanged();
    void localChanged();
    void componentsChanged();
    void imageResourcesChanged();
    void soundResourcesChanged();
    void treeNodesChanged();
    void selectedTreeNodesChanged();
    void filterPredicateChanged();
    void filteredTreeNodesChanged();

private:
    QVariantList componentObjects() const;
    QVariant treeNodesValue() const;
    QVariant selectedTreeNodesValue() const;
    // The shell writes the selection by key; nodes that are not shared (never part of a tree)
    // cannot be selected.
    void setSelectedTreeNodesValue(const QVariant &value);
    QVariant filterPredicateValue() const;
    // Key-value coding writes the filter as any value; what is no filter clears it.
    void setFilterPredicateValue(const QVariant &value);
    QVariant filteredTreeNodesValue() const;
    struct Reconciliation;

    void setTreeNodes(const std::optional<PZInterfaceTreeNodeList> &nodes);
    bool dropReconciliation();
    void setFilteredTreeNodes(const std::optional<PZInterfaceTreeNodeList> &nodes);
    // Whether the lists are current under the filter in force and the new filter narrows it.
    bool canNarrowTo(const PZTreeNodePredicatePtr &predicate) const;
    void narrowFilteredNodes();
    void keepSelectionInTree();
    void runPendingRefilters();
    void observeComponentChanges();
    void refilterHoldersOfChangedComponents();
    void collectHolders(
        const PZInterfaceTreeNodeList &nodes, PZInterfaceTreeNode *parent, bool &listPending);

    QString m_bundleName;
    QString m_bundleIdentifier;
    QString m_version;
    bool m_local = false;
    QList<PZInterfaceComponentPtr> m_components;
    QStringList m_imageResources;
    QStringList m_soundResources;
    std::optional<PZInterfaceTreeNodeList> m_treeNodes;
    PZInterfaceTreeNodeList m_selectedTreeNodes;
    mutable std::optional<QVariant> m_selectedTreeNodesValue;
    PZTreeNodePredicatePtr m_filterPredicate;
    std::optional<PZInterfaceTreeNodeList> m_filteredTreeNodes;
    int m_updateDepth = 0;
    bool m_rootsNeedRefilter = false;
    std::vector<std::weak_ptr<PZInterfaceTreeNode>> m_pendingRefilters;
    // Compared by address only: a component may be gone by the time its lists are refiltered.
    QSet<const PZInterfaceComponent *> m_changedComponents;
    platform::Guard m_updatingFilteredNodes;
    bool m_nodeFiltersObserved = false;
    std::unique_ptr<Reconciliation> m_reconciliation;
    // Tells one reconciliation from the next, which an observer may begin while one finishes.
    quint64 m_reconciliationNumber = 0;
    platform::Guard m_makingNodes;
};
