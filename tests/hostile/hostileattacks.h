#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class PZInspectorProperty;
class PZInterfaceComponent;
class QTreeView;
class PZInterfaceServer;
class PZService;
class QTcpSocket;

namespace testpeer {
class Peer;
}

// The attacks of a hostile peer on a listener of Ocellan's, shared by the tests that aim them
// at the bare listener and at the running application.
namespace hostile {

// The most CPU time a turn of an event loop (Ocellan's, or a target's) may take in a row, on the
// core the tests run on: the bound set on a reference core, scaled by how much slower this one
// is.
qint64 turnBound(qint64 milliseconds);

enum class Attack {
    HttpRequest,
    UndecodableFrameThenClose,
    ManyIdleConnections,
    SilentConnectionsInEverySlot,
    // Peers in every place of the listener that tell who they are, then answer nothing; then a
    // target comes (where given).
    IdentifiedPeersInEverySlot,
    IdentifiedPeersInEverySlotThenTarget,
    // More peers than the listener has places, each telling who it is and answering all it is
    // asked; then a target, then as many peers again.
    AnsweringPeersInEverySlotThenTarget,
    // One connection telling who it is, claiming a process, twenty thousand times; then a target.
    ClaimFloodThenTarget,
    // More processes than the listener has places, each with a peer that answers all and
    // connects again as soon as it is closed; a target comes meanwhile.
    ReconnectingFloodBesideTarget,
    // A thousand connections closed at once, a thousand closed after telling who they are, a
    // thousand reset after telling.
    ConnectionChurn,
    HalfSentHugeFrames,
    PeerThatNeverReads,
    HugeSnapshots,
    TooManyComponents,
    ManyComponentsThenLeave,
    TooManyComponentsThenLeave,
    LargeTreeThenLeave,
    LargeTreeThenUndecodableFrame,
    LargeTreeThenOversizedHeader,
    LargeTreeThenAnotherTree,
    LargeTreeThenFloodPastLimit,
    LargeTreeThenServerDeleted,
    TreesReadTogetherPastLimit,
    // A tree, then a small tree whose ten thousand components all name one dictionary stored
    // alike to a large one of the first: forty million values, were each decoded where named.
    TreeThenItsDictionaryNamedEverywhere,
    // A link's first tree, whose table of components is large enough to be decoded in two
    // halves, the second half naming one large dictionary from every place: the second half
    // alone expands past the bound of values.
    FirstTreeWhoseSecondHalfExpands,
    // A link's first tree, large enough to be read on the decode queue in two halves, whose
    // entries are no components' dictionaries or have every field of another kind.
    FirstTreeOfMalformedEntries,
    // A component's snapshot, as the target answers "get-image", and the component shown.
    SnapshotSvgDeclaringHugeSize,
    SnapshotMonoPngAtTinyScale,
    SnapshotSmallPngAtTinyScale,
    SnapshotHugeRgbaPng,
    SnapshotRandomBytes,
    SnapshotSlowToDraw,
    // Components each a kind of thousands of types, with superclass chains as deep, selected.
    ThousandsOfTypes,
    // Thousands of components each a kind of a list of types of its own, some with long names.
    ManyTypeLists,
    // A class name and a title holding line breaks and bidirectional overrides, a key read of it.
    ForgedLogLinesAndTitle,
    // Thousands of malformed messages, each worth a line in the log.
    LogFlood,
    PeerPosingAsAnother,
    // Another process with a target's identity and process id, connected before the target.
    ImpostorConnectedFirst,
    UnsolicitedResults,
    // Hundreds of thousands of small properties results never asked for, as fast as they are
    // read.
    UnaskedPropertiesFlood,
    // A branched tree of 99,999 components, every row expanded and every row selected in the
    // outline.
    ExpandAndSelectAllOfLargeTree,
    // Infinities, NaNs, ±1e308 and the largest integers as numbers, sizes, rectangles and
    // constraint constants, shown in the inspector and the outline.
    ExtremeNumbers,
    // A branched tree, every row expanded and selected, whose child lists the peer reverses on
    // each refresh.
    ReversedListsUnderLargeSelection,
    // A branched tree, every row expanded and selected, that the peer sends in turn as chains
    // and as it was.
    ReshapedTreeUnderLargeSelection,
    // A window's title and a button's title of 50 MiB each, selected in turn.
    HugeTitles,
    // Values bounded by what the peer reports beside them: bounds of another kind, 1 MiB texts,
    // NaNs and infinities, a minimum past its maximum; each value written and refused.
    HostileBoundsOfRefusedWrites,
    // A text view whose text is one line of 100,000, 300,000 or 1,000,000 characters, selected
    // in turn with its window.
    TextViewLineOf100k,
    TextViewLineOf300k,
    TextViewLineOf1M,
    // A text view of 100,000 characters in as many runs, and one of 60,000 runs that take 20,000
    // sets of attributes in turn, selected in turn with its window.
    TextViewOf100kRuns,
    TextViewOf60kRunsOf20kAttributeSets,
    // Text views whose every number is within its editor's bounds, which add up to a layout
    // that never finishes or takes seconds, selected in turn with its window: 10 paragraphs of
    // spacing 1e6, 2,048 paragraphs of spacing 8,192, 2,048 lines at 5,000 points, 1,024 runs
    // of families no machine has, and 1,024 runs of sizes from 400 to 1,423 points.
    TextViewOfHugeSpacing,
    TextViewOfManySpacedParagraphs,
    TextViewOfHugeLines,
    TextViewOfMissingFamilies,
    TextViewOfHugeSizes,
    // A text view of one paragraph of 4,096 characters in 1,024 runs, each at a size of its own
    // from 10 to 380 points.
    TextViewOfOneParagraphOfSizes,
    // A text view of ten letters each before a frame marker, of paragraph spacing 1e6: a
    // paragraph each where a text view's cursor inserts it.
    TextViewOfFrameMarkers,
    // A text view of 4,096 characters in 128 runs at sizes of their own, each over words in 16
    // scripts: a font engine for each size and script.
    TextViewOfSizesOverScripts,
    // A text view of a letter under 4,080 marks split every 30 by U+200C: one cluster as Qt's
    // shaper reads it.
    TextViewOfSplitMarkCluster,
    // Connections from loopback reset before the listener takes them, a thousand at once.
    ConnectsResetAtOnce,
};

// What an attack is aimed at.
struct Target
{
    PZService *service = nullptr;
    // The interface servers the listener's owner keeps, oldest first.
    std::function<QList<PZInterfaceServer *>()> servers;
    // A well-behaved test peer and the interface server that serves it.
    struct ServedPeer
    {
        testpeer::Peer *peer = nullptr;
        PZInterfaceServer *server = nullptr;
    };
    // Connects a well-behaved test peer, waits until its tree is served and returns it with its
    // server (other peers, such as companions found over Bonjour, may connect meanwhile).
    std::function<ServedPeer()> servedPeer;
    // Whether the listener's owner was told of an error by this server (which may be gone by
    // now); unset where the owner's errors cannot be seen.
    std::function<bool(const PZInterfaceServer *)> reportedError;
    // Where there is a window: selects the server and the components in it, and answers the
    // snapshot its content view shows (null for none). Unset for the bare listener.
    std::function<void(PZInterfaceServer *, const QList<PZInterfaceComponent *> &)> select;
    std::function<QImage()> shownSnapshot;
    // Where there is a window: the outline that shows the selected server's components.
    std::function<QTreeView *()> outline;
    // Where there is a window: whether its inspector has taken a selection of this many
    // components (the passes of a large one are done).
    std::function<bool(qsizetype)> inspectorTook;
    // The texts the user sees for each listed target: its entry in the target list and the
    // window's title while it is selected; unset where nothing is shown.
    std::function<QStringList(PZInterfaceServer *)> shownTitles;
    // Where there is a window: selects the target with the identifier as the desktop's
    // "connect" does (preferring the process id, unless 0) and answers the selected server.
    std::function<PZInterfaceServer *(const QString &identifier, qint64 processIdentifier)>
        chooseByIdentifier;
    // Where there is a window: the server it shows.
    std::function<PZInterfaceServer *()> selectedServer;
    // Where there is an inspector: shows its pane at the index and answers the texts of the
    // number fields it shows, by key ("frame.originX" for a field of a size or rectangle
    // editor).
    std::function<QMap<QString, QString>(int pane)> shownNumbers;
    // Where there is an inspector: shows its pane at the index and answers the editors it
    // shows, by key.
    std::function<QMap<QString, PZInspectorProperty *>(int pane)> shownEditors;
    // Where there is a window: the message its status line shows.
    std::function<QString()> shownStatus;
};

// Hostile pictures: a 122-byte SVG declaring 50,000 × 50,000; a one-bit PNG of 800 × 800; a
// transparent RGBA PNG of 50,000 × 50,000 in about 10 MB, valid to its end; random bytes.
QByteArray svgDeclaringHugeSize();
QByteArray monoPng(int side);
QByteArray hugeRgbaPng();
QByteArray randomBytes(qsizetype size);
// An SVG of 520 KB, within every bound, of eight thousand translucent layers as large as itself:
// drawing it takes seconds.
QByteArray svgSlowToDraw();
inline constexpr QSize svgSlowToDrawSize { 1024, 1024 };

// The server among these whose peer connects from this port, or null. Other peers (companions
// of applications that found the listener over Bonjour) may connect to it at any moment, so a
// test finds its own peer's server by the peer's port, never as the first or last to connect.
PZInterfaceServer *serverWithPeerPort(const QList<PZInterfaceServer *> &servers, quint16 port);

// The columns "attack" and "boundMiB" (how much resident memory may grow) and one row per
// attack, those of the test's shard only where CTest runs it in shards.
void addAttackRows();

// Runs the attack; the sockets it opens stay in raw until the caller drops them. A failed
// check fails the current test (QTest::currentTestFailed()).
void runAttack(Attack attack, const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw);

// Runs the current row's attack, then checks that the target still serves (stillServed) and
// that resident memory grew by at most the row's bound.
void runAttackRow(const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw,
    const std::function<void()> &stillServed);

} // namespace hostile

Q_DECLARE_METATYPE(hostile::Attack)
