#pragma once

#include "connection/componentrecord.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "platform/passes.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class PZInterfaceServer;
struct PZComponentChange;
struct PZTreeChanges;

namespace platform {
class LogBudget;
}

// Reads the component trees of one target ("get-components" results) into its interface
// server's components and model. A tree is read in passes of a few milliseconds each, the
// event loop going on between them while the channel holds back the messages after it; then the
// model's nodes are reconciled with the components in passes too, and the last pass applies the
// whole tree at once, so that nobody sees a tree read half-way. When the channel's preparation
// compared the tree with the one applied last, only what changed is read again. Owned by the
// interface server, whose channel, model and table of components it works on.
class PZInterfaceTreeReader
{
public:
    using ComponentTable = QHash<quint64, PZInterfaceComponentPtr>;
    // The most components one tree from a target may have (a window of 50,000 mixed widgets has
    // about 117,000); the outline shows no more nodes, and a larger tree is not read.
    static constexpr qsizetype maxTreeComponents = 250'000;
    // About the bytes a component made by a read takes with its node and what holds them.
    static constexpr std::size_t componentBytes
        = sizeof(PZInterfaceComponent) + sizeof(PZInterfaceTreeNode) + 128;

    // The table (the components of the last applied tree, by index) and the log budget are
    // the server's and outlive the reader; treeApplied is called once a tree is applied and
    // its read has ended.
    PZInterfaceTreeReader(PZInterfaceServer &server, std::optional<ComponentTable> &table,
        platform::LogBudget &logBudget, std::function<void()> treeApplied);
    ~PZInterfaceTreeReader();

    // Begins to read the tree of a "get-components" result; false when the result has another
    // shape, or more components than a tree may have (logged), and nothing is read.
    bool read(const QVariantMap &message, const std::shared_ptr<const PZTreeChanges> &changes);
    // A tree is being read: the messages after it wait on the channel until it is applied.
    bool isReading() const { return m_read != nullptr; }
    // Whether the tree applied last differs from the tree received before it (true when that is
    // not known).
    bool appliedTreeChanged() const { return m_appliedTreeChanged; }
    // Bounds the components read, or the nodes reconciled, in one pass as well (0: time alone
    // ends a pass).
    qsizetype maxComponentsPerPass() const { return m_maxComponentsPerPass; }
    void setMaxComponentsPerPass(qsizetype count);
    // A component's dictionary values changed by something else than a tree (an edit, a
    // properties result): the next tree is read whole.
    void noteDiverged() { m_diverged = true; }
    // Ends the read under way, if any, and forgets the tree applied last: the connection has
    // ended.
    void reset();

private:
    struct Read;

    bool readPass(platform::TimedPass &pass);
    bool readComponents(Read &read, platform::TimedPass &pass);
    void readComponent(Read &read, const PZComponentRecord &record);
    PZInterfaceComponentPtr componentFromRecord(
        const PZComponentRecord &record, QList<PZInterfaceComponentPtr> &children);
    void takeRecord(PZInterfaceComponent &component, const PZComponentRecord &record,
        const QString *foldedTitle, const QList<PZInterfaceComponentPtr> &children);
    PZInterfaceComponentPtr createComponentForIndex(quint64 index);
    PZInterfaceComponentPtr newComponent(quint64 index);
    bool reconcileTree(Read &read, platform::TimedPass &pass);
    void releaseFoundInPasses(Read &read);
    PZInterfaceComponentPtr componentInTree(const Read &read, quint64 index) const;
    void applyParents(const QList<std::pair<PZInterfaceComponentPtr, QVariant>> &parents,
        const std::function<PZInterfaceComponentPtr(quint64)> &inTree);
    void applyTree(Read &read);
    void endRead();
    static QVariant decodedTree(const Read &read);

    PZInterfaceServer &m_server;
    std::optional<ComponentTable> &m_table;
    platform::LogBudget &m_logBudget;
    std::function<void()> m_treeApplied;
    std::shared_ptr<Read> m_read;
    // While a tree is read: the components read or named so far; the table takes them in once
    // the tree is applied.
    std::optional<ComponentTable> m_currentTable;
    // While a tree is read: whether a component was created or given another child list, and
    // the property dictionaries it replaced, which are let go of on the decode queue.
    bool m_treeShapeChanged = false;
    QVariantList m_replacedProperties;
    // While a tree is read: the text lists made from its lists (the tree holds them, so no other
    // list is found at their places meanwhile).
    PZComponentRecord::TextLists m_textLists;
    qsizetype m_maxComponentsPerPass = 0;
    platform::Passes m_passes;
    // The tree applied last as its channel's preparation numbered it (0: unknown), and whether
    // a component's dictionary values changed since by anything else than a tree.
    quint64 m_appliedTreeGeneration = 0;
    bool m_diverged = false;
    bool m_appliedTreeChanged = true;
};
