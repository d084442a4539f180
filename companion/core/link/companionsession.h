#pragma once

#include "companion/core/admission/peerwork.h"
#include "companion/core/display/highlightoverlay.h"
#include "companion/core/display/selectionmode.h"
#include "companion/core/keys/propertymapping.h"
#include "companion/core/keys/sidegeometry.h"
#include "companion/core/link/reply.h"
#include "companion/core/mapping/componentregistry.h"
#include "companion/core/mapping/popuprows.h"
#include "companion/core/mapping/qtmapping.h"
#include "companion/core/mapping/typescatalog.h"
#include "companion/core/tree/changewatcher.h"
#include "companion/core/tree/componenttree.h"
#include "platform/passes.h"
#include "platform/timer.h"
#include "wire/refusal.h"

#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// The companion's side of one connection to Ocellan: it answers every command with the
// host application's components, properties, snapshots and resource names, applies edits,
// shows the selection and reports picks in selection mode. It knows nothing of sockets;
// whatever carries the messages hands them to receive() and takes the answers from the
// sender. Its work on the GUI thread draws on the peers' work it is given (peerwork.h), which the
// client shares among all its sessions: when that has no room, a write is refused and any other
// message is held, with those after it, until there is room again; none is dropped. Owned by the
// connection's owner; leaves selection mode when it goes.
namespace companion {

class CompanionSession : public QObject
{
    Q_OBJECT

public:
    using Sender = std::function<void(const Reply &message)>;

    // Without the peers' work of others, the session has one of its own; without a share of it
    // (its link's, which outlives the session), it opens one.
    explicit CompanionSession(Sender sender, QObject *parent = nullptr,
        std::shared_ptr<PeerWork> work = {}, std::shared_ptr<PeerWork::Share> share = {});
    ~CompanionSession() override;

    // Whether the sender still has many answers to finish. Tree requests that come while a tree
    // is read wait, as a count, until it has not: each read becomes an answer the sender holds,
    // so reads made faster than the answers go out would pile up without bound. Never busy
    // unless set; whoever sets it calls senderReady() once the sender has room again.
    void setSenderBusy(std::function<bool()> busy) { m_senderBusy = std::move(busy); }
    void senderReady();

    // Sends "get-info", which Ocellan expects unasked as soon as the connection is up.
    void start();
    // Handles one decoded message, or holds it until the peers' work has room. A malformed one is
    // dropped with a diagnostic.
    void receive(const QVariant &message);
    // Ends the session once its connection has: it is deleted as soon as no message it handles
    // is under way. The host's code that a message runs may run an event loop in which the
    // connection ends; deleting the session then would pull it from under that message.
    void end();
    // Whether messages are held: whoever hands them on waits for resumed() before the next.
    bool isHolding() const { return !m_held.empty(); }
    // The link's part of the peers' time.
    PeerWork::Share &share() { return *m_share; }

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
    // loop run; a tree that takes longer is read over several turns of the loop. What else the
    // turn that reads handles (a request, a part of an answer) keeps it within 8 ms.
    static constexpr std::chrono::milliseconds defaultTreeSlice { 6 };
    void setTreeSlice(std::chrono::nanoseconds slice) { m_treeSlices.setShare(slice); }
    bool isReadingTree() const { return m_treeRead != nullptr; }
    // A tree is being read, or its read is about to start.
    bool isTreeReadUnderWay() const { return m_treeRead || m_treeReadTimer.isValid(); }
    // Tree requests waiting for a read of their own.
    int treeReadsWaiting() const { return m_treeReadsWaiting; }

    // A tree read reads again only the components Qt said changed, or whose glance did, and
    // takes the others from the tree before. Besides, it reads again, in order, at least this
    // many of the others and more while it has spent less than this time on them, so that what
    // changed unannounced shows in the end.
    static constexpr qsizetype defaultTreeRecheckCount = 64;
    static constexpr std::chrono::milliseconds defaultTreeRecheckTime { 2 };
    void setTreeRecheck(qsizetype count, std::chrono::nanoseconds time)
    {
        m_treeRecheckCount = count;
        m_treeRecheckTime = time;
    }
    // The components read from their objects, and the slices tree reads ran, since the session
    // began.
    quint64 componentsRead() const { return m_componentsRead; }
    quint64 treeSlicesRun() const { return m_treeSlicesRun; }

Q_SIGNALS:
    // The messages held are handled: the next may come.
    void resumed();

private:
    // Handles the message when the link's share has room for it, or when it is a read a person
    // asks for, refuses a write just past the room, and answers false for a message to hold.
    bool take(const QVariantMap &message);
    bool takesPersonsRead(const QVariantMap &message);
    static bool isRead(const QVariantMap &message);
    void handle(const QVariantMap &message);
    void scheduleResume();
    void resumeOnceThereIsRoom(platform::Timer *timer, std::function<void()> work);
    void resumeHeld();
    // A slice of the tree read under way, when the peers' work has room for it.
    bool treeSlice(platform::TimedPass &slice);
    void refuseForWantOfTime(const QVariantMap &message);
    // Answers a write that was not made, with the diagnostic.
    void sendRefusal(const QVariantMap &message, quint64 index, const QString &shortKey,
        wire::RefusalKind kind, const QString &detail, const QString &sentence);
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
        QStringList keys;
        QStringList childPaths;
    };
    const ChainFacts &chainFacts(const QStringList &chain);
    // What the component shares with every other of its class, role and chain.
    const std::shared_ptr<const ComponentKind> &kindOf(
        const ComponentRef &ref, const QStringList &chain, const ChainFacts &facts);
    // One component as plain values, its children given their indexes.
    // The children's references go to `childRefs` when given, in the record's order.
    ComponentRecord readComponent(
        const ComponentRef &ref, quint64 index, QList<ComponentRef> *childRefs = nullptr);
    void startTreeRead();
    bool continueTreeRead(platform::TimedPass &slice);
    // Starts the next waiting tree read later, once none is being read and the sender has room.
    void scheduleWaitingTreeRead();

    // A "get-components" being read: first the last tree checked in its order, then, once a
    // component differs, the tree so far and the components still to read.
    struct TreeRead
    {
        bool checking = false;
        qsizetype checked = 0;
        std::shared_ptr<ComponentTree> tree;
        QList<Glance> glances;
        // With the indexes the registry gave them.
        QList<std::pair<ComponentRef, quint64>> pending;
        // The changes noted before the read began, which it takes.
        quint64 startedAt = 0;
        qsizetype rechecked = 0;
        std::chrono::nanoseconds recheckTime { 0 };
        qsizetype recheckEnd = 0;
        // Read for a person (the link's first read, or one at a person's pace): its slices run
        // whatever room the link has.
        bool persons = false;
        bool first = false;
    };
    qsizetype expectedComponents();
    void startBuildingTree();
    // Whether the component at that position of the tree (at `lastPosition` in the last tree,
    // -1 when it was not there) must be read from its object again.
    bool mustReadAgain(TreeRead &read, const ComponentRef &ref, qsizetype position,
        qsizetype lastPosition, const Glance &look);
    bool isRechecked(const TreeRead &read, qsizetype position) const;
    ComponentRecord readAgain(TreeRead &read, const ComponentRef &ref, quint64 index,
        qsizetype position, QList<ComponentRef> *childRefs = nullptr);
    // False when the slice ran out before the end of the check.
    bool checkLastTree(const platform::TimedPass &slice);
    void finishTreeRead(
        std::shared_ptr<const ComponentTree> finished, bool same, QList<Glance> glancesBefore = {});

    Sender m_sender;
    std::function<bool()> m_senderBusy;
    // Messages being handled (more than one only while the host's event loop runs inside one),
    // and whether the session has ended.
    int m_handling = 0;
    bool m_ended = false;
    TypesCatalog m_types;
    ComponentRegistry m_registry;
    SelectionMode m_selectionMode;
    HighlightOverlay m_selectionHighlight;
    // Keyed by the chain's address: chains are constants that live as long as the process.
    std::unordered_map<const QStringList *, ChainFacts> m_chainFacts;
    // Kinds by class, role and chain, for the current table. The class's name tells a class
    // that came at the address of one unloaded from it.
    struct KindKey
    {
        const void *classFacts;
        Role role;
        const QStringList *chain;
        bool operator==(const KindKey &) const = default;
    };
    struct KindKeyHash
    {
        size_t operator()(const KindKey &key) const
        {
            return qHashMulti(0, key.classFacts, int(key.role), key.chain);
        }
    };
    struct KnownKind
    {
        const QChar *className;
        std::shared_ptr<const ComponentKind> kind;
    };
    std::unordered_map<KindKey, KnownKind, KindKeyHash> m_kinds;
    std::unique_ptr<TreeRead> m_treeRead;
    // The last tree sent, and where the connection keeps its archived bytes: a tree read the
    // same goes as those bytes again. With the glance of each of its components.
    std::shared_ptr<const ComponentTree> m_lastTree;
    QList<Glance> m_lastGlances;
    std::shared_ptr<ArchivedReply> m_lastTreeArchive;
    int m_treeReadsWaiting = 0;
    platform::Timer m_treeReadTimer;
    // The slices of the tree read under way.
    platform::Passes m_treeSlices;
    ChangeWatcher m_changes;
    std::shared_ptr<PeerWork> m_work;
    std::shared_ptr<PeerWork::Share> m_share;
    // A read has been taken (the first after the link is made is never held); the message being
    // taken is a read a person asked for.
    bool m_readTaken = false;
    bool m_firstRead = false;
    bool m_takingPersonsRead = false;
    // Messages waiting for room, in the order they came, and the wait for it; the tree read's
    // wait for room for its next slice.
    std::deque<QVariantMap> m_held;
    platform::Timer m_resumeTimer;
    platform::Timer m_treeResumeTimer;
    // What this peer's writes to pop-up rows chose, to give back when it undoes them.
    popups::PopUpChoicesBefore m_popUpChoices;
    // What this peer's writes changed beside their keys, to give back when it undoes them.
    SideGeometryLedger m_sideGeometry;
    mapping::TopLevelWidgets m_topLevels;
    // Whether the last tree may stand for the components (not after new types).
    bool m_lastTreeCurrent = false;
    qsizetype m_treeRecheckCount = defaultTreeRecheckCount;
    std::chrono::nanoseconds m_treeRecheckTime = defaultTreeRecheckTime;
    // Where the next read's recheck starts, in the order of the tree.
    qsizetype m_recheckFrom = 0;
    quint64 m_componentsRead = 0;
    quint64 m_treeSlicesRun = 0;
    // Reads that found the tree changed; the resource names are worked out again after one.
    quint64 m_treeChanges = 0;
    struct Resources
    {
        QVariantList images;
        QVariantList sounds;
        quint64 structureChanges = 0;
        quint64 treeChanges = 0;
    };
    std::optional<Resources> m_resources;
    const Resources &resources();
};

} // namespace companion
