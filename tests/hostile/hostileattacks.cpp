#include "hostileattacks.h"

#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/release.h"
#include "connection/server.h"
#include "connection/service.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/treenode.h"
#include "platform/error.h"
#include "platform/keyedarchiver.h"
#include "platform/peertext.h"
#include "platform/valuetypes.h"
#include "support/testkit/largetexts.h"
#include "support/testkit/outlineexpansion.h"
#include "support/testkit/processmemory.h"
#include "support/testkit/testpaths.h"
#include "support/testkit/testshard.h"
#include "testpeer/peer.h"
#include "wire/messageframe.h"
#include "wire/messagewriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMetaEnum>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <limits>
#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

namespace hostile {
namespace {

// The CPU time this thread has used so far.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Work of the kind a turn of Ocellan does with a large tree: titles made, hashed, sorted and
// looked up.
[[maybe_unused]] qsizetype referenceWork()
{
    QStringList titles;
    QHash<QString, qsizetype> rows;
    for (int index = 0; index < 20000; ++index) {
        titles.append(QStringLiteral("QWidget%1").arg((index * 7919) % 20000));
        rows.insert(titles.constLast(), index);
    }
    std::sort(titles.begin(), titles.end());
    qsizetype sum = 0;
    for (const QString &title : std::as_const(titles))
        sum += rows.value(title);
    return sum;
}

// How many times slower than the core the bounds were set on this core runs: the CPU time of the
// reference work, the fastest of a few runs, against the 12 ms it takes there. Never below 1: a
// faster core keeps the bounds, and they catch there what they catch on the core they were set on.
[[maybe_unused]] double coreSlowness()
{
    static const double slowness = [] {
        constexpr qint64 referenceNanoseconds = 12'000'000;
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 5; ++run) {
            const qint64 start = threadCpuNanoseconds();
            volatile qsizetype sum = referenceWork();
            Q_UNUSED(sum);
            fastest = std::min(fastest, threadCpuNanoseconds() - start);
        }
        return std::max(1.0, double(fastest) / double(referenceNanoseconds));
    }();
    return slowness;
}

} // namespace

// The most CPU time a turn of an event loop may take in a row, on this core. The address
// sanitizer makes every instruction several times slower: its runs look for memory faults, and
// the bound itself holds in the ordinary build.
qint64 turnBound(qint64 milliseconds)
{
#if defined(__SANITIZE_ADDRESS__)
    return milliseconds * 3;
#else
    return qint64(double(milliseconds) * coreSlowness());
#endif
}

namespace {

// The time, and the CPU time, this thread spent as the attacker rather than as Ocellan: the two
// share the test's thread, and the blocks measured of Ocellan's event loop leave the attacker's
// work out.
struct AttackerTime
{
    qint64 wall = 0;
    qint64 cpu = 0;
};
AttackerTime attackerTime;

// Runs the attacker's work (making, encoding and writing its messages) off Ocellan's clock. The
// work must not run the event loop, or Ocellan's own work meanwhile would be left out too.
template <typename Work> decltype(auto) asAttacker(Work &&work)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = threadCpuNanoseconds();
    const auto count = qScopeGuard([&clock, cpu] {
        attackerTime.wall += clock.nsecsElapsed();
        attackerTime.cpu += threadCpuNanoseconds() - cpu;
    });
    return std::forward<Work>(work)();
}

QByteArray hugePng()
{
    QImage image(5700, 5700, QImage::Format_Mono);
    image.fill(0);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A tree of the given number of components, all roots, that share one snapshot and one
// property dictionary.
QVariantMap componentsResult(int count, const QByteArray &image, int firstIndex = 1,
    const QVariantMap &properties = QVariantMap())
{
    QVariantMap components;
    QVariantList roots;
    for (int index = firstIndex; index < firstIndex + count; ++index) {
        QVariantMap component { { QStringLiteral("index"), index },
            { QStringLiteral("class"), QStringLiteral("QWidget") } };
        if (!image.isEmpty())
            component.insert(QStringLiteral("image"), image);
        if (!properties.isEmpty())
            component.insert(QStringLiteral("properties"), properties);
        components.insert(QString::number(index), component);
        roots.append(index);
    }
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), roots }, { QStringLiteral("components"), components } };
}

// A loopback connection to the port as another process makes one: a blocking socket that a
// thread of its own writes to; -1 when it cannot connect.
int connectedDescriptor(quint16 port)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (descriptor >= 0
        && ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return descriptor;
    if (descriptor >= 0)
        ::close(descriptor);
    return -1;
}

// Writes all the bytes, blocking; false once the connection has gone.
bool sendAll(int descriptor, const QByteArray &bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t sent
            = ::send(descriptor, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
    }
    return true;
}

// This end's port of a connected descriptor.
quint16 localPortOf(int descriptor)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// This process's socket that listens on the port, -1 when none here does.
int listeningDescriptor(quint16 port)
{
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int found = -1;
    while (const dirent *entry = ::readdir(descriptors)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        int listening = 0;
        socklen_t length = sizeof listening;
        if (end == entry->d_name || *end != '\0'
            || ::getsockopt(int(descriptor), SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0
            || !listening || localPortOf(int(descriptor)) != port)
            continue;
        found = int(descriptor);
        break;
    }
    ::closedir(descriptors);
    return found;
}

// Whether the listening socket's queue of connections made but not yet taken has room for
// one more. Past it the system drops a peer's opening, and the peer tries again only a second
// later.
bool listenQueueHasRoom(int descriptor)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    if (::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return true;
    // Of a listening socket: the connections waiting, and the most that may.
    return info.tcpi_unacked < info.tcpi_sacked;
}

QByteArray frameOf(const QVariant &message)
{
    platform::Error error;
    const QByteArray frame = wire::encodeMessage(message, &error);
    Q_ASSERT(!error);
    return frame;
}

// What a well-behaved target tells of itself first ("get-info"), as one frame.
QByteArray identityFrame()
{
    QVariantMap info = testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")))
                           ->info;
    info.insert(QStringLiteral("result"), QStringLiteral("get-info"));
    return frameOf(info);
}

// Connects them all at once and waits until each has connected or been turned away.
void connectRaw(quint16 port, std::vector<std::unique_ptr<QTcpSocket>> &raw, int count)
{
    for (int n = 0; n < count; ++n) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        raw.push_back(std::move(socket));
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(raw.begin(), raw.end(),
                                 [](const auto &socket) {
                                     return socket->state() == QAbstractSocket::ConnectedState
                                         || socket->state() == QAbstractSocket::UnconnectedState;
                                 }),
        20000);
}

// A tree read one component per turn of the event loop takes this many turns.
constexpr int largeTreeCount = 3000;

// What Ocellan asks a target again whenever it is selected (and on each automatic refresh). The
// attacker keeps its answers to them back: a well-behaved tree and lists of its own would replace
// what the attack sent, at a moment the row does not choose.
const QStringList refreshCommands { QStringLiteral("get-image-resources"),
    QStringLiteral("get-sound-resources"), QStringLiteral("get-components") };

QVariantMap soundResourcesResult(const QString &name)
{
    return { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
        { QStringLiteral("sound-resources"), QVariantList { name } } };
}

// What the peer sends once Ocellan is reading its large tree in passes.
void sendDuringRead(Attack attack, testpeer::Peer *peer, quint64 maxPayloadLength)
{
    switch (attack) {
    case Attack::LargeTreeThenLeave:
        peer->sendMessage(soundResourcesResult(QStringLiteral("held")));
        peer->close();
        break;
    case Attack::LargeTreeThenUndecodableFrame:
        peer->sendGarbageFrame();
        break;
    case Attack::LargeTreeThenOversizedHeader:
        peer->sendBytes(wire::frameHeader(maxPayloadLength + 1));
        break;
    case Attack::LargeTreeThenAnotherTree:
        peer->sendMessage(componentsResult(largeTreeCount, QByteArray(), largeTreeCount + 1));
        peer->sendMessage(soundResourcesResult(QStringLiteral("after")));
        break;
    case Attack::LargeTreeThenFloodPastLimit: {
        const QVariantMap noise { { QStringLiteral("result"), QStringLiteral("noise") },
            { QStringLiteral("padding"), QByteArray(64 * 1024, 'n') } };
        for (int n = 0; n < 256; ++n)
            peer->sendMessage(noise);
        break;
    }
    default:
        break;
    }
}

// A peer sends a large tree, read in passes one component long, and once the read is seen
// going on between turns of the event loop, the row's attack. At every turn the attacked
// server's table holds the tree before or all of a new one, never part of one.
void largeTreeAttack(
    Attack attack, const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    const qint64 limit = PZServer::maxTotalBufferedLength();
    const auto restoreLimit = qScopeGuard([limit] { PZServer::setMaxTotalBufferedLength(limit); });
    const bool flood = attack == Attack::LargeTreeThenFloodPastLimit;
    // The flood goes past a bound of a few MiB, beside a peer that is still sending a large
    // message, well within it, and must not pay for the flood.
    const qint64 floodLimit = qint64(8) * 1024 * 1024;
    const qint64 bystanderBytes = qint64(2) * 1024 * 1024;
    quint16 bystanderPort = 0;
    if (flood) {
        PZServer::setMaxTotalBufferedLength(floodLimit);
        connectRaw(target.service->port(), raw, 1);
        bystanderPort = raw[0]->localPort();
        const qint64 before = PZServer::totalBufferedLength();
        asAttacker([&] {
            raw[0]->write(
                wire::frameHeader(quint64(64) * 1024 * 1024) + QByteArray(bystanderBytes, 'x'));
        });
        QTRY_VERIFY_WITH_TIMEOUT(PZServer::totalBufferedLength() >= before + bystanderBytes, 20000);
    }
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    const qint64 bufferedBefore = PZServer::totalBufferedLength();
    testpeer::Peer *peer = served.peer;
    QPointer<PZInterfaceServer> server = served.server;
    const PZInterfaceServer *attacked = served.server;
    const qsizetype treeBefore = server->interfaceComponentsByIndex().size();
    const quint64 maxPayloadLength = server->server()->maxPayloadLength();
    server->setMaxComponentsPerPass(1);

    bool attackSent = false;
    bool readingWhenLastSeen = false;
    bool endedDuringRead = false;
    QSet<qsizetype> tableSizes;
    qint64 mostBuffered = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        mostBuffered = std::max(mostBuffered, PZServer::totalBufferedLength());
        if (!server || !server->isConnected()) {
            endedDuringRead = endedDuringRead || readingWhenLastSeen;
            readingWhenLastSeen = false;
            return;
        }
        readingWhenLastSeen = server->isReadingTree();
        tableSizes.insert(server->interfaceComponentsByIndex().size());
        if (attackSent || !readingWhenLastSeen)
            return;
        attackSent = true;
        if (attack == Attack::LargeTreeThenServerDeleted)
            delete server.data();
        else
            asAttacker([&] { sendDuringRead(attack, peer, maxPayloadLength); });
    });
    turns.start();
    asAttacker([&] { peer->sendMessage(componentsResult(largeTreeCount, QByteArray())); });

    QTRY_VERIFY_WITH_TIMEOUT(attackSent, 30000);
    if (attack == Attack::LargeTreeThenAnotherTree) {
        QTRY_VERIFY_WITH_TIMEOUT(server && server->interface()
                && server->interface()->soundResources() == QStringList { QStringLiteral("after") },
            60000);
        // The second tree replaced the first whole.
        const QHash<quint64, PZInterfaceComponentPtr> table = server->interfaceComponentsByIndex();
        QCOMPARE(table.size(), largeTreeCount);
        QVERIFY(table.contains(largeTreeCount + 1) && table.contains(2 * largeTreeCount));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!server || !server->isConnected(), 60000);
        // On a loaded machine the end may come only after the tree is applied.
        qInfo("the connection ended %s", endedDuringRead ? "during the read" : "after the read");
    }
    turns.stop();
    for (const qsizetype size : std::as_const(tableSizes))
        QVERIFY2(size == treeBefore || size == largeTreeCount,
            qPrintable(QStringLiteral("a table of %1 components").arg(size)));
    // What the channel held for the read is let go of with the connection.
    QTRY_VERIFY_WITH_TIMEOUT(PZServer::totalBufferedLength() <= bufferedBefore, 20000);
    const bool errorDue = attack == Attack::LargeTreeThenUndecodableFrame
        || attack == Attack::LargeTreeThenOversizedHeader || flood;
    if (target.reportedError) {
        if (errorDue)
            QTRY_VERIFY_WITH_TIMEOUT(target.reportedError(attacked), 20000);
        else
            QVERIFY(!target.reportedError(attacked));
    }
    if (flood) {
        // The channels shed after each read of at most half a MiB.
        QVERIFY2(mostBuffered <= floodLimit + 1024 * 1024,
            qPrintable(QStringLiteral("%1 bytes held").arg(mostBuffered)));
        // The peer that kept within the bound is still served.
        QCOMPARE(raw[0]->state(), QAbstractSocket::ConnectedState);
        PZInterfaceServer *bystander = serverWithPeerPort(target.servers(), bystanderPort);
        QVERIFY(bystander && bystander->isConnected());
    }
}

// The archive of a "get-components" result naming `count` components under the keys "1"…, with
// the root 1: `prepare` writes what the entries share, then `entry` writes each one.
QByteArray forgedComponentsResult(int count,
    const std::function<void(platform::KeyedArchiveWriter &)> &prepare,
    const std::function<platform::KeyedArchiveWriter::Entry(platform::KeyedArchiveWriter &, int)>
        &entry)
{
    platform::KeyedArchiveWriter out;
    const platform::KeyedArchiveWriter::Entry root = out.reserve();
    const platform::KeyedArchiveWriter::Entry table = out.reserve();
    prepare(out);
    std::vector<platform::KeyedArchiveWriter::Entry> keys, values;
    for (int index = 1; index <= count; ++index) {
        keys.push_back(out.string(QString::number(index)));
        values.push_back(entry(out, index));
    }
    out.setDictionary(table, keys.data(), values.data(), count);
    const platform::KeyedArchiveWriter::Entry rootKeys[]
        = { out.string(QStringLiteral("components")), out.string(QStringLiteral("result")),
              out.string(QStringLiteral("rootComponents")) };
    const platform::KeyedArchiveWriter::Entry rootValues[]
        = { table, out.string(QStringLiteral("get-components")), out.value(QVariantList { 1 }) };
    out.setDictionary(root, rootKeys, rootValues, 3);
    return out.finish(root);
}

// A tree of eight components of 2,000 properties each, then a tree whose components all name one
// dictionary stored alike to the first tree's components, in a payload of a few hundred KB: the
// decoding that takes it from the first tree counts it as often as it is named, and refuses the
// tree as one that decodes it each time does.
void namedEverywhereAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    QPointer<PZInterfaceServer> server = served.server;
    const PZInterfaceServer *attacked = served.server;
    QVariantMap properties;
    for (int i = 0; i < 2000; ++i)
        properties.insert(QStringLiteral("key %1").arg(i), QStringLiteral("value %1").arg(i));
    const QVariantMap first = componentsResult(8, QByteArray(), 1, properties);
    asAttacker([&] { served.peer->sendMessage(first); });
    QTRY_VERIFY_WITH_TIMEOUT(server && server->interfaceComponentsByIndex().size() == 8
            && server->interfaceComponentsByIndex().contains(8),
        30000);

    constexpr int namedCount = 10'000;
    const QByteArray forged = asAttacker([&] {
        const auto component
            = first.value(QStringLiteral("components")).toMap().value(QStringLiteral("1"));
        platform::KeyedArchiveWriter::Entry named = 0;
        return forgedComponentsResult(
            namedCount, [&](platform::KeyedArchiveWriter &out) { named = out.value(component); },
            [&](platform::KeyedArchiveWriter &, int) { return named; });
    });
    QVERIFY(!forged.isEmpty() && forged.size() < 1024 * 1024);
    // Ocellan asks for the tree again; the peer sends the forged tree, then its held answers:
    // its own tree, applied once the forged one was handled. No turn of the event loop sees
    // the forged tree (a single component) applied.
    QSet<qsizetype> tableSizes;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (server)
            tableSizes.insert(server->interfaceComponentsByIndex().size());
    });
    turns.start();
    server->refresh();
    asAttacker([&] {
        served.peer->sendBytes(wire::frameHeader(quint64(forged.size())) + forged);
        served.peer->sendHeldAnswers();
    });
    // Refused as an undecodable message is: the error is reported (and the host may end the
    // link for it), or else the peer's own tree follows.
    QTRY_VERIFY_WITH_TIMEOUT(!server || !server->isConnected()
            || (target.reportedError && target.reportedError(attacked))
            || (server->interfaceComponentsByIndex().size() != 8 && !server->isReadingTree()),
        60000);
    turns.stop();
    QVERIFY2(!tableSizes.contains(1), "the forged tree was applied");
    if (target.reportedError)
        QVERIFY(target.reportedError(attacked));
}

// Links a new peer whose answers to refreshes wait, and gives its server once it has said who it
// is; null when it never does.
QPointer<PZInterfaceServer> linkPeerHoldingRefreshes(testpeer::Peer &peer, const Target &target)
{
    peer.holdAnswersTo(refreshCommands);
    peer.connectToListener(QStringLiteral("127.0.0.1"), target.service->port());
    const auto peerServer = [&] {
        PZInterfaceServer *server
            = peer.isConnected() ? serverWithPeerPort(target.servers(), peer.localPort()) : nullptr;
        return server && server->hasIdentified() ? server : nullptr;
    };
    return QTest::qWaitFor([&] { return peerServer() != nullptr; }, 20000) ? peerServer() : nullptr;
}

// A new peer's first tree: 4,096 components, the second half all naming one dictionary of 8,192
// entries, about 33 million values in all. The decoding in halves refuses it as one decoding
// would, and the link keeps no tree.
void firstTreeWhoseSecondHalfExpandsAttack(const Target &target)
{
    testpeer::Peer peer(*testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"))));
    QPointer<PZInterfaceServer> server = linkPeerHoldingRefreshes(peer, target);
    QVERIFY(server);
    const PZInterfaceServer *attacked = server;
    constexpr int componentCount = 4096;
    const QByteArray forged = asAttacker([&] {
        QVariantMap large;
        for (int i = 0; i < 8192; ++i)
            large.insert(QStringLiteral("key %1").arg(i), i);
        platform::KeyedArchiveWriter::Entry named = 0;
        return forgedComponentsResult(
            componentCount, [&](platform::KeyedArchiveWriter &out) { named = out.value(large); },
            [&](platform::KeyedArchiveWriter &out, int index) {
                return index <= componentCount / 2
                    ? out.value(QVariantMap { { QStringLiteral("index"), index } })
                    : named;
            });
    });
    QVERIFY(!forged.isEmpty() && forged.size() < 1024 * 1024);
    asAttacker([&] { peer.sendBytes(wire::frameHeader(quint64(forged.size())) + forged); });
    // Refused as an undecodable message is: the error is reported (and the host may end the
    // link for it); a later message is handled all the same, and no tree was taken.
    peer.sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
            { QStringLiteral("sound-resources"), QVariantList { QStringLiteral("after") } } });
    QTRY_VERIFY_WITH_TIMEOUT(!server || !server->isConnected()
            || (target.reportedError && target.reportedError(attacked))
            || (server->interface()
                && server->interface()->soundResources()
                    == QStringList { QStringLiteral("after") }),
        60000);
    if (server)
        QVERIFY(server->interfaceComponentsByIndex().isEmpty());
    if (target.reportedError)
        QVERIFY(target.reportedError(attacked));
}

// A new peer's first tree of 4,096 entries, read on the decode queue in two halves: a quarter
// under keys that are no indexes, a quarter that are no dictionaries, a quarter without an
// index, and a quarter of components whose every other field is of another kind. Only the last
// make components, each with no more than its index, and the link goes on.
void firstTreeOfMalformedEntriesAttack(const Target &target)
{
    testpeer::Peer peer(*testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"))));
    QPointer<PZInterfaceServer> server = linkPeerHoldingRefreshes(peer, target);
    QVERIFY(server);
    constexpr int entryCount = 4096;
    const QVariantMap wrongKinds { { QStringLiteral("class"), 5 },
        { QStringLiteral("superclasses"), QVariantList { QStringLiteral("NSView") } },
        { QStringLiteral("bundlePath"), 1.5 },
        { QStringLiteral("types"), QStringLiteral("NSView") },
        { QStringLiteral("categories"), QVariantMap() }, { QStringLiteral("properties"), 7 },
        { QStringLiteral("layoutManaged"), 3 }, { QStringLiteral("instance"), -1 },
        { QStringLiteral("components"), QStringLiteral("1") },
        { QStringLiteral("parent"), QStringLiteral("x") }, { QStringLiteral("image"), 7 } };
    QVariantMap components;
    QVariantList roots;
    for (int index = 1; index <= entryCount; ++index) {
        QVariantMap dictionary = wrongKinds;
        if (index % 4 != 2)
            dictionary.insert(QStringLiteral("index"), index);
        const QString key
            = index % 4 == 0 ? QStringLiteral("key %1").arg(index) : QString::number(index);
        components.insert(key, index % 4 == 1 ? QVariant(index) : QVariant(dictionary));
        roots.append(index);
    }
    asAttacker([&] {
        peer.sendMessage(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
                { QStringLiteral("rootComponents"), roots },
                { QStringLiteral("components"), components } });
    });
    peer.sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
            { QStringLiteral("sound-resources"), QVariantList { QStringLiteral("after") } } });
    QTRY_VERIFY_WITH_TIMEOUT(!server || !server->isConnected()
            || (server->interface()
                && server->interface()->soundResources()
                    == QStringList { QStringLiteral("after") }),
        60000);
    QVERIFY(server && server->isConnected());
    const QHash<quint64, PZInterfaceComponentPtr> table = server->interfaceComponentsByIndex();
    QCOMPARE(table.size(), entryCount / 4);
    for (const PZInterfaceComponentPtr &component : table) {
        QCOMPARE(component->index() % 4, quint64(3));
        QVERIFY(component->className().isEmpty() && component->types().isEmpty()
            && component->categories().isEmpty() && component->components().isEmpty()
            && component->instance() == 0 && !component->isLayoutManaged()
            && !component->parentComponent());
    }
}

// Raw connections each send a tree of a few MiB, the next one once the last is being read in
// passes, so that the trees arrive one at a time and are read together: more of them than the
// incoming bound allows.
void treesReadTogetherAttack(const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    const qint64 limit = PZServer::maxTotalBufferedLength();
    const auto restoreLimit = qScopeGuard([limit] { PZServer::setMaxTotalBufferedLength(limit); });
    const qint64 treesLimit = qint64(6) * 1024 * 1024;
    constexpr int componentCount = 10'000;
    PZServer::setMaxTotalBufferedLength(treesLimit);
    const qint64 bufferedBefore = PZServer::totalBufferedLength();
    connectRaw(target.service->port(), raw, 4);
    QList<QPointer<PZInterfaceServer>> servers;
    QList<const PZInterfaceServer *> attacked;
    for (const auto &socket : raw) {
        const quint16 port = socket->localPort();
        QTRY_VERIFY_WITH_TIMEOUT(serverWithPeerPort(target.servers(), port), 20000);
        PZInterfaceServer *server = serverWithPeerPort(target.servers(), port);
        server->setMaxComponentsPerPass(1);
        servers.append(server);
        attacked.append(server);
    }
    // About 4 MB, so that any two read together pass the bound, and read over many turns. Each
    // component's padding is its own: equal data would be archived once.
    QVariantMap result = componentsResult(componentCount, QByteArray());
    QVariantMap components = result.value(QStringLiteral("components")).toMap();
    for (auto it = components.begin(); it != components.end(); ++it) {
        QVariantMap component = it->toMap();
        component.insert(QStringLiteral("properties"),
            QVariantMap {
                { QStringLiteral("padding"), QByteArray(256, 'p').append(it.key().toLatin1()) } });
        *it = component;
    }
    result.insert(QStringLiteral("components"), components);
    platform::Error error;
    const QByteArray tree = asAttacker([&] { return wire::encodeMessage(result, &error); });
    QVERIFY(!error);
    QVERIFY(tree.size() > treesLimit / 2 && tree.size() < treesLimit);
    const auto reading = [&servers](qsizetype index) {
        const QPointer<PZInterfaceServer> &server = servers.at(index);
        return server && server->isConnected() && server->isReadingTree();
    };
    const auto ended = [&servers](qsizetype index) {
        return !servers.at(index) || !servers.at(index)->isConnected();
    };

    qsizetype sent = 0;
    qint64 mostBuffered = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        mostBuffered = std::max(mostBuffered, PZServer::totalBufferedLength());
        if (sent < qsizetype(raw.size()) && (reading(sent - 1) || ended(sent - 1)))
            asAttacker([&] { raw[sent++]->write(tree); });
    });
    asAttacker([&] { raw[sent++]->write(tree); });
    turns.start();
    QTRY_COMPARE_WITH_TIMEOUT(sent, qsizetype(raw.size()), 30000);
    // Every read ends, applied or with its connection.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(servers.cbegin(), servers.cend(),
                                 [](const QPointer<PZInterfaceServer> &server) {
                                     return !server || !server->isConnected()
                                         || server->interfaceComponentsByIndex().size()
                                         == componentCount;
                                 }),
        60000);
    turns.stop();
    QList<qsizetype> closed;
    for (qsizetype index = 0; index < servers.size(); ++index) {
        if (ended(index))
            closed.append(index);
    }
    QVERIFY2(!closed.isEmpty(), "every tree was read, past the incoming bound");
    if (target.reportedError) {
        for (const qsizetype index : std::as_const(closed))
            QTRY_VERIFY_WITH_TIMEOUT(target.reportedError(attacked.at(index)), 20000);
    }
    // The channels shed after each read of at most half a MiB.
    QVERIFY2(mostBuffered <= treesLimit + 1024 * 1024,
        qPrintable(QStringLiteral("%1 bytes held").arg(mostBuffered)));
    QTRY_VERIFY_WITH_TIMEOUT(PZServer::totalBufferedLength() <= bufferedBefore, 20000);
}

// The lines written to the log while it lives, those of every thread.
class LogLines
{
public:
    LogLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    qsizetype count() const
    {
        QMutexLocker locker(&m_mutex);
        return m_count;
    }
    bool contains(const QString &part) const
    {
        const QStringList all = lines();
        return std::any_of(
            all.cbegin(), all.cend(), [&](const QString &line) { return line.contains(part); });
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (LogLines *current = s_current) {
            QMutexLocker locker(&current->m_mutex);
            ++current->m_count;
            // Enough to read what a flood wrote without keeping all of it.
            if (current->m_lines.size() < 10'000)
                current->m_lines.append(text);
            if (current->m_count > 2'000)
                return;
            locker.unlock();
            current->m_previous(type, context, text);
        }
    }

    static inline LogLines *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
    qsizetype m_count = 0;
};

// The longest stretch Ocellan held the event loop while it lives: a zero-delay timer runs at
// every turn of the loop, and the attacker's own work on the thread (asAttacker) is taken out of
// each stretch. A stretch is told in time and in the thread's CPU time: on a loaded machine the
// thread also waits for a processor. Reported beside each row; a row checks it only against a
// generous bound.
class LongestGap
{
public:
    LongestGap()
    {
        m_clock.start();
        reset();
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Stretch stretch = current();
            m_longest = std::max(m_longest, stretch.wall);
            m_longestCpu = std::max(m_longestCpu, stretch.cpu);
            m_longestWithAttacker = std::max(m_longestWithAttacker, stretch.withAttacker);
            start();
        });
        m_timer.start();
    }
    qint64 longestMilliseconds() const { return std::max(m_longest, current().wall) / 1'000'000; }
    // The most CPU time the thread used in one stretch, the attacker's left out.
    qint64 longestCpuMilliseconds() const
    {
        return std::max(m_longestCpu, current().cpu) / 1'000'000;
    }
    // The longest stretch with the attacker's work.
    qint64 longestWithAttackerMilliseconds() const
    {
        return std::max(m_longestWithAttacker, current().withAttacker) / 1'000'000;
    }
    void reset()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_longestWithAttacker = 0;
        start();
    }

private:
    struct Stretch
    {
        qint64 wall = 0;
        qint64 cpu = 0;
        qint64 withAttacker = 0;
    };

    void start()
    {
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuNanoseconds();
        m_attackerAtLast = attackerTime;
    }
    Stretch current() const
    {
        const qint64 wall = m_clock.nsecsElapsed() - m_last;
        const qint64 cpu = threadCpuNanoseconds() - m_lastCpu;
        return { std::max<qint64>(0, wall - (attackerTime.wall - m_attackerAtLast.wall)),
            std::max<qint64>(0, cpu - (attackerTime.cpu - m_attackerAtLast.cpu)), wall };
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    AttackerTime m_attackerAtLast;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_longestWithAttacker = 0;
};

// Reports the longest GUI block the gap saw while the row did what it names, and fails the row
// where the GUI thread ran longer than the bound (scaled to this core) in one turn: in its own
// time, which waiting for a processor on a loaded machine does not lengthen. Answers whether
// the row goes on.
bool checkLongestBlock(const LongestGap &gap, const QString &what, qint64 boundMilliseconds)
{
    qInfo("%s: longest GUI block %lld ms, of which the GUI thread ran up to %lld ms",
        qPrintable(what), gap.longestMilliseconds(), gap.longestCpuMilliseconds());
    const qint64 longest = gap.longestCpuMilliseconds();
    return QTest::qVerify(longest < turnBound(boundMilliseconds),
        "gap.longestCpuMilliseconds() < turnBound(boundMilliseconds)",
        qPrintable(QStringLiteral("the GUI thread ran %1 ms in one turn").arg(longest)), __FILE__,
        __LINE__);
}

// The served peer leaves: its server goes, and all it held is let go of.
void leaveAndWaitForRelease(testpeer::Peer *peer, const QPointer<PZInterfaceServer> &server)
{
    peer->close();
    QTRY_VERIFY_WITH_TIMEOUT(!server, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!PZReleasePending(), 60000);
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((length >> shift) & 0xff));
    const QByteArray typed = QByteArray(type) + data;
    chunk.append(typed);
    const quint32 crc
        = quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((crc >> shift) & 0xff));
    return chunk;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The snapshot and the scale the target sends with it.
std::pair<QByteArray, double> snapshotAttack(Attack attack)
{
    switch (attack) {
    case Attack::SnapshotSvgDeclaringHugeSize:
        return { svgDeclaringHugeSize(), 1.0 };
    case Attack::SnapshotMonoPngAtTinyScale:
        return { monoPng(800), 1.0 / 64 };
    case Attack::SnapshotSmallPngAtTinyScale: {
        QImage image(300, 300, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        return { pngOf(image), 1.0 / 64 };
    }
    case Attack::SnapshotHugeRgbaPng:
        return { hugeRgbaPng(), 1.0 };
    default:
        // Below the incoming bound these suites set, above what a snapshot may be.
        return { randomBytes(100 * 1024 * 1024), 1.0 };
    }
}

// Waits until the later message sent now has been handled: the peer's messages are read in
// order, so every one before it has been too. What tells is that the list was applied, not that
// it is still the list: messages after it may replace it before the wait looks again. The
// components the server had then are counted into componentsThen, when given.
void laterMessageHandled(testpeer::Peer *peer, PZInterfaceServer *server, int timeout = 120'000,
    qsizetype *componentsThen = nullptr)
{
    const QString marker = QUuid::createUuid().toString();
    const auto handled = std::make_shared<bool>(false);
    const QPointer<PZInterfaceServer> guard(server);
    const QMetaObject::Connection connection
        = QObject::connect(server->interface(), &PZInterface::soundResourcesChanged,
            server->interface(), [handled, guard, marker, componentsThen] {
                if (*handled || !guard
                    || guard->interface()->soundResources() != QStringList { marker })
                    return;
                *handled = true;
                if (componentsThen)
                    *componentsThen = guard->interfaceComponentsByIndex().size();
            });
    const auto disconnect = qScopeGuard([connection] { QObject::disconnect(connection); });
    peer->sendMessage(soundResourcesResult(marker));
    QTRY_VERIFY_WITH_TIMEOUT(*handled, timeout);
}

// The first root's component, shown when the target can select, with the peer's own answers to
// refreshes and snapshots held back (they would replace the hostile one); none after a failed
// check.
PZInterfaceComponent *firstRootShown(
    const Target &target, testpeer::Peer *peer, PZInterfaceServer *server)
{
    peer->holdAnswersTo(refreshCommands + QStringList { QStringLiteral("get-image") });
    const PZInterfaceTreeNodeList roots = server->interface()->treeNodes();
    PZInterfaceComponent *component
        = roots.isEmpty() ? nullptr : roots.constFirst()->component().get();
    if (!component) {
        QTest::qFail("the peer's tree has no root component", __FILE__, __LINE__);
        return nullptr;
    }
    if (target.select) {
        target.select(server, { component });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!target.shownSnapshot().isNull(), 20000); }();
    }
    return QTest::currentTestFailed() ? nullptr : component;
}

// The target answers "get-image" for a component of its tree with a hostile snapshot, and the
// component is shown. The snapshot is refused, with a line in the log, and shows as none.
void snapshotAttack(Attack attack, const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    testpeer::Peer *peer = served.peer;
    PZInterfaceServer *server = served.server;
    PZInterfaceComponent *component = firstRootShown(target, peer, server);
    if (!component)
        return;
    LogLines log;
    // Ocellan takes a snapshot only as the answer to its own request.
    server->fetchImage(component->index());
    asAttacker([&] {
        const auto [image, scale] = snapshotAttack(attack);
        peer->sendMessage(QVariantMap { { QStringLiteral("result"), QStringLiteral("get-image") },
            { QStringLiteral("component"), component->index() }, { QStringLiteral("image"), image },
            { QStringLiteral("scale"), scale } });
    });
    laterMessageHandled(peer, server);
    if (QTest::currentTestFailed())
        return;
    if (!target.select)
        QVERIFY(component->componentImage().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Refused the snapshot")), 60000);
    if (target.select)
        QTRY_VERIFY_WITH_TIMEOUT(target.shownSnapshot().isNull(), 20000);
    // The window still answers.
    laterMessageHandled(peer, server, 20000);
}

// A snapshot within every bound that takes seconds to draw, answered for the component shown:
// the window answers the peer while it is drawn, and shows it once it is.
void slowSnapshotAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    // Nothing draws a snapshot without a window to show it.
    if (!target.select)
        return;
    testpeer::Peer *peer = served.peer;
    PZInterfaceServer *server = served.server;
    PZInterfaceComponent *component = firstRootShown(target, peer, server);
    if (!component)
        return;
    const QByteArray svg = svgSlowToDraw();
    LongestGap gap;
    QElapsedTimer drawn;
    drawn.start();
    server->fetchImage(component->index());
    asAttacker([&] {
        peer->sendMessage(QVariantMap { { QStringLiteral("result"), QStringLiteral("get-image") },
            { QStringLiteral("component"), component->index() }, { QStringLiteral("image"), svg },
            { QStringLiteral("scale"), 1.0 } });
    });
    laterMessageHandled(peer, server, 60000);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(target.shownSnapshot().size(), svgSlowToDrawSize, 300000);
    const qint64 longest = gap.longestCpuMilliseconds();
    qInfo("snapshot shown after %lld ms; longest GUI block meanwhile %lld ms, of which the GUI "
          "thread ran up to %lld ms",
        drawn.elapsed(), gap.longestMilliseconds(), longest);
    // In the GUI thread's own time, which waiting for a processor on a loaded machine does not
    // lengthen: far more than a turn of the event loop takes, far less than the drawing. A GUI
    // thread that waited for the drawing would be held as long, if not busy.
    QVERIFY2(longest < 500,
        qPrintable(QStringLiteral("the GUI thread ran %1 ms in one turn").arg(longest)));
    QVERIFY2(gap.longestMilliseconds() < 10'000,
        qPrintable(QStringLiteral("the GUI thread was held %1 ms").arg(gap.longestMilliseconds())));
}

QVariantMap componentDictionary(quint64 index, const QString &className, const QStringList &types,
    const QString &superclasses, const QVariantMap &properties = QVariantMap())
{
    return { { QStringLiteral("index"), index }, { QStringLiteral("class"), className },
        { QStringLiteral("types"), QVariant(types) },
        { QStringLiteral("superclasses"), superclasses },
        { QStringLiteral("properties"), properties } };
}

QVariantMap treeOf(const QList<QVariantMap> &dictionaries)
{
    QVariantMap components;
    QVariantList roots;
    for (const QVariantMap &dictionary : dictionaries) {
        components.insert(dictionary.value(QStringLiteral("index")).toString(), dictionary);
        roots.append(dictionary.value(QStringLiteral("index")));
    }
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), roots }, { QStringLiteral("components"), components } };
}

// A tree whose components are each a kind of thousands of types, with as deep a chain of
// superclasses, then selected all: the lists past their bounds are refused, the components
// are kept, and selecting them walks no chain.
void thousandsOfTypesAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    constexpr int typeCount = 4000;
    QStringList types { QStringLiteral("NSView"), QStringLiteral("NSControl") };
    QStringList chain;
    for (int n = 0; n < typeCount; ++n) {
        types.append(QStringLiteral("PZHostileType%1").arg(n));
        chain.append(QStringLiteral("PZHostileClass%1").arg(n));
    }
    QList<QVariantMap> dictionaries;
    for (quint64 index = 1; index <= 8; ++index)
        dictionaries.append(componentDictionary(index, QStringLiteral("PZHostileView%1").arg(index),
            types, chain.join(QStringLiteral(", "))));
    LogLines log;
    asAttacker([&] { served.peer->sendMessage(treeOf(dictionaries)); });
    laterMessageHandled(served.peer, served.server);
    if (QTest::currentTestFailed())
        return;
    const QHash<quint64, PZInterfaceComponentPtr> table
        = served.server->interfaceComponentsByIndex();
    QCOMPARE(table.size(), 8);
    QList<PZInterfaceComponent *> selected;
    for (const PZInterfaceComponentPtr &component : table) {
        QVERIFY2(component->types().size() <= 256 && component->superclassNames().size() < 20'000,
            qPrintable(QStringLiteral("%1 types, superclasses of %2 characters")
                           .arg(component->types().size())
                           .arg(component->superclassNames().size())));
        selected.append(component.get());
    }
    QVERIFY(log.contains(QStringLiteral("types of component")));
    if (target.select)
        target.select(served.server, selected);
    laterMessageHandled(served.peer, served.server);
}

// A tree whose components are each a kind of a list of types of its own, more lists than Ocellan
// shares the sets of, and some with long names: each component is a kind of its own types
// only.
void manyTypeListsAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    constexpr int componentCount = 3000;
    const QString longName(2000, QLatin1Char('T'));
    QList<QVariantMap> dictionaries;
    for (int n = 1; n <= componentCount; ++n) {
        QStringList types { QStringLiteral("NSView"), QStringLiteral("PZHostileType%1").arg(n) };
        if (n % 10 == 0)
            types.append(longName + QString::number(n));
        dictionaries.append(componentDictionary(
            quint64(n), QStringLiteral("PZHostileView"), types, QStringLiteral("NSView")));
    }
    asAttacker([&] { served.peer->sendMessage(treeOf(dictionaries)); });
    laterMessageHandled(served.peer, served.server);
    if (QTest::currentTestFailed())
        return;
    const QHash<quint64, PZInterfaceComponentPtr> table
        = served.server->interfaceComponentsByIndex();
    QCOMPARE(table.size(), componentCount);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const PZInterfaceComponent &component = **it;
        const quint64 n = it.key();
        const QString own = QStringLiteral("PZHostileType%1").arg(n);
        const QString other = QStringLiteral("PZHostileType%1").arg(n % componentCount + 1);
        QVERIFY2(component.isKindOf(QStringLiteral("NSView")) && component.isKindOf(own)
                && !component.isKindOf(other)
                && component.isKindOf(longName + QString::number(n)) == (n % 10 == 0),
            qPrintable(QStringLiteral("component %1 is a kind of %2")
                           .arg(n)
                           .arg(component.types().join(QStringLiteral(", ")).left(200))));
    }
}

// A class name and a title of the peer's holding line breaks and bidirectional overrides: every
// log line about them stays one line, and the title shows on one line, in order.
void forgedLogLinesAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    const QString forged = QStringLiteral("\n<interfacecomponent.cpp:1> Forged line\r\x1b[2J");
    const QString className = QStringLiteral("NSWindow") + forged;
    const QString title = QStringLiteral("Title\u202Edesrever\u202C\nNext row\u2028\u2066x\u2069");
    LogLines log;
    served.peer->sendMessage(
        treeOf({ componentDictionary(1, className, { QStringLiteral("NSWindow") },
            QStringLiteral("NSResponder") + forged, { { QStringLiteral("title"), title } }) }));
    laterMessageHandled(served.peer, served.server);
    if (QTest::currentTestFailed())
        return;
    const PZInterfaceComponentPtr window = served.server->componentWithIndex(1);
    QVERIFY(window);
    // A key the target never reported, as an inspector reads it, and a malformed result.
    (void)platform::valueForKey(window.get(), QStringLiteral("missing") + forged);
    platform::setValue(window.get(), QVariant(QStringLiteral("x")), QStringLiteral("properties"));
    served.peer->sendMessage(QVariantMap { { QStringLiteral("result"), QString(forged) } });
    laterMessageHandled(served.peer, served.server);
    if (target.select)
        target.select(served.server, { window.get() });
    const QStringList lines = log.lines();
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && c.unicode() != 0x2028
                    && !(c.unicode() >= 0x202a && c.unicode() <= 0x202e)
                    && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069),
                qPrintable(QStringLiteral("a log line holds U+%1: %2")
                               .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                               .arg(line.toHtmlEscaped())));
    }
    const QString shown = window->componentTitle();
    for (const QChar c : shown)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x2028
                && !(c.unicode() >= 0x202a && c.unicode() <= 0x202e)
                && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069),
            qPrintable(
                QStringLiteral("the title holds U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
    QVERIFY(
        shown.contains(QStringLiteral("desrever")) && shown.contains(QStringLiteral("Next row")));
}

// Thousands of malformed messages, each worth a line: the log takes a burst, then a few lines a
// second, and says how many it left out.
void logFloodAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    constexpr int floodCount = 20'000;
    LogLines log;
    QElapsedTimer clock;
    clock.start();
    asAttacker([&] {
        for (int n = 0; n < floodCount; ++n)
            served.peer->sendMessage(
                QVariantMap { { QStringLiteral("result"), QStringLiteral("noise %1").arg(n) } });
    });
    laterMessageHandled(served.peer, served.server);
    if (QTest::currentTestFailed())
        return;
    const qsizetype written = log.count();
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    qInfo("%lld lines written for %d malformed messages in about %lld s", qint64(written),
        floodCount, seconds);
    // The budget's burst and rate, with room for the lines of other sources.
    QVERIFY2(written <= 200 + 20 * seconds + 100,
        qPrintable(QStringLiteral("%1 lines written").arg(written)));
    served.peer->sendMessage(QVariantMap { { QStringLiteral("result"), QStringLiteral("last") } });
    laterMessageHandled(served.peer, served.server);
}

// The children of component n in a branched tree of this many: 4n - 2 … 4n + 1, those that
// exist, in that order or reversed.
QList<int> branchedChildren(int index, int count, bool reversed)
{
    QList<int> children;
    for (int child = 4 * index - 2; child <= 4 * index + 1 && child <= count; ++child)
        children.append(child);
    if (reversed)
        std::reverse(children.begin(), children.end());
    return children;
}

// One root; component n has the children 4n - 2 … 4n + 1 that exist, so about a quarter of the
// components have children, and the rows of a parent are split by the rows of its children.
// Each component's class name ends with its index, so its row tells it apart.
QVariantMap branchedTree(int count, bool reversed = false)
{
    QVariantMap components;
    for (int index = 1; index <= count; ++index) {
        QVariantList children;
        for (const int child : branchedChildren(index, count, reversed))
            children.append(child);
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), QStringLiteral("QWidget%1").arg(index) },
                { QStringLiteral("components"), children } });
    }
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 1 } },
        { QStringLiteral("components"), components } };
}

// The peer sends a branched tree of this many components, and where there is an outline its
// server is selected and the outline focused with its one root current; the outline, or null
// where there is none or a check failed.
QTreeView *branchedTreeShown(const Target &target, const Target::ServedPeer &served, int count)
{
    asAttacker([&] { served.peer->sendMessage(branchedTree(count)); });
    laterMessageHandled(served.peer, served.server);
    QTreeView *view = nullptr;
    [&] {
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(served.server->interfaceComponentsByIndex().size(), count);
        if (!target.outline)
            return;
        target.select(served.server, {});
        view = target.outline();
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 1, 20000);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
    }();
    return QTest::currentTestFailed() ? nullptr : view;
}

// A branched tree of 99,999 components: "*" on its root expands every row and Ctrl+A selects
// every row of the outline. Both finish, the window answers the peer meanwhile, and the whole
// tree becomes the interface's selection; then the peer leaves.
void expandAndSelectAllAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    // As many as a tree shown may hold.
    constexpr int count = 99'999;
    // The rows with children: components 1 … 25,000.
    constexpr int parents = (count + 2) / 4;
    QPointer<PZInterfaceServer> server = served.server;
    QTreeView *view = branchedTreeShown(target, served, count);
    if (!view)
        return;
    const QModelIndex root = view->model()->index(0, 0);
    int expansions = view->isExpanded(root) ? 1 : 0;
    const QMetaObject::Connection counter
        = QObject::connect(view, &QTreeView::expanded, [&expansions] { ++expansions; });
    const auto disconnect = qScopeGuard([counter] { QObject::disconnect(counter); });
    LongestGap gap;
    QTest::keyClick(view, Qt::Key_Asterisk);
    // The window answers while the rows open.
    laterMessageHandled(served.peer, server, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(expansions >= parents, 300000);
    QVERIFY(testkit::allExpanded(view));
    // Far more than a step of either takes, far less than doing either in one step.
    if (!checkLongestBlock(gap, QStringLiteral("expand all"), 500))
        return;

    gap.reset();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    laterMessageHandled(served.peer, server, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(server->interface()->selectedTreeNodes().size(), count, 300000);
    if (target.inspectorTook)
        QTRY_VERIFY_WITH_TIMEOUT(target.inspectorTook(count), 300000);
    if (!checkLongestBlock(gap, QStringLiteral("select all"), 500))
        return;
    // In display order.
    QCOMPARE(
        server->interface()->selectedTreeNodes().constFirst()->component()->index(), quint64(1));
    QCOMPARE(server->interface()->selectedTreeNodes().at(1)->component()->index(), quint64(2));
    QCOMPARE(server->interface()->selectedTreeNodes().at(2)->component()->index(), quint64(6));

    leaveAndWaitForRelease(served.peer, server);
}

// The titles of the rows under the parent and of their descendants, depth first, read from the
// outline's tree nodes: reading a row's data would have the model follow that row from then on,
// as it does only for the rows a view shows.
void collectRowTitles(
    const QAbstractItemModel *model, const QModelIndex &parent, QStringList &titles)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const auto *node = static_cast<const platform::TreeNode *>(index.internalPointer());
        titles.append(platform::valueForKeyPath(
            node->representedObject(), QString(PZInterfaceTreeNode::Key::componentTitle))
                          .toString());
        collectRowTitles(model, index, titles);
    }
}

// The titles a branched tree's rows show, depth first.
QStringList branchedTitles(int count, bool reversed)
{
    QStringList titles;
    std::vector<int> pending { 1 };
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        titles.append(QStringLiteral("QWidget%1").arg(index));
        const QList<int> children = branchedChildren(index, count, reversed);
        pending.insert(pending.end(), children.crbegin(), children.crend());
    }
    return titles;
}

// The rows the outline's selection holds, each counted once, in time linear in the rows (the
// selection model's own list of selected rows compares each row with every range).
qsizetype selectedRowCount(const QTreeView *view)
{
    QSet<quintptr> rows;
    for (const QItemSelectionRange &range : view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(range.model()->index(row, 0, range.parent()).internalId());
    }
    return rows.size();
}

// The peer's tree of this many components shown in the outline, every row expanded with "*"
// and selected with Ctrl+A; the outline, or null where there is none or a check failed.
QTreeView *treeShownAllSelected(const Target &target, const Target::ServedPeer &served, int count)
{
    QTreeView *view = branchedTreeShown(target, served, count);
    if (!view)
        return nullptr;
    [&] {
        QTest::keyClick(view, Qt::Key_Asterisk);
        QTRY_VERIFY_WITH_TIMEOUT(testkit::allExpanded(view), 120000);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(
            served.server->interface()->selectedTreeNodes().size(), count, 120000);
        if (target.inspectorTook)
            QTRY_VERIFY_WITH_TIMEOUT(target.inspectorTook(count), 120000);
    }();
    return QTest::currentTestFailed() ? nullptr : view;
}

// The components of the large-selection rows: 20,000 unless the environment names more. The
// suites run them at 20,000 to stay within their time on a loaded machine; a larger tree
// (50,000) is measured by hand with the same rows.
int largeSelectionCount()
{
    constexpr int fallback = 20'000;
    const int asked = qEnvironmentVariableIntValue("OCELLAN_HOSTILE_SELECTION_COMPONENTS");
    return asked > 0 ? asked : fallback;
}

// A branched tree of 20,000 components, every row expanded with "*" and selected with Ctrl+A,
// whose child lists the peer reverses on each refresh: each new order shows within turns of
// the event loop that stay short, and every row stays expanded and selected.
void reversedListsAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    const int count = largeSelectionCount();
    QPointer<PZInterfaceServer> server = served.server;
    QTreeView *view = treeShownAllSelected(target, served, count);
    if (!view)
        return;

    LongestGap gap;
    for (int refresh = 1; refresh <= 4; ++refresh) {
        const bool reversed = refresh % 2 == 1;
        asAttacker([&] { served.peer->sendMessage(branchedTree(count, reversed)); });
        laterMessageHandled(served.peer, server, 120000);
        if (QTest::currentTestFailed())
            return;
        const QStringList expected = asAttacker([&] { return branchedTitles(count, reversed); });
        // Read off Ocellan's clock: the test's own walk of the rows is not Ocellan's work.
        const auto shown = [&] {
            return asAttacker([&] {
                QStringList titles;
                collectRowTitles(view->model(), {}, titles);
                return titles;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown() == expected, 120000);
    }
    if (!checkLongestBlock(
            gap, QStringLiteral("four refreshes of %1 components' reversed lists").arg(count), 100))
        return;
    QVERIFY(testkit::allExpanded(view));
    QCOMPARE(server->interface()->selectedTreeNodes().size(), count);
    QTRY_COMPARE_WITH_TIMEOUT(selectedRowCount(view), count, 120000);

    leaveAndWaitForRelease(served.peer, server);
}

// The same components as a branched tree, or as chains under its root: component 1 has the
// components 2, 2 + length, 2 + 2 × length … as children, each the head of a chain of
// this length.
QVariantMap chainedTree(int count, int length)
{
    QVariantMap components;
    const auto add = [&components](int index, const QVariantList &children) {
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), QStringLiteral("QWidget%1").arg(index) },
                { QStringLiteral("components"), children } });
    };
    QVariantList heads;
    for (int index = 2; index <= count; ++index) {
        const bool head = (index - 2) % length == 0;
        if (head)
            heads.append(index);
        const bool last = (index - 1) % length == 0 || index == count;
        add(index, last ? QVariantList() : QVariantList { index + 1 });
    }
    add(1, heads);
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 1 } },
        { QStringLiteral("components"), components } };
}

// A branched tree of 20,001 components, every row expanded with "*" and selected with Ctrl+A,
// that the peer sends in turn as chains 200 deep and as it was: almost every component changes
// its parent at each refresh, and the selection follows every component to its new place
// within turns of the event loop that stay short.
void reshapedTreeAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    const int count = largeSelectionCount() + 1;
    constexpr int chainLength = 200;
    QPointer<PZInterfaceServer> server = served.server;
    QTreeView *view = treeShownAllSelected(target, served, count);
    if (!view)
        return;

    LongestGap gap;
    for (int refresh = 1; refresh <= 4; ++refresh) {
        const bool chained = refresh % 2 == 1;
        asAttacker([&] {
            served.peer->sendMessage(
                chained ? chainedTree(count, chainLength) : branchedTree(count));
        });
        laterMessageHandled(served.peer, server, 120000);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(view->model()->index(0, 0)),
            chained ? (count - 2) / chainLength + 1 : 4, 120000);
        QCOMPARE(server->interface()->selectedTreeNodes().size(), count);
        // Counted off Ocellan's clock.
        QTRY_COMPARE_WITH_TIMEOUT(
            asAttacker([&] { return selectedRowCount(view); }), count, 120000);
    }
    if (!checkLongestBlock(gap,
            QStringLiteral("four refreshes of a tree of %1 components changing its shape")
                .arg(count),
            100))
        return;

    leaveAndWaitForRelease(served.peer, server);
}

// The editor of the key on the Attributes pane, once it shows. Choosing the pane and walking its
// views are the test's doing, not the peer's, and are read off Ocellan's clock.
PZInspectorProperty *shownEditor(const Target &target, const QString &key)
{
    return asAttacker([&] { return target.shownEditors(1).value(key); });
}

// Components whose values are bounded by what the peer reports beside them, the bounds
// hostile: of another kind than the value, texts of 1 MiB, NaNs and infinities, a minimum past
// its maximum. Each is selected, its value written, and the write refused as a bad value: the
// status line says so in a bounded line, naming a range only where one holds.
void hostileBoundsAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer || !target.select || !target.shownStatus)
        return;
    QPointer<PZInterfaceServer> server = served.server;
    served.peer->setRefusalFields({ { QStringLiteral("refusal"), QStringLiteral("bad-value") } });
    const QString mebibyte(1024 * 1024, u'x');
    const auto number = [](double value) { return QVariant(value); };
    const auto size = [](double width, double height) {
        return QVariant::fromValue(platform::Size { width, height });
    };
    const auto date
        = [](double seconds) { return QVariant::fromValue(platform::Date { seconds }); };
    const QStringList slider { QStringLiteral("NSSlider"), QStringLiteral("NSControl"),
        QStringLiteral("NSView") };
    const QString controlChain = QStringLiteral("NSControl, NSView, NSResponder");
    const auto bounded
        = [&](quint64 index, const QString &key, const QVariant &value, const QString &minimumKey,
              const QVariant &minimum, const QString &maximumKey, const QVariant &maximum) {
              const bool window = key == QLatin1String("pzContentSize");
              const bool picker = key == QLatin1String("objectValue");
              return componentDictionary(index,
                  window ? QStringLiteral("NSWindow")
                         : (picker ? QStringLiteral("NSDatePicker") : QStringLiteral("NSSlider")),
                  window ? QStringList { QStringLiteral("NSWindow") }
                         : (picker ? QStringList { QStringLiteral("NSDatePicker"),
                                QStringLiteral("NSControl"), QStringLiteral("NSView") }
                                   : slider),
                  window ? QStringLiteral("NSResponder") : controlChain,
                  { { key, value }, { minimumKey, minimum }, { maximumKey, maximum } });
          };
    const QString minValue = QStringLiteral("minValue");
    const QString maxValue = QStringLiteral("maxValue");
    const QString doubleValue = QStringLiteral("doubleValue");
    const struct
    {
        QVariantMap component;
        QVariant written;
        bool range;
    } cases[] = {
        { bounded(9001, doubleValue, number(5), minValue, mebibyte, maxValue, number(10)),
            number(50), false },
        { bounded(
              9002, doubleValue, number(5), minValue, number(qQNaN()), maxValue, number(qInf())),
            number(51), false },
        { bounded(9003, doubleValue, number(5), minValue, number(100), maxValue, number(0)),
            number(52), false },
        { bounded(9004, doubleValue, number(5), minValue, number(-1e308), maxValue, number(1e308)),
            number(qInf()), true },
        { bounded(9005, QStringLiteral("pzContentSize"), size(100, 100),
              QStringLiteral("pzContentMinSize"), size(qQNaN(), -qInf()),
              QStringLiteral("pzContentMaxSize"), mebibyte),
            size(1e308, 1), false },
        { bounded(9006, QStringLiteral("objectValue"), date(0), QStringLiteral("pzMinDate"),
              number(3), QStringLiteral("pzMaxDate"), date(1e9)),
            date(2e9), false },
    };
    QList<QVariantMap> dictionaries;
    for (const auto &each : cases)
        dictionaries.append(each.component);
    asAttacker([&] { served.peer->sendMessage(treeOf(dictionaries)); });
    laterMessageHandled(served.peer, server);
    if (QTest::currentTestFailed())
        return;
    for (const auto &each : cases) {
        const quint64 index = each.component.value(QStringLiteral("index")).toULongLong();
        const PZInterfaceComponentPtr component = server->componentWithIndex(index);
        QVERIFY(component);
        const QVariantMap properties = each.component.value(QStringLiteral("properties")).toMap();
        QString written;
        for (const QString &candidate : { QStringLiteral("doubleValue"),
                 QStringLiteral("objectValue"), QStringLiteral("pzContentSize") }) {
            if (properties.contains(candidate))
                written = candidate;
        }
        target.select(server, { component.get() });
        const QString before = target.shownStatus();
        platform::setValueForKeyPath(component.get(), each.written, written);
        QTRY_VERIFY_WITH_TIMEOUT(target.shownStatus() != before
                && target.shownStatus().contains(QStringLiteral("is not a value")),
            20000);
        const QString message = target.shownStatus();
        QVERIFY2(message.size() < 1000, qPrintable(QString::number(message.size())));
        QVERIFY2(
            message.contains(QStringLiteral("which takes")) == each.range, qPrintable(message));
    }
    leaveAndWaitForRelease(served.peer, server);
}

// A window and a button whose titles are 50 MiB of text each, selected in turn: every step
// takes short turns of the event loop, the outline and the inspector show a bounded part of
// each title, and the title field that shows a part is not editable, so it cannot write that
// part back. Then the peer leaves.
void hugeTitlesAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    QPointer<PZInterfaceServer> server = served.server;
    constexpr qsizetype length = qsizetype(50) * 1024 * 1024;
    {
        const QVariantMap tree = asAttacker([&] {
            QString title = QStringLiteral("Huge window ");
            title += QString(length - title.size(), u'w');
            QString button = QStringLiteral("Huge button ");
            button += QString(length - button.size(), u'b');
            return treeOf(
                { componentDictionary(1, QStringLiteral("NSWindow"), { QStringLiteral("NSWindow") },
                      QStringLiteral("NSResponder"), { { QStringLiteral("title"), title } }),
                    componentDictionary(2, QStringLiteral("NSButton"),
                        { QStringLiteral("NSView"), QStringLiteral("NSControl"),
                            QStringLiteral("NSButton") },
                        QStringLiteral("NSControl, NSView, NSResponder"),
                        { { QStringLiteral("title"), button } }) });
        });
        asAttacker([&] { served.peer->sendMessage(tree); });
    }
    laterMessageHandled(served.peer, server, 120000);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(server->interfaceComponentsByIndex().size(), 2);
    const PZInterfaceComponentPtr window = server->componentWithIndex(1);
    const PZInterfaceComponentPtr button = server->componentWithIndex(2);
    // The outline's and the path bar's title.
    for (const PZInterfaceComponentPtr &component : { window, button }) {
        const QString title = component->componentTitle();
        QVERIFY2(title.size() < 4096 && title.endsWith(u'\u2026'),
            qPrintable(QStringLiteral("a title of %1 characters").arg(title.size())));
    }
    if (!target.select)
        return;
    LongestGap gap;
    for (const PZInterfaceComponentPtr &component : { window, button, window, button }) {
        target.select(server, { component.get() });
        if (target.inspectorTook)
            QTRY_VERIFY_WITH_TIMEOUT(target.inspectorTook(1), 120000);
        if (!target.shownEditors)
            continue;
        // The Attributes pane shows the title.
        const auto titleField = [&]() -> QTextEdit * {
            const auto *editor = qobject_cast<PZInspectorStringProperty *>(
                shownEditor(target, QStringLiteral("title")));
            return editor ? editor->textField() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            titleField() && titleField()->toPlainText().startsWith(u"Huge"), 120000);
        const QString shown = titleField()->toPlainText();
        QVERIFY2(shown.size() < 64 * 1024 && shown.endsWith(u'\u2026'),
            qPrintable(QStringLiteral("a field of %1 characters").arg(shown.size())));
        QVERIFY(titleField()->isReadOnly());
    }
    laterMessageHandled(served.peer, server, 120000);
    if (!checkLongestBlock(gap, QStringLiteral("huge titles selected in turn"), 100))
        return;
    leaveAndWaitForRelease(served.peer, server);
}

// The text view's editor on the Attributes pane, once it shows a text.
PZInspectorAttributedStringProperty *shownTextEditor(const Target &target)
{
    auto *editor = qobject_cast<PZInspectorAttributedStringProperty *>(
        shownEditor(target, QStringLiteral("pzAttributedString")));
    return editor && !editor->textView()->toPlainText().isEmpty() ? editor : nullptr;
}

// A text view whose text the target reports whole, selected in turn with its window: every step
// takes short turns of the event loop; the inspector shows a bounded part of the text, says so,
// and refuses to edit it, so no edit writes that part back in place of the whole. Then the peer
// leaves.
void largeTextViewAttack(const Target &target,
    const std::function<platform::AttributedString()> &makeText,
    const QString &noteOfShortText = QStringLiteral("too costly"))
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    QPointer<PZInterfaceServer> server = served.server;
    const auto textViewOf = [](quint64 index, const platform::AttributedString &text) {
        return componentDictionary(index, QStringLiteral("NSTextView"),
            { QStringLiteral("NSTextView"), QStringLiteral("NSText"), QStringLiteral("NSView") },
            QStringLiteral("NSText, NSView, NSResponder"),
            { { QStringLiteral("pzAttributedString"), QVariant::fromValue(text) } });
    };
    const qsizetype length = asAttacker([&] {
        const platform::AttributedString text = makeText();
        served.peer->sendMessage(
            treeOf({ componentDictionary(1, QStringLiteral("NSWindow"),
                         { QStringLiteral("NSWindow") }, QStringLiteral("NSResponder"),
                         { { QStringLiteral("title"), QStringLiteral("Log") } }),
                textViewOf(2, text), textViewOf(3, { QStringLiteral("A short note."), {} }) }));
        return text.string.size();
    });
    laterMessageHandled(served.peer, server, 120000);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(server->interfaceComponentsByIndex().size(), 3);
    if (!target.select || !target.shownEditors)
        return;
    const PZInterfaceComponentPtr window = server->componentWithIndex(1);
    const PZInterfaceComponentPtr textView = server->componentWithIndex(2);
    // A text view's inspector is built when the first one is shown, whatever its text: a short
    // one is shown first, so the blocks measured are the long text's.
    target.select(server, { server->componentWithIndex(3).get() });
    QTRY_VERIFY_WITH_TIMEOUT(target.inspectorTook(1) && shownTextEditor(target), 60000);
    const qint64 residentBefore = testkit::residentBytes();
    qint64 residentMost = residentBefore;
    LongestGap gap;
    for (const PZInterfaceComponentPtr &component :
        { textView, window, textView, window, textView }) {
        target.select(server, { component.get() });
        QTRY_VERIFY_WITH_TIMEOUT(target.inspectorTook(1), 300000);
        if (component == window)
            continue;
        QTRY_VERIFY_WITH_TIMEOUT(
            shownTextEditor(target) && shownTextEditor(target)->showsPart(), 300000);
        residentMost = std::max(residentMost, testkit::residentBytes());
        const PZInspectorAttributedStringProperty *editor = shownTextEditor(target);
        const qsizetype shown = editor->textView()->toPlainText().size();
        QVERIFY2(shown <= platform::ShownFieldLimit + 1,
            qPrintable(QStringLiteral("a text view of %1 characters").arg(shown)));
        QVERIFY(editor->partNote()->isVisible());
        // A text within the editor's length shows clamped, as too costly to lay out, or with
        // stand-ins.
        QVERIFY2(length > platform::ShownFieldLimit
                ? editor->partNote()->text().contains(QLocale().toString(length))
                : editor->partNote()->text().contains(noteOfShortText),
            qPrintable(editor->partNote()->text()));
        QVERIFY(editor->textView()->isReadOnly());
    }
    // Typing and an alignment change nothing on the target: nothing reaches the peer before the
    // next message Ocellan sends, which follows anything sent before it.
    PZInspectorAttributedStringProperty *editor = shownTextEditor(target);
    served.peer->clearReceived();
    editor->textView()->setFocus();
    QTest::keyClicks(editor->textView(), QStringLiteral("typed"));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    editor->setSelectedRange({ 0, 10 });
    editor->selectSegment(PZInspectorAttributedStringProperty::AlignRightSegment);
    server->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(
        served.peer->receivedCommands().contains(QStringLiteral("get-components")), 60000);
    QVERIFY2(!served.peer->receivedCommands().contains(QStringLiteral("set-property")),
        qPrintable(served.peer->receivedCommands().join(u' ')));
    qInfo("resident memory grew by up to %lld MiB while the text view was shown",
        (residentMost - residentBefore) / (1024 * 1024));
    if (!checkLongestBlock(gap,
            QStringLiteral("text view of %1 characters selected in turn").arg(qint64(length)), 100))
        return;
    leaveAndWaitForRelease(served.peer, server);
}

// A thousand connections from loopback, each reset by its peer before the listener takes it,
// with remote connections refused: none of them is called remote. They come in batches the
// listener's backlog holds; each batch is followed by a connection that stays, which the listener
// takes after the batch.
void connectsResetAttack(const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    const bool refused = target.service->refusesRemoteConnections();
    const auto restore
        = qScopeGuard([&target, refused] { target.service->setRefusesRemoteConnections(refused); });
    target.service->setRefusesRemoteConnections(true);
    const quint16 port = target.service->port();
    const int open = target.service->connectionCount();
    LogLines log;
    constexpr int total = 1000;
    constexpr int batch = 25;
    for (int sent = 0; sent < total; sent += batch) {
        asAttacker([&] {
            std::vector<int> descriptors;
            for (int n = 0; n < batch; ++n) {
                if (const int descriptor = connectedDescriptor(port); descriptor >= 0)
                    descriptors.push_back(descriptor);
            }
            // Closed at once with a reset, not an orderly end.
            for (const int descriptor : descriptors) {
                const linger reset { 1, 0 };
                ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(descriptor);
            }
        });
        raw.clear();
        connectRaw(port, raw, 1);
        const quint16 marker = raw[0]->localPort();
        QTRY_VERIFY_WITH_TIMEOUT(serverWithPeerPort(target.servers(), marker), 20000);
        // The batch's connections have ended before the next comes.
        QTRY_VERIFY_WITH_TIMEOUT(target.service->connectionCount() <= open + 1, 20000);
    }
    const QStringList lines = log.lines();
    const qsizetype remote = std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains(QStringLiteral("remote connections are not allowed"));
    });
    QVERIFY2(remote == 0,
        qPrintable(QStringLiteral("%1 lines call loopback peers remote: %2")
                       .arg(remote)
                       .arg(lines.join(u'|').left(2000))));
}

// A window with sizes and numbers, a view with a frame, and constraints whose constants are
// infinities, NaNs (one of them negative), ±1e308 and the largest integers: the inspector's
// fields show each as the number formatter writes it, never blank, "INF" or a sign on NaN, and
// the outline's rows as their titles print it.
void extremeNumbersAttack(const Target &target)
{
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    const double inf = qInf();
    const double nan = qQNaN();
    const auto size = [](double width, double height) {
        return QVariant::fromValue(platform::Size { width, height });
    };
    const auto rect = [](double x, double y, double width, double height) {
        return QVariant::fromValue(platform::Rect { { x, y }, { width, height } });
    };
    const QVariantMap window { { QStringLiteral("title"), QStringLiteral("Extreme") },
        { QStringLiteral("pzVisible"), true },
        { QStringLiteral("pzContentSize"), size(inf, 1e308) },
        { QStringLiteral("pzContentMinSize"), size(-inf, -nan) },
        { QStringLiteral("pzContentMaxSize"), size(-1e308, nan) },
        { QStringLiteral("pzContentBorderThicknessMaxYEdge"), std::numeric_limits<quint64>::max() },
        { QStringLiteral("pzContentBorderThicknessMinYEdge"),
            std::numeric_limits<qint64>::min() } };
    const QVariantMap view { { QStringLiteral("hidden"), false },
        { QStringLiteral("frame"), rect(-inf, 1e308, nan, -1e308) } };
    const QList<double> constants { -inf, inf, nan, -nan, 1e308, -1e308 };
    QVariantMap components {
        { QStringLiteral("1"),
            QVariantMap { { QStringLiteral("index"), 1 },
                { QStringLiteral("class"), QStringLiteral("NSWindow") },
                { QStringLiteral("types"), QStringList { QStringLiteral("NSWindow") } },
                { QStringLiteral("properties"), window },
                { QStringLiteral("components"), QVariantList { 2, 9 } } } },
    };
    QVariantList constraints;
    for (qsizetype n = 0; n < constants.size(); ++n) {
        const int index = 3 + int(n);
        constraints.append(index);
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), QStringLiteral("NSLayoutConstraint") },
                { QStringLiteral("types"), QStringList { QStringLiteral("NSLayoutConstraint") } },
                { QStringLiteral("properties"),
                    QVariantMap { { QStringLiteral("firstAttribute"), 7 },
                        { QStringLiteral("secondAttribute"), 0 },
                        { QStringLiteral("constant"), constants.at(n) } } } });
    }
    components.insert(QStringLiteral("2"),
        QVariantMap { { QStringLiteral("index"), 2 },
            { QStringLiteral("class"), QStringLiteral("NSView") },
            { QStringLiteral("types"), QStringList { QStringLiteral("NSView") } },
            { QStringLiteral("properties"), view },
            { QStringLiteral("components"), constraints } });
    // A frame whose top edge infinities of opposite signs put nowhere.
    components.insert(QStringLiteral("9"),
        QVariantMap { { QStringLiteral("index"), 9 },
            { QStringLiteral("class"), QStringLiteral("NSView") },
            { QStringLiteral("types"), QStringList { QStringLiteral("NSView") } },
            { QStringLiteral("properties"),
                QVariantMap { { QStringLiteral("hidden"), false },
                    { QStringLiteral("frame"), rect(inf, -inf, inf, inf) } } } });
    served.peer->sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
            { QStringLiteral("rootComponents"), QVariantList { 1 } },
            { QStringLiteral("components"), components } });
    laterMessageHandled(served.peer, served.server);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(served.server->interfaceComponentsByIndex().size(), 3 + constants.size());

    const QString huge = QStringLiteral("1") + QString(308, u'0');
    if (target.outline) {
        target.select(served.server, {});
        QTreeView *outline = target.outline();
        QVERIFY(outline);
        const QStringList expected { QStringLiteral("NSWindow - Extreme"), QStringLiteral("NSView"),
            QStringLiteral("Width - (-inf)"), QStringLiteral("Width - (inf)"),
            QStringLiteral("Width - (nan)"), QStringLiteral("Width - (nan)"),
            QStringLiteral("Width - (1e+308)"), QStringLiteral("Width - (-1e+308)"),
            QStringLiteral("NSView") };
        QStringList titles;
        QTRY_COMPARE_WITH_TIMEOUT(
            (titles.clear(), collectRowTitles(outline->model(), {}, titles), titles), expected,
            20000);
    }
    if (!target.shownNumbers)
        return;
    const struct
    {
        quint64 component;
        QMap<QString, QString> numbers;
    } shown[] = {
        { 1,
            { { QStringLiteral("pzContentSize.width"), QStringLiteral("\u221e") },
                { QStringLiteral("pzContentSize.height"), huge },
                { QStringLiteral("pzContentMinSize.width"), QStringLiteral("-\u221e") },
                { QStringLiteral("pzContentMinSize.height"), QStringLiteral("NaN") },
                { QStringLiteral("pzContentMaxSize.width"), u'-' + huge },
                { QStringLiteral("pzContentMaxSize.height"), QStringLiteral("NaN") },
                { QStringLiteral("pzContentBorderThicknessMaxYEdge"),
                    QStringLiteral("18446744073709551615") },
                { QStringLiteral("pzContentBorderThicknessMinYEdge"),
                    QStringLiteral("-9223372036854775808") } } },
        { 2,
            { { QStringLiteral("frame.originX"), QStringLiteral("-\u221e") },
                { QStringLiteral("frame.originY"), huge },
                { QStringLiteral("frame.sizeWidth"), QStringLiteral("NaN") },
                { QStringLiteral("frame.sizeHeight"), u'-' + huge } } },
        { 9,
            { { QStringLiteral("frame.originX"), QStringLiteral("\u221e") },
                { QStringLiteral("frame.originY"), QStringLiteral("-\u221e") },
                { QStringLiteral("frame.sizeWidth"), QStringLiteral("\u221e") },
                { QStringLiteral("frame.sizeHeight"), QStringLiteral("\u221e") } } },
    };
    // A number too wide for its field shows in exponent notation, never as the part of its
    // digits the field has room for.
    const auto readsAs = [](const QString &text, const QString &expected) {
        if (text == expected)
            return true;
        bool textRead = false;
        bool expectedRead = false;
        const double number = text.toDouble(&textRead);
        const double value = expected.toDouble(&expectedRead);
        return text.contains(u'E') && textRead && expectedRead && std::isfinite(value)
            && std::fabs(number / value - 1) < 0.05;
    };
    for (const auto &expected : shown) {
        target.select(
            served.server, { served.server->componentWithIndex(expected.component).get() });
        // The Size pane; the fields of other inspectors there are not looked at.
        const auto numbers = [&] {
            const QMap<QString, QString> all = target.shownNumbers(2);
            QMap<QString, QString> those;
            for (auto it = expected.numbers.cbegin(); it != expected.numbers.cend(); ++it)
                those.insert(it.key(), all.value(it.key(), QStringLiteral("(not shown)")));
            return those;
        };
        const auto shownAsExpected = [&] {
            const QMap<QString, QString> shownNow = numbers();
            for (auto it = expected.numbers.cbegin(); it != expected.numbers.cend(); ++it) {
                if (!readsAs(shownNow.value(it.key()), it.value()))
                    return false;
            }
            return true;
        };
        const auto describeShown = [&] {
            QStringList texts;
            const QMap<QString, QString> shownNow = numbers();
            for (auto it = shownNow.cbegin(); it != shownNow.cend(); ++it)
                texts.append(it.key() + QStringLiteral(": ") + it.value().left(40));
            return texts.join(QStringLiteral(", "));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shownAsExpected(), qPrintable(describeShown()), 20000);
    }
    // The window still answers.
    laterMessageHandled(served.peer, served.server, 20000);
}

// Peers take every place of the listener, each telling who it is and then answering nothing
// it is asked, as a busy target would. None is closed for it: they are still open once a
// connection made after them, that tells nothing, has been closed at its deadline to tell. A
// target that comes takes the place of one of them and keeps it.
void identifiedPeersAttack(
    Attack attack, const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    const int places = target.service->maxConnections();
    connectRaw(target.service->port(), raw, places);
    const QByteArray identity = identityFrame();
    QList<quint16> ports;
    for (const auto &socket : raw) {
        socket->write(identity);
        ports.append(socket->localPort());
    }
    const auto identified = [&target](quint16 port) {
        const PZInterfaceServer *server = serverWithPeerPort(target.servers(), port);
        return server && server->isConnected() && server->hasIdentified();
    };
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(ports.cbegin(), ports.cend(), identified), 20000);
    if (attack == Attack::IdentifiedPeersInEverySlot) {
        // It takes the place of one of them.
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, target.service->port());
        QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::ConnectedState
                && serverWithPeerPort(target.servers(), silent.localPort()),
            20000);
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 20000);
        QCoreApplication::processEvents();
        const qsizetype open = std::count_if(ports.cbegin(), ports.cend(), identified);
        QVERIFY2(open >= places - 1, qPrintable(QStringLiteral("%1 left open").arg(open)));
        return;
    }
    const Target::ServedPeer served = target.servedPeer();
    if (!served.peer)
        return;
    QPointer<PZInterfaceServer> kept = served.server;
    // One more peer that tells who it is takes the place of another idle one, not the target's.
    connectRaw(target.service->port(), raw, 1);
    raw.back()->write(identity);
    QTRY_VERIFY_WITH_TIMEOUT(identified(raw.back()->localPort()), 20000);
    QVERIFY(kept && kept->isConnected());
    QCOMPARE(target.service->connectionCount(), places);
}

// Another process tells the identity and the process id of a target in this process, and
// connects first. Ocellan tells which of the two connections is that process's: the other is
// marked, and never chosen by the identifier over it.
void impostorAttack(const Target &target)
{
    const qint64 pid = QCoreApplication::applicationPid();
    const QString fixturePath
        = testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"));
    testpeer::Fixture fixture = *testpeer::Fixture::load(fixturePath);
    const QString identifier = fixture.info.value(QStringLiteral("bundleIdentifier")).toString();
    const auto claiming = [&](PZInterfaceServer *other) -> PZInterfaceServer * {
        for (PZInterfaceServer *server : target.servers()) {
            if (server && server != other && server->isConnected() && server->hasIdentified()
                && server->processIdentifier() == pid && server->bundleIdentifier() == identifier)
                return server;
        }
        return nullptr;
    };
    QProcess impostor;
    const auto stop = qScopeGuard([&impostor] {
        impostor.kill();
        impostor.waitForFinished();
    });
    impostor.start(testkit::binaryPath(QStringLiteral("tests/support/testpeer/ocellan-testpeer")),
        { QStringLiteral("--port"), QString::number(target.service->port()),
            QStringLiteral("--fixture"), fixturePath, QStringLiteral("--process-identifier"),
            QString::number(pid) });
    QVERIFY(impostor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(claiming(nullptr), 20000);
    QPointer<PZInterfaceServer> posing = claiming(nullptr);

    fixture.info.insert(QStringLiteral("processIdentifier"), pid);
    testpeer::Peer real(fixture);
    real.connectToListener(QStringLiteral("127.0.0.1"), target.service->port());
    QTRY_VERIFY_WITH_TIMEOUT(real.isConnected() && claiming(posing), 20000);
    QPointer<PZInterfaceServer> genuine = claiming(posing);
    QCOMPARE(genuine->server()->peerPort(), real.localPort());
    if (target.chooseByIdentifier) {
        QTRY_COMPARE_WITH_TIMEOUT(target.chooseByIdentifier(identifier, 0), genuine.data(), 20000);
        QCOMPARE(target.chooseByIdentifier(identifier, pid), genuine.data());
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        genuine->processClaim(), PZInterfaceServer::ProcessClaim::Owned, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(
        posing->processClaim(), PZInterfaceServer::ProcessClaim::NotOwned, 20000);
    if (target.shownTitles) {
        const QStringList shownReal = target.shownTitles(genuine);
        const QStringList shownPosing = target.shownTitles(posing);
        QCOMPARE(shownReal.size(), 2);
        QCOMPARE(shownPosing.size(), 2);
        for (int n = 0; n < 2; ++n)
            QVERIFY2(shownPosing.at(n).contains(QStringLiteral("not process"))
                    && !shownReal.at(n).contains(QStringLiteral("not process")),
                qPrintable(QStringLiteral("\"%1\" beside \"%2\"")
                               .arg(shownPosing.at(n), shownReal.at(n))));
    }
    if (!target.selectedServer)
        return;
    // The real one quits while it is shown: the impostor is not chosen in its place.
    QCOMPARE(target.chooseByIdentifier(identifier, pid), genuine.data());
    real.close();
    // Its server goes once its end has been told.
    QTRY_VERIFY_WITH_TIMEOUT(!genuine, 20000);
    QCoreApplication::processEvents();
    QVERIFY(posing && posing->isConnected());
    QVERIFY(target.selectedServer() != posing.data());
}

// More peers than the listener has places, from this process, each telling who it is and
// answering all it is asked. A target that comes is listed and chosen by its identifier all the
// same; it claims its process, which holds one place, and keeps it while as many peers again
// come after it.
void answeringPeersAttack(const Target &target)
{
    const quint16 port = target.service->port();
    const int crowdSize = target.service->maxConnections() + 8;
    const QString fixturePath
        = testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"));
    testpeer::Fixture crowdFixture = *testpeer::Fixture::load(fixturePath);
    crowdFixture.info.insert(
        QStringLiteral("bundleIdentifier"), QStringLiteral("org.example.crowd"));
    std::vector<std::unique_ptr<testpeer::Peer>> crowd;
    int ended = 0;
    // Every peer of the crowd has answered what it was asked, or its connection has ended.
    const auto crowdComes = [&] {
        for (int n = 0; n < crowdSize; ++n) {
            crowd.push_back(std::make_unique<testpeer::Peer>(crowdFixture));
            QObject::connect(
                crowd.back().get(), &testpeer::Peer::disconnected, [&ended] { ++ended; });
            crowd.back()->connectToListener(QStringLiteral("127.0.0.1"), port);
        }
        const auto settled = [&] {
            int answered = 0;
            for (const auto &peer : crowd) {
                const PZInterfaceServer *server = peer->isConnected()
                    ? serverWithPeerPort(target.servers(), peer->localPort())
                    : nullptr;
                answered += server && server->hasAnswered();
            }
            return answered + ended == int(crowd.size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
    };
    crowdComes();
    if (QTest::currentTestFailed())
        return;

    testpeer::Fixture fixture = *testpeer::Fixture::load(fixturePath);
    fixture.info.insert(QStringLiteral("processIdentifier"), QCoreApplication::applicationPid());
    testpeer::Peer real(fixture);
    real.connectToListener(QStringLiteral("127.0.0.1"), port);
    const auto realServer = [&]() -> PZInterfaceServer * {
        PZInterfaceServer *server
            = real.isConnected() ? serverWithPeerPort(target.servers(), real.localPort()) : nullptr;
        return server && server->isConnected() && server->hasIdentified() ? server : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(realServer(), 30000);
    QPointer<PZInterfaceServer> listed = realServer();
    QTRY_COMPARE_WITH_TIMEOUT(
        listed->processClaim(), PZInterfaceServer::ProcessClaim::Owned, 20000);
    if (target.chooseByIdentifier)
        QCOMPARE(target.chooseByIdentifier(listed->bundleIdentifier(), 0), listed.data());

    crowdComes();
    QVERIFY(listed && listed->isConnected());
    QCOMPARE(target.service->connectionCount(), target.service->maxConnections());
}

// Local processes, more than the listener has places, each with a peer that tells who it is
// (its own process), answers all it is asked and connects again as soon as it is closed: each
// newcomer closes another. A target that comes meanwhile is listed and keeps its place while the
// flood goes on, however young it is when newcomers come: the flood's processes lose their own.
void reconnectingFloodAttack(const Target &target)
{
    const int floodSize = target.service->maxConnections() + 8;
    const QString fixturePath
        = testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"));
    std::vector<std::unique_ptr<QProcess>> flood;
    const auto stop = qScopeGuard([&flood] {
        for (const auto &process : flood)
            process->kill();
        for (const auto &process : flood)
            process->waitForFinished();
    });
    int connects = 0;
    for (int n = 0; n < floodSize; ++n) {
        flood.push_back(std::make_unique<QProcess>());
        QProcess *process = flood.back().get();
        QObject::connect(process, &QProcess::readyReadStandardOutput, [process, &connects] {
            while (process->canReadLine())
                connects += process->readLine().startsWith("connected");
        });
        process->start(
            testkit::binaryPath(QStringLiteral("tests/support/testpeer/ocellan-testpeer")),
            { QStringLiteral("--port"), QString::number(target.service->port()),
                QStringLiteral("--fixture"), fixturePath, QStringLiteral("--process-identifier"),
                QStringLiteral("self"), QStringLiteral("--reconnect") });
    }
    // Under way: newcomers have closed others, which came back.
    QTRY_VERIFY_WITH_TIMEOUT(connects > 2 * floodSize, 60000);

    testpeer::Fixture fixture = *testpeer::Fixture::load(fixturePath);
    fixture.info.insert(QStringLiteral("processIdentifier"), QCoreApplication::applicationPid());
    testpeer::Peer real(fixture);
    int realClosed = 0;
    QObject::connect(&real, &testpeer::Peer::disconnected, [&realClosed] { ++realClosed; });
    real.connectToListener(QStringLiteral("127.0.0.1"), target.service->port());
    const auto listed = [&]() -> PZInterfaceServer * {
        PZInterfaceServer *server
            = real.isConnected() ? serverWithPeerPort(target.servers(), real.localPort()) : nullptr;
        return server && server->isConnected() && server->hasIdentified()
                && server->processClaim() == PZInterfaceServer::ProcessClaim::Owned
            ? server
            : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed() || realClosed > 0, 30000);
    QCOMPARE(realClosed, 0);
    const int before = connects;
    QTRY_VERIFY_WITH_TIMEOUT(connects > before + 2 * floodSize || realClosed > 0, 60000);
    QCOMPARE(realClosed, 0);
    QVERIFY(listed());
}

// One connection tells who it is twenty thousand times, claiming this process each time. The
// claim is looked up once: a target that comes after has its own looked up at once, not after
// twenty thousand others.
void claimFloodAttack(const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    constexpr int claims = 20000;
    const QString fixturePath
        = testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"));
    testpeer::Fixture fixture = *testpeer::Fixture::load(fixturePath);
    fixture.info.insert(QStringLiteral("processIdentifier"), QCoreApplication::applicationPid());
    connectRaw(target.service->port(), raw, 1);
    const quint16 floodPort = raw[0]->localPort();
    asAttacker([&] {
        QVariantMap info = fixture.info;
        info.insert(QStringLiteral("result"), QStringLiteral("get-info"));
        QByteArray flood = frameOf(info).repeated(claims - 1);
        // The last tells apart when all have been handled.
        info.insert(QStringLiteral("bundleName"), QStringLiteral("last"));
        flood += frameOf(info);
        raw[0]->write(flood);
    });
    QTRY_VERIFY_WITH_TIMEOUT(serverWithPeerPort(target.servers(), floodPort)
            && serverWithPeerPort(target.servers(), floodPort)->bundleName()
                == QStringLiteral("last"),
        60000);

    testpeer::Peer real(fixture);
    real.connectToListener(QStringLiteral("127.0.0.1"), target.service->port());
    QTRY_VERIFY_WITH_TIMEOUT(
        real.isConnected() && serverWithPeerPort(target.servers(), real.localPort()), 20000);
    QPointer<PZInterfaceServer> genuine = serverWithPeerPort(target.servers(), real.localPort());
    QTRY_COMPARE_WITH_TIMEOUT(
        genuine->processClaim(), PZInterfaceServer::ProcessClaim::Owned, 20000);
}

// Connections come and go from a thread of the attacker's, as from another process: a thousand
// closed as soon as they are made, a thousand closed after telling who they are, a thousand
// reset after telling. No turn of the event loop is held long by them.
void churnAttack(const Target &target)
{
    enum class Going { Closed, ClosedAfterTelling, ResetAfterTelling };
    const quint16 port = target.service->port();
    const QByteArray identity = identityFrame();
    constexpr int total = 1000;
    // The attacker keeps the listener's queue full rather than past full: an opening dropped
    // for want of room is tried again only a second later, and the row would spend its time
    // waiting out those retries instead of keeping the listener busy.
    const int listening = listeningDescriptor(port);
    LongestGap gap;
    for (const Going going :
        { Going::Closed, Going::ClosedAfterTelling, Going::ResetAfterTelling }) {
        std::atomic<bool> done { false };
        std::thread attacker([&] {
            for (int n = 0; n < total; ++n) {
                // A listener that takes none for that long is sent the opening regardless.
                if (listening >= 0)
                    static_cast<void>(QTest::qWaitFor(
                        [listening] { return listenQueueHasRoom(listening); }, 20000));
                const int descriptor = connectedDescriptor(port);
                if (descriptor < 0)
                    continue;
                if (going != Going::Closed)
                    sendAll(descriptor, identity);
                if (going == Going::ResetAfterTelling) {
                    const linger reset { 1, 0 };
                    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                }
                ::close(descriptor);
            }
            done = true;
        });
        const bool finished = QTest::qWaitFor([&done] { return done.load(); }, 120000);
        attacker.join();
        QVERIFY(finished);
    }
    // The last of them have been taken and have ended.
    QTRY_VERIFY_WITH_TIMEOUT(target.service->connectionCount() == 0, 20000);
    // A connection costs the loop about a millisecond and its turns take about 20 ms; taking
    // every waiting connection in one turn took 70.
    checkLongestBlock(gap, QStringLiteral("3,000 connections came and went"), 50);
}

// A peer tells who it is and sends a tree of one component, then results for that component
// never asked for, small ones, hundreds of thousands, from a thread of its own as fast as
// Ocellan reads them. They are dropped as they are read: the window answers all along, memory
// stays, the peer is still served after them.
void unaskedPropertiesFloodAttack(
    const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    constexpr int burstCount = 1024;
    constexpr int bursts = 1000;
    const int descriptor = connectedDescriptor(target.service->port());
    QVERIFY(descriptor >= 0);
    const quint16 port = localPortOf(descriptor);
    std::atomic<bool> sent { false };
    std::atomic<bool> failed { false };
    std::thread writer;
    const auto end = qScopeGuard([&] {
        if (writer.joinable()) {
            ::shutdown(descriptor, SHUT_RDWR);
            writer.join();
        }
        auto socket = std::make_unique<QTcpSocket>();
        if (!socket->setSocketDescriptor(descriptor))
            ::close(descriptor);
        raw.push_back(std::move(socket));
    });
    QVERIFY(sendAll(descriptor, identityFrame() + frameOf(componentsResult(1, QByteArray()))));
    const auto server = [&] { return serverWithPeerPort(target.servers(), port); };
    QTRY_VERIFY_WITH_TIMEOUT(server() && server()->componentWithIndex(1), 20000);
    QPointer<PZInterfaceServer> flooded = server();
    const QByteArray burst = asAttacker([] {
        return frameOf(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
                { QStringLiteral("component"), 1 },
                { QStringLiteral("properties"),
                    QVariantMap { { QStringLiteral("padding"), QByteArray(16, 'p') } } } })
            .repeated(burstCount);
    });
    LongestGap gap;
    QElapsedTimer clock;
    clock.start();
    // What Ocellan holds of the peer's bytes at each turn: a peer sending faster than it is
    // served waits, rather than have its backlog grow to the incoming bound.
    qint64 mostBuffered = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout,
        [&] { mostBuffered = std::max(mostBuffered, PZServer::totalBufferedLength()); });
    turns.start();
    writer = std::thread([&] {
        for (int n = 0; n < bursts && !failed; ++n)
            failed = !sendAll(descriptor, burst);
        sent = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(sent, 600000);
    writer.join();
    QVERIFY2(!failed,
        qPrintable(QStringLiteral("the connection ended during the flood, %1 MiB held")
                       .arg(mostBuffered / (1024 * 1024))));
    const QString marker = QUuid::createUuid().toString();
    QVERIFY(sendAll(descriptor, frameOf(soundResourcesResult(marker))));
    QTRY_VERIFY_WITH_TIMEOUT(flooded && flooded->interface()
            && flooded->interface()->soundResources() == QStringList { marker },
        600000);
    turns.stop();
    qInfo("%lld MB of %d results read in %lld ms, at most %lld KiB of them held",
        qint64(burst.size()) * bursts / 1'000'000, burstCount * bursts, clock.elapsed(),
        mostBuffered / 1024);
    QVERIFY2(mostBuffered <= 16 * 1024 * 1024,
        qPrintable(QStringLiteral("%1 MiB held").arg(mostBuffered / (1024 * 1024))));
    QVERIFY(flooded->componentWithIndex(1)->properties().isEmpty()
        || !flooded->componentWithIndex(1)->properties().contains(QStringLiteral("padding")));
    if (!checkLongestBlock(gap, QStringLiteral("the flood"), 500))
        return;
    QVERIFY2(gap.longestMilliseconds() < 10'000,
        qPrintable(QStringLiteral("the GUI thread was held %1 ms").arg(gap.longestMilliseconds())));
}

} // namespace

QByteArray svgDeclaringHugeSize()
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50000\" "
                      "height=\"50000\"><rect width=\"50000\" height=\"50000\"/></svg>");
}

QByteArray svgSlowToDraw()
{
    const int side = svgSlowToDrawSize.width();
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + QByteArray::number(side)
        + "\" height=\"" + QByteArray::number(side) + "\">";
    const QByteArray layer = "<rect width=\"" + QByteArray::number(side) + "\" height=\""
        + QByteArray::number(side) + "\" fill=\"#369\" fill-opacity=\"0.5\"/>";
    svg += layer.repeated(8000);
    svg += "</svg>";
    return svg;
}

QByteArray monoPng(int side)
{
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    return pngOf(image);
}

// Every row is compressed alone (a full flush) into the same bytes, repeated.
QByteArray hugeRgbaPng()
{
    constexpr quint32 side = 50'000;
    const QByteArray row(1 + 4 * side, '\0');
    z_stream stream {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray header(64, '\0');
    stream.next_out = reinterpret_cast<Bytef *>(header.data());
    stream.avail_out = uInt(header.size());
    deflate(&stream, Z_FULL_FLUSH);
    header.truncate(header.size() - qsizetype(stream.avail_out));
    QByteArray block(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
    stream.avail_in = uInt(row.size());
    stream.next_out = reinterpret_cast<Bytef *>(block.data());
    stream.avail_out = uInt(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.truncate(block.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    QByteArray compressed = header;
    compressed.reserve(header.size() + block.size() * side + 16);
    for (quint32 y = 0; y < side; ++y)
        compressed.append(block);
    // The last, empty, block and the checksum of the rows, all zero bytes.
    compressed.append("\x03\x00", 2);
    const quint64 total = quint64(row.size()) * side;
    const quint32 adler = quint32((total % 65521) << 16) | 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        compressed.append(char((adler >> shift) & 0xff));

    QByteArray ihdr;
    for (const quint32 value : { side, side })
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((value >> shift) & 0xff));
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(pngChunk("IHDR", ihdr));
    for (qsizetype at = 0; at < compressed.size(); at += 1024 * 1024)
        png.append(pngChunk("IDAT", compressed.mid(at, 1024 * 1024)));
    png.append(pngChunk("IEND", QByteArray()));
    return png;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(52);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

PZInterfaceServer *serverWithPeerPort(const QList<PZInterfaceServer *> &servers, quint16 port)
{
    for (PZInterfaceServer *server : servers) {
        if (server && port != 0 && server->server()->peerPort() == port)
            return server;
    }
    return nullptr;
}

void addAttackRows()
{
    QTest::addColumn<Attack>("attack");
    QTest::addColumn<int>("boundMiB");
    // CTest runs the rows in shards (tests/hostile/CMakeLists.txt).
    testkit::ShardedRows rows;
    rows.newRow("HTTP request as a frame header") << Attack::HttpRequest << 16;
    rows.newRow("undecodable frame, then close") << Attack::UndecodableFrameThenClose << 16;
    rows.newRow("150 idle connections") << Attack::ManyIdleConnections << 48;
    rows.newRow("every listener slot taken by a connection that says nothing")
        << Attack::SilentConnectionsInEverySlot << 48;
    rows.newRow("every listener slot taken by a peer that tells who it is, then nothing")
        << Attack::IdentifiedPeersInEverySlot << 48;
    rows.newRow("every listener slot taken by a peer that tells who it is, then a target")
        << Attack::IdentifiedPeersInEverySlotThenTarget << 48;
    rows.newRow("40 peers that tell who they are and answer all, then a target, then 40 more")
        << Attack::AnsweringPeersInEverySlotThenTarget << 64;
    rows.newRow("20,000 claims of a process on one connection, then a target")
        << Attack::ClaimFloodThenTarget << 48;
    rows.newRow("40 processes whose peers connect again as soon as closed, beside a target")
        << Attack::ReconnectingFloodBesideTarget << 48;
    rows.newRow("3,000 connections that come and go") << Attack::ConnectionChurn << 32;
    rows.newRow("8 connections each half-sending a 250 MiB frame")
        << Attack::HalfSentHugeFrames << 256;
    rows.newRow("peer that never reads") << Attack::PeerThatNeverReads << 192;
    rows.newRow("16 components sharing a 5700x5700 snapshot") << Attack::HugeSnapshots << 48;
    rows.newRow("260,000 components") << Attack::TooManyComponents << 320;
    // An applied tree of 99,000 leaves 10 to 27 MiB behind once its peer has gone; 45 to 56 when
    // the outline's tree controller kept a registration's memory for each of its rows.
    rows.newRow("99,000 components, then the peer leaves") << Attack::ManyComponentsThenLeave << 40;
    rows.newRow("260,000 components, then the peer leaves")
        << Attack::TooManyComponentsThenLeave << 50;
    rows.newRow("tree read in passes, then the peer leaves") << Attack::LargeTreeThenLeave << 48;
    rows.newRow("tree read in passes, then an undecodable frame")
        << Attack::LargeTreeThenUndecodableFrame << 48;
    rows.newRow("tree read in passes, then a header past the payload limit")
        << Attack::LargeTreeThenOversizedHeader << 48;
    rows.newRow("tree read in passes, then another tree") << Attack::LargeTreeThenAnotherTree << 48;
    rows.newRow("tree read in passes, then small messages past the incoming limit")
        << Attack::LargeTreeThenFloodPastLimit << 64;
    rows.newRow("tree read in passes, then its server deleted")
        << Attack::LargeTreeThenServerDeleted << 48;
    rows.newRow("4 connections reading 4 MB trees in passes together")
        << Attack::TreesReadTogetherPastLimit << 128;
    rows.newRow("a tree, then one naming its dictionary from 10,000 places")
        << Attack::TreeThenItsDictionaryNamedEverywhere << 48;
    rows.newRow("a first tree whose second half names one large dictionary everywhere")
        << Attack::FirstTreeWhoseSecondHalfExpands << 48;
    rows.newRow("a first tree of 4,096 malformed entries read in halves")
        << Attack::FirstTreeOfMalformedEntries << 48;
    rows.newRow("snapshot: 122-byte SVG declaring 50,000 x 50,000")
        << Attack::SnapshotSvgDeclaringHugeSize << 48;
    rows.newRow("snapshot: 800 x 800 one-bit PNG at a scale of 1/64")
        << Attack::SnapshotMonoPngAtTinyScale << 48;
    rows.newRow("snapshot: 300 x 300 PNG at a scale of 1/64")
        << Attack::SnapshotSmallPngAtTinyScale << 48;
    rows.newRow("snapshot: 10 MB RGBA PNG of 50,000 x 50,000") << Attack::SnapshotHugeRgbaPng << 64;
    rows.newRow("snapshot: 100 MB of random bytes") << Attack::SnapshotRandomBytes << 48;
    rows.newRow("snapshot: SVG of 8,000 layers that takes seconds to draw")
        << Attack::SnapshotSlowToDraw << 48;
    rows.newRow("8 components each a kind of 4000 types, selected")
        << Attack::ThousandsOfTypes << 48;
    rows.newRow("3000 components each a kind of types of its own") << Attack::ManyTypeLists << 48;
    rows.newRow("line breaks and bidirectional overrides in a class name and a title")
        << Attack::ForgedLogLinesAndTitle << 16;
    rows.newRow("20,000 malformed messages") << Attack::LogFlood << 64;
    rows.newRow("peer posing as another target (same name and process id)")
        << Attack::PeerPosingAsAnother << 32;
    rows.newRow("another process with a target's identity and process id, connected first")
        << Attack::ImpostorConnectedFirst << 32;
    rows.newRow("flood of properties and picks never asked for")
        << Attack::UnsolicitedResults << 48;
    rows.newRow("flood of 1,024,000 small properties results never asked for")
        << Attack::UnaskedPropertiesFlood << 64;
    // What the outline and the inspector keep of a large tree once it has gone is not yet within
    // the bound of the rows above.
    rows.newRow("branched tree of 99,999 components, expanded and selected all")
        << Attack::ExpandAndSelectAllOfLargeTree << 160;
    // The first window and view inspected build their Size pane's inspectors.
    rows.newRow("infinities, NaNs, 1e308 and the largest integers as values")
        << Attack::ExtremeNumbers << 32;
    rows.newRow("bounds of another kind, 1 MiB texts, NaNs, a minimum past its maximum, "
                "each value refused")
        << Attack::HostileBoundsOfRefusedWrites << 48;
    rows.newRow("branched tree of 20,000 components, selected all, its lists reversed on refresh")
        << Attack::ReversedListsUnderLargeSelection << 48;
    rows.newRow("tree of 20,001 components, selected all, changing its shape on refresh")
        << Attack::ReshapedTreeUnderLargeSelection << 48;
    rows.newRow("titles of 50 MiB, selected in turn") << Attack::HugeTitles << 48;
    rows.newRow("text view of one line of 100,000 characters") << Attack::TextViewLineOf100k << 32;
    rows.newRow("text view of one line of 300,000 characters") << Attack::TextViewLineOf300k << 32;
    rows.newRow("text view of one line of 1,000,000 characters") << Attack::TextViewLineOf1M << 32;
    rows.newRow("text view of 100,000 runs") << Attack::TextViewOf100kRuns << 32;
    rows.newRow("text view of 60,000 runs of 20,000 attribute sets")
        << Attack::TextViewOf60kRunsOf20kAttributeSets << 48;
    rows.newRow("text view of 10 paragraphs of spacing 1e6") << Attack::TextViewOfHugeSpacing << 32;
    rows.newRow("text view of 2,048 paragraphs of spacing 8,192")
        << Attack::TextViewOfManySpacedParagraphs << 32;
    rows.newRow("text view of 2,048 lines at 5,000 pt") << Attack::TextViewOfHugeLines << 32;
    rows.newRow("text view of 1,024 runs of missing font families")
        << Attack::TextViewOfMissingFamilies << 32;
    rows.newRow("text view of 1,024 runs of 400 to 1,423 pt") << Attack::TextViewOfHugeSizes << 48;
    rows.newRow("text view of one paragraph of 1,024 runs of 10 to 380 pt")
        << Attack::TextViewOfOneParagraphOfSizes << 32;
    rows.newRow("text view of 10 frame markers of spacing 1e6")
        << Attack::TextViewOfFrameMarkers << 32;
    rows.newRow("text view of 128 sizes over text in 16 scripts")
        << Attack::TextViewOfSizesOverScripts << 32;
    rows.newRow("text view of a letter under 4,080 marks split by U+200C")
        << Attack::TextViewOfSplitMarkCluster << 32;
    rows.newRow("1,000 connections from loopback reset before they are taken")
        << Attack::ConnectsResetAtOnce << 32;
}

void runAttack(Attack attack, const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw)
{
    const quint16 port = target.service->port();
    // Connections that never tell who they are would be closed after a few seconds: only the rows
    // about them see that, the others see the bounds they are about.
    const double identifyTimeout = PZInterfaceServer::identifyTimeout();
    const auto restoreIdentifyTimeout = qScopeGuard(
        [identifyTimeout] { PZInterfaceServer::setIdentifyTimeout(identifyTimeout); });
    if (attack != Attack::SilentConnectionsInEverySlot
        && attack != Attack::IdentifiedPeersInEverySlot)
        PZInterfaceServer::setIdentifyTimeout(3600);
    switch (attack) {
    case Attack::HttpRequest:
        connectRaw(port, raw, 1);
        raw[0]->write("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(raw[0]->state(), QAbstractSocket::UnconnectedState, 20000);
        break;
    case Attack::UndecodableFrameThenClose:
        connectRaw(port, raw, 1);
        {
            const quint16 rawPort = raw[0]->localPort();
            raw[0]->write(wire::encodeFrame("no archive"));
            raw[0]->disconnectFromHost();
            QTRY_VERIFY_WITH_TIMEOUT(!serverWithPeerPort(target.servers(), rawPort), 20000);
        }
        break;
    case Attack::ManyIdleConnections: {
        // The peers' descriptors are this process's too, so not so many that they run out.
        connectRaw(port, raw, 150);
        QList<quint16> rawPorts;
        for (const auto &socket : raw)
            rawPorts.append(socket->localPort());
        // Connections other peers hold meanwhile (companions found over Bonjour).
        const auto othersOpen = [&] {
            const QList<PZInterfaceServer *> servers = target.servers();
            return int(std::count_if(servers.cbegin(), servers.cend(), [&](auto *server) {
                return server && server->isConnected()
                    && !rawPorts.contains(server->server()->peerPort());
            }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(
            target.service->connectionCount(), target.service->maxConnections(), 20000);
        // The oldest, which said nothing, made room for the later ones; those held go when the
        // peer does.
        QTRY_COMPARE_WITH_TIMEOUT(raw.front()->state(), QAbstractSocket::UnconnectedState, 20000);
        for (const auto &socket : raw)
            socket->disconnectFromHost();
        // Should one stay counted, the failure names it and how its peer's end stands.
        const auto stillCounted = [&] {
            const QMetaEnum states = QMetaEnum::fromType<QAbstractSocket::SocketState>();
            QStringList counted;
            for (PZInterfaceServer *server : target.servers()) {
                if (!server || !server->isConnected())
                    continue;
                const quint16 peerPort = server->server()->peerPort();
                const qsizetype index = rawPorts.indexOf(peerPort);
                const QString peer = index < 0
                    ? QStringLiteral("not a raw peer")
                    : QStringLiteral("raw peer %1, %2")
                          .arg(index)
                          .arg(QLatin1StringView(states.valueToKey(raw[size_t(index)]->state())));
                counted.append(QStringLiteral("port %1 (%2), taken %3 ms ago")
                                   .arg(peerPort)
                                   .arg(peer)
                                   .arg(server->server()->age().count()));
            }
            return QStringLiteral("%1 counted, %2 expected: %3")
                .arg(target.service->connectionCount())
                .arg(othersOpen())
                .arg(counted.join(QStringLiteral("; ")));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            target.service->connectionCount() == othersOpen(), qPrintable(stillCounted()), 20000);
        QVERIFY(target.service->isStarted());
        break;
    }
    case Attack::SilentConnectionsInEverySlot:
        // Peers that never tell who they are are closed after a few seconds, so that the
        // listener takes a real target again.
        connectRaw(port, raw, target.service->maxConnections());
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(raw.begin(), raw.end(),
                                     [](const auto &socket) {
                                         return socket->state()
                                             == QAbstractSocket::UnconnectedState;
                                     }),
            60000);
        break;
    case Attack::IdentifiedPeersInEverySlot:
    case Attack::IdentifiedPeersInEverySlotThenTarget:
        identifiedPeersAttack(attack, target, raw);
        break;
    case Attack::AnsweringPeersInEverySlotThenTarget:
        answeringPeersAttack(target);
        break;
    case Attack::ClaimFloodThenTarget:
        claimFloodAttack(target, raw);
        break;
    case Attack::ReconnectingFloodBesideTarget:
        reconnectingFloodAttack(target);
        break;
    case Attack::ConnectionChurn:
        churnAttack(target);
        break;
    case Attack::HalfSentHugeFrames: {
        // The peers write from threads of their own, as other processes would: copying their
        // bytes into the kernel is the attacker's work, not the GUI thread's.
        constexpr int peerCount = 8;
        const QByteArray frame = asAttacker([] {
            return wire::frameHeader(quint64(250) * 1024 * 1024)
                + QByteArray(24 * 1024 * 1024, 'x');
        });
        std::vector<int> descriptors;
        for (int n = 0; n < peerCount; ++n) {
            const int descriptor = connectedDescriptor(port);
            QVERIFY(descriptor >= 0);
            descriptors.push_back(descriptor);
        }
        // A peer counts as closed when a send fails, or, once it has sent all, when Ocellan's
        // end goes; it then waits until the row is over.
        std::atomic<int> closed { 0 };
        std::atomic<int> sentAll { 0 };
        std::atomic<bool> stop { false };
        std::vector<char> failed(peerCount, 0);
        std::vector<std::thread> writers;
        for (int n = 0; n < peerCount; ++n) {
            asAttacker([&] {
                writers.emplace_back([&, n] {
                    const int descriptor = descriptors[size_t(n)];
                    if (!sendAll(descriptor, frame))
                        failed[size_t(n)] = 1;
                    ++sentAll;
                    while (!failed[size_t(n)] && !stop.load()) {
                        pollfd watched { descriptor, POLLIN, 0 };
                        if (::poll(&watched, 1, 20) <= 0)
                            continue;
                        char byte = 0;
                        const ssize_t read = ::recv(descriptor, &byte, 1, MSG_DONTWAIT);
                        if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR))
                            failed[size_t(n)] = 1;
                    }
                    if (failed[size_t(n)])
                        ++closed;
                });
            });
        }
        const auto joinWriters = qScopeGuard([&] {
            // A writer still sending when the row failed is stopped by its end closing.
            if (sentAll.load() < peerCount) {
                for (const int descriptor : descriptors)
                    ::shutdown(descriptor, SHUT_RDWR);
            }
            stop = true;
            for (std::thread &writer : writers)
                writer.join();
            // The connections still open stay so until the row is over, as raw sockets.
            for (int n = 0; n < peerCount; ++n) {
                auto socket = std::make_unique<QTcpSocket>();
                if (failed[size_t(n)] || !socket->setSocketDescriptor(descriptors[size_t(n)]))
                    ::close(descriptors[size_t(n)]);
                raw.push_back(std::move(socket));
            }
        });
        // Past the total bound the channels whose bytes go over it are closed.
        QTRY_VERIFY_WITH_TIMEOUT(closed.load() > 0, 30000);
        QVERIFY(PZServer::totalBufferedLength() <= PZServer::maxTotalBufferedLength());
        // The others have sent all they had, or were closed too.
        QTRY_COMPARE_WITH_TIMEOUT(sentAll.load(), peerCount, 60000);
        break;
    }
    case Attack::PeerThatNeverReads: {
        connectRaw(port, raw, 1);
        raw[0]->setReadBufferSize(1);
        const quint16 rawPort = raw[0]->localPort();
        QTRY_VERIFY_WITH_TIMEOUT(serverWithPeerPort(target.servers(), rawPort), 20000);
        QPointer<PZInterfaceServer> server = serverWithPeerPort(target.servers(), rawPort);
        const QVariantMap big { { QStringLiteral("command"), QStringLiteral("noise") },
            { QStringLiteral("padding"), QByteArray(1024 * 1024, 'p') } };
        for (int n = 0; n < 300 && server && server->isConnected(); ++n) {
            server->server()->sendObject(big);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!server || !server->isConnected(), 30000);
        break;
    }
    case Attack::HugeSnapshots:
    case Attack::TooManyComponents: {
        const Target::ServedPeer served = target.servedPeer();
        if (!served.peer)
            return;
        testpeer::Peer *peer = served.peer;
        const bool images = attack == Attack::HugeSnapshots;
        PZInterfaceServer *server = served.server;
        // Ocellan may ask for the resources again meanwhile (the peer answers those with its own
        // list), so what counts is that the later message was handled, not what stays.
        // Shared, since a failed check leaves this function before the connection goes.
        const auto laterMessageHandled = std::make_shared<bool>(false);
        const QMetaObject::Connection handled
            = QObject::connect(server->interface(), &PZInterface::soundResourcesChanged,
                server->interface(), [laterMessageHandled, server] {
                    if (server->interface()->soundResources()
                        == QStringList { QStringLiteral("after") })
                        *laterMessageHandled = true;
                });
        asAttacker([&] {
            peer->sendMessage(
                componentsResult(images ? 16 : 260'000, images ? hugePng() : QByteArray()));
        });
        // Applied or refused once a later message has been handled.
        peer->sendMessage(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
                { QStringLiteral("sound-resources"), QVariantList { QStringLiteral("after") } } });
        QTRY_VERIFY_WITH_TIMEOUT(*laterMessageHandled, 60000);
        QObject::disconnect(handled);
        if (images)
            QCOMPARE(server->interfaceComponentsByIndex().size(), 16);
        else
            QVERIFY(server->interfaceComponentsByIndex().size() < 100);
        break;
    }
    case Attack::ManyComponentsThenLeave:
    case Attack::TooManyComponentsThenLeave: {
        // Once the peer has left, what its tree took is given back, off the event loop's way.
        const Target::ServedPeer served = target.servedPeer();
        if (!served.peer)
            return;
        QPointer<PZInterfaceServer> server = served.server;
        const bool applied = attack == Attack::ManyComponentsThenLeave;
        const int count = applied ? 99'000 : 260'000;
        asAttacker([&] { served.peer->sendMessage(componentsResult(count, QByteArray())); });
        // Ocellan asks for the tree and the lists again meanwhile, as selecting a target does.
        server->refresh();
        qsizetype components = 0;
        laterMessageHandled(served.peer, server, 120'000, &components);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(components == count, applied);
        // The components go a few milliseconds' worth per turn of the event loop, so that the
        // window goes on answering while they go: never all of them within one turn.
        // Watched by guards that keep none of their memory, made off Ocellan's clock.
        std::vector<QPointer<PZInterfaceComponent>> held;
        asAttacker([&] {
            const QHash<quint64, PZInterfaceComponentPtr> table
                = server->interfaceComponentsByIndex();
            held.reserve(size_t(table.size()));
            for (const PZInterfaceComponentPtr &component : table)
                held.emplace_back(component.get());
        });
        const auto allGone = [&held] {
            return std::all_of(held.cbegin(), held.cend(),
                [](const QPointer<PZInterfaceComponent> &component) { return !component; });
        };
        int turnsWhileGoing = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (!server && !allGone())
                ++turnsWhileGoing;
        });
        turns.start();
        LongestGap gap;
        leaveAndWaitForRelease(served.peer, server);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(allGone(), 60000);
        turns.stop();
        qInfo("once the peer left: longest GUI block %lld ms, %d turns of the event loop while "
              "its %zu components went",
            gap.longestMilliseconds(), turnsWhileGoing, held.size());
        if (applied)
            QVERIFY2(
                turnsWhileGoing > 1, qPrintable(QStringLiteral("%1 turns").arg(turnsWhileGoing)));
        break;
    }
    case Attack::LargeTreeThenLeave:
    case Attack::LargeTreeThenUndecodableFrame:
    case Attack::LargeTreeThenOversizedHeader:
    case Attack::LargeTreeThenAnotherTree:
    case Attack::LargeTreeThenFloodPastLimit:
    case Attack::LargeTreeThenServerDeleted:
        largeTreeAttack(attack, target, raw);
        break;
    case Attack::TreesReadTogetherPastLimit:
        treesReadTogetherAttack(target, raw);
        break;
    case Attack::TreeThenItsDictionaryNamedEverywhere:
        namedEverywhereAttack(target);
        break;
    case Attack::FirstTreeWhoseSecondHalfExpands:
        firstTreeWhoseSecondHalfExpandsAttack(target);
        break;
    case Attack::FirstTreeOfMalformedEntries:
        firstTreeOfMalformedEntriesAttack(target);
        break;
    case Attack::SnapshotSvgDeclaringHugeSize:
    case Attack::SnapshotMonoPngAtTinyScale:
    case Attack::SnapshotSmallPngAtTinyScale:
    case Attack::SnapshotHugeRgbaPng:
    case Attack::SnapshotRandomBytes:
        snapshotAttack(attack, target);
        break;
    case Attack::SnapshotSlowToDraw:
        slowSnapshotAttack(target);
        break;
    case Attack::ThousandsOfTypes:
        thousandsOfTypesAttack(target);
        break;
    case Attack::ManyTypeLists:
        manyTypeListsAttack(target);
        break;
    case Attack::ForgedLogLinesAndTitle:
        forgedLogLinesAttack(target);
        break;
    case Attack::LogFlood:
        logFloodAttack(target);
        break;
    case Attack::UnsolicitedResults: {
        // Results for components Ocellan never asked about: each would keep 32 KiB of its own
        // on one of 3,000 components. They are dropped, and a pick outside selection mode
        // selects nothing.
        const Target::ServedPeer served = target.servedPeer();
        if (!served.peer)
            return;
        QPointer<PZInterfaceServer> server = served.server;
        constexpr int count = 3000;
        asAttacker([&] { served.peer->sendMessage(componentsResult(count, QByteArray())); });
        QTRY_COMPARE_WITH_TIMEOUT(server->interfaceComponentsByIndex().size(), count, 60000);
        server->interface()->setSelectedTreeNodes({});
        asAttacker([&] {
            for (int index = 1; index <= count; ++index) {
                served.peer->sendMessage(
                    QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
                        { QStringLiteral("component"), index },
                        { QStringLiteral("properties"),
                            QVariantMap { { QStringLiteral("padding"),
                                QByteArray(32 * 1024, char('a' + index % 26)) } } } });
                served.peer->sendMessage(QVariantMap {
                    { QStringLiteral("result"), QStringLiteral("get-selected-component") },
                    { QStringLiteral("component"), index } });
            }
        });
        served.peer->sendMessage(soundResourcesResult(QStringLiteral("after")));
        QTRY_VERIFY_WITH_TIMEOUT(server && server->interface()
                && server->interface()->soundResources() == QStringList { QStringLiteral("after") },
            120000);
        const QHash<quint64, PZInterfaceComponentPtr> table = server->interfaceComponentsByIndex();
        const qsizetype kept = std::count_if(
            table.cbegin(), table.cend(), [](const PZInterfaceComponentPtr &component) {
                return component->properties().contains(QStringLiteral("padding"));
            });
        QCOMPARE(kept, 0);
        QVERIFY(server->interface()->selectedTreeNodes().isEmpty());
        break;
    }
    case Attack::UnaskedPropertiesFlood:
        unaskedPropertiesFloodAttack(target, raw);
        break;
    case Attack::ImpostorConnectedFirst:
        impostorAttack(target);
        break;
    case Attack::ExpandAndSelectAllOfLargeTree:
        expandAndSelectAllAttack(target);
        break;
    case Attack::ExtremeNumbers:
        extremeNumbersAttack(target);
        break;
    case Attack::ReversedListsUnderLargeSelection:
        reversedListsAttack(target);
        break;
    case Attack::ReshapedTreeUnderLargeSelection:
        reshapedTreeAttack(target);
        break;
    case Attack::HugeTitles:
        hugeTitlesAttack(target);
        break;
    case Attack::HostileBoundsOfRefusedWrites:
        hostileBoundsAttack(target);
        break;
    case Attack::TextViewLineOf100k:
        largeTextViewAttack(target, [] { return testkit::oneLineText(100'000); });
        break;
    case Attack::TextViewLineOf300k:
        largeTextViewAttack(target, [] { return testkit::oneLineText(300'000); });
        break;
    case Attack::TextViewLineOf1M:
        largeTextViewAttack(target, [] { return testkit::oneLineText(1'000'000); });
        break;
    case Attack::TextViewOf100kRuns:
        largeTextViewAttack(target, [] { return testkit::textOfRuns(100'000, 2); });
        break;
    case Attack::TextViewOf60kRunsOf20kAttributeSets:
        largeTextViewAttack(target, [] { return testkit::textOfRuns(60'000, 20'000); });
        break;
    case Attack::TextViewOfHugeSpacing:
        largeTextViewAttack(target,
            [] { return testkit::paragraphsWith(10, QStringLiteral("NSParagraphSpacing"), 1e6); });
        break;
    case Attack::TextViewOfManySpacedParagraphs:
        largeTextViewAttack(target, [] {
            return testkit::paragraphsWith(2048, QStringLiteral("NSParagraphSpacing"), 8192);
        });
        break;
    case Attack::TextViewOfHugeLines:
        largeTextViewAttack(target, [] { return testkit::linesAtSizes(2048, { 5000 }); });
        break;
    case Attack::TextViewOfMissingFamilies:
        largeTextViewAttack(target, [] { return testkit::runsOfMissingFamilies(1024); });
        break;
    case Attack::TextViewOfOneParagraphOfSizes:
        largeTextViewAttack(target, [] { return testkit::paragraphOfSizes(1024, 10, 380); });
        break;
    case Attack::TextViewOfFrameMarkers:
        largeTextViewAttack(
            target,
            [] {
                platform::AttributedString text
                    = testkit::paragraphsWith(10, QStringLiteral("NSParagraphSpacing"), 1e6);
                text.string.replace(u'\n', QChar(0xfdd0));
                return text;
            },
            QString(QChar(QChar::ReplacementCharacter)));
        break;
    case Attack::TextViewOfSizesOverScripts:
        largeTextViewAttack(target, [] { return testkit::sizesOverScripts(128, 16, 32); });
        break;
    case Attack::TextViewOfSplitMarkCluster:
        largeTextViewAttack(
            target,
            [] {
                const QString marks = QString(29, QChar(0x0301)) + QChar(0x200C);
                return platform::AttributedString { QStringLiteral("a") + marks.repeated(136), {} };
            },
            QString(QChar(QChar::ReplacementCharacter)));
        break;
    case Attack::TextViewOfHugeSizes:
        largeTextViewAttack(target, [] {
            QList<double> sizes;
            for (int size = 400; size < 1424; ++size)
                sizes.append(size);
            return testkit::linesAtSizes(2048, sizes, 2);
        });
        break;
    case Attack::ConnectsResetAtOnce:
        connectsResetAttack(target, raw);
        break;
    case Attack::PeerPosingAsAnother: {
        // A second peer tells the same name, host name and process id as a served one: the
        // user can still tell the two apart, in the target list and in the window's title.
        const Target::ServedPeer served = target.servedPeer();
        if (!served.peer)
            return;
        testpeer::Peer poser(*testpeer::Fixture::load(
            testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"))));
        poser.connectToListener(QStringLiteral("127.0.0.1"), port);
        const auto poserServer = [&] {
            PZInterfaceServer *server = poser.isConnected()
                ? serverWithPeerPort(target.servers(), poser.localPort())
                : nullptr;
            return server && server->hasIdentified() ? server : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(poserServer(), 20000);
        PZInterfaceServer *posing = poserServer();
        QCOMPARE(posing->displayName(), served.server->displayName());
        QCOMPARE(posing->processIdentifier(), served.server->processIdentifier());
        if (target.shownTitles) {
            QTRY_VERIFY_WITH_TIMEOUT(target.shownTitles(posing).size() == 2, 20000);
            const QStringList real = target.shownTitles(served.server);
            const QStringList posed = target.shownTitles(posing);
            QCOMPARE(real.size(), 2);
            QVERIFY2(real.at(0) != posed.at(0),
                qPrintable(QStringLiteral("both listed as \"%1\"").arg(real.at(0))));
            QVERIFY2(real.at(1) != posed.at(1),
                qPrintable(QStringLiteral("both titled \"%1\"").arg(real.at(1))));
        }
        break;
    }
    }
}

void runAttackRow(const Target &target, std::vector<std::unique_ptr<QTcpSocket>> &raw,
    const std::function<void()> &stillServed)
{
    QFETCH(Attack, attack);
    QFETCH(int, boundMiB);
    const qint64 before = testkit::residentBytes();
    // The peer served for the attack answers no refresh from then on.
    Target attacked = target;
    attacked.servedPeer = [&target] {
        const Target::ServedPeer served = target.servedPeer();
        if (served.peer)
            served.peer->holdAnswersTo(refreshCommands);
        return served;
    };
    LongestGap gap;
    runAttack(attack, attacked, raw);
    // The attacker's own work on this thread (making and sending its messages) is left out.
    qInfo("longest GUI block during the attack %lld ms, of which the GUI thread ran up to %lld ms "
          "(%lld ms with the attacker's own work)",
        gap.longestMilliseconds(), gap.longestCpuMilliseconds(),
        gap.longestWithAttackerMilliseconds());
    if (QTest::currentTestFailed()) {
        qInfo("resident memory grew by %lld MiB when the row failed",
            (testkit::residentBytes() - before) / (1024 * 1024));
        return;
    }
    QVERIFY(target.service->isStarted());
    stillServed();
    if (QTest::currentTestFailed())
        return;
    // What the connections let go of is given back on their decode queues.
    for (PZInterfaceServer *server : target.servers()) {
        if (server && server->server())
            server->server()->waitForDecodeQueue();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!PZReleasePending(), 60000);
    PZWaitForBackgroundRelease();
    // Threads outside the connections (a snapshot's decode, the sockets' own buffers) may let go
    // of what they held a moment later: the bound holds once they have, or never.
    const qint64 bound = qint64(boundMiB) * 1024 * 1024;
    const auto grown = [before] { return testkit::residentBytes() - before; };
    if (!QTest::qWaitFor([&] { return grown() <= bound; }, 10000)) {
        // A block freed after Ocellan's own trim stays with the allocator until the next one:
        // that is not memory kept. What a trim cannot give back is.
        qInfo("resident memory grew by %lld MiB before a trim", grown() / (1024 * 1024));
        PZTrimHeap();
    }
    const qint64 growth = grown();
    qInfo("resident memory grew by %lld MiB (bound %d MiB)", growth / (1024 * 1024), boundMiB);
#if defined(__SANITIZE_ADDRESS__)
    // The bound is what the C library's heap keeps after a trim; the address sanitizer's own
    // heap is not the one trimmed, so its build reports the growth without holding it.
    return;
#endif
    QVERIFY2(
        growth <= bound, qPrintable(QStringLiteral("grew by %1 MiB").arg(growth / (1024 * 1024))));
}

} // namespace hostile
