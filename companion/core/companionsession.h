#pragma once

#include "companion/core/componentregistry.h"
#include "companion/core/componenttree.h"
#include "companion/core/highlightoverlay.h"
#include "companion/core/propertymapping.h"
#include "companion/core/reply.h"
#include "companion/core/selectionmode.h"
#include "companion/core/typescatalog.h"
#include "platform/timer.h"

#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

// The companion's side of one connection to Ocellan: it answers every command with the
// host application's components, properties, snapshots and resource names, applies edits,
// shows the selection and reports picks in selection mode. It knows nothing of sockets;
// whatever carries the messages hands them to receive() and takes the answers from the
// sender. Owned by the connection's owner; leaves selection mode when it goes.
namespace companion {

class CompanionSession : public QObject
{
    Q_OBJECT

public:
    using Sender = std::function<void(const Reply &message)>;

    explicit CompanionSession(Sender sender, QObject *parent = nullptr);
    ~CompanionSession() override;

    // Whether the sender still has many answers to finish. Tree requests that come while a tree
    // is read wait, as a count, until it has not: each read becomes an answer the sender holds,
    // so reads made faster than the answers go out would pile up without bound. Never busy
    // unless set; whoever sets it calls senderReady() once the sender has room again.
    void setSenderBusy(std::function<bool()> busy) { m_senderBusy = std::move(busy); }
    void senderReady();

    // Sends "get-info", which Ocellan expects unasked as soon as the connection is up.
    void start();
    // Handles one decoded message. A malformed one is dropped with a diagnostic.
    void receive(const QVariant &message);

    // The longest key (or command) a refusal repeats back.
    static constexpr qsizetype maxKeyCharacters = 100;

    // The "get-info" result for this application.
    static QVariantMap info();

    const TypesCatalog &types() const { return m_types; }
    ComponentRegistry &registry() { return m_registry; }
    bool isSelectionModeEnabled() const { return m_selectionMode.isEnabled(); }
    const HighlightOverlay &selectionHighlight() const { return m_selectionHighlight; }
    const HighlightOverlay &hoverHighlight() const { return m_selectionMode.overlay(); }

    // The longest the GUI thread reads the tree at a stretch before it lets the host's event
    // loop run; a tree that takes longer is read over several turns of the loop.
    static constexpr std::chrono::milliseconds defaultTreeSlice { 8 };
    void setTreeSlice(std::chrono::nanoseconds slice) { m_treeSlice = slice; }
    bool isReadingTree() const { return m_treeRead != nullptr; }
    // A tree is being read, or its read is about to start.
    bool isTreeReadUnderWay() const { return m_treeRead || m_treeReadTimer.isValid(); }
    // Tree requests waiting for a read of their own.
    int treeReadsWaiting() const { return m_treeReadsWaiting; }

private:
    void dispatch(const QVariantMap &message);
    void setTypes(const QVariantMap &message);
    void getImageResources(const QVariantMap &message);
    void getSoundResources(const QVariantMap &message);
    void getComponents(const QVariantMap &message);
    void getProperties(const QVariantMap &message);
    void getImage(const QVariantMap &message);
    void setProperty(const QVariantMap &message);
    void selectComponents(const QVariantMap &message);
    void setSelectionMode(const QVariantMap &message);

    // The component a message names under "component", or an invalid reference after a
    // diagnostic.
    ComponentRef componentArgument(
        const QVariantMap &message, const QString &command, quint64 *index);
    void reply(const QString &result, QVariantMap message);
    void picked(const ComponentRef &ref);

    // What every component of one type chain shares, worked out once per chain and table.
    struct ChainFacts
    {
        QVariant types;
        QVariant categories;
        QList<properties::KeyReader> readers;
        QStringList childPaths;
    };
    const ChainFacts &chainFacts(const QStringList &chain);
    // One component as plain values, its children given their indexes.
    ComponentRecord readComponent(const ComponentRef &ref, quint64 index);
    void startTreeRead();
    void continueTreeRead();
    // Starts the next waiting tree read later, once none is being read and the sender has room.
    void scheduleWaitingTreeRead();

    // A "get-components" being read: the tree so far and the components still to read.
    struct TreeRead
    {
        std::shared_ptr<ComponentTree> tree;
        // With the indexes the registry gave them.
        QList<std::pair<ComponentRef, quint64>> pending;
    };

    Sender m_sender;
    std::function<bool()> m_senderBusy;
    TypesCatalog m_types;
    ComponentRegistry m_registry;
    SelectionMode m_selectionMode;
    HighlightOverlay m_selectionHighlight;
    // Keyed by the chain's address: chains are constants that live as long as the process.
    std::unordered_map<const QStringList *, ChainFacts> m_chainFacts;
    std::unique_ptr<TreeRead> m_treeRead;
    // The last tree sent, and where the connection keeps its archived bytes: a tree read the
    // same goes as those bytes again.
    std::shared_ptr<const ComponentTree> m_lastTree;
    std::shared_ptr<ArchivedReply> m_lastTreeArchive;
    int m_treeReadsWaiting = 0;
    platform::Timer m_treeReadTimer;
    std::chrono::nanoseconds m_treeSlice = defaultTreeSlice;
};

} // namespace companion
