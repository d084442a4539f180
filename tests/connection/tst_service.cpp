#include "connection/server.h"
#include "connection/serverdelegate.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/assertion.h"
#include "platform/keyedarchiver.h"
#include "support/testkit/assertionfailure.h"
#include "wire/messageframe.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace wire;

namespace {

// Owns every channel it is handed and records what each delivers.
class Owner : public PZServiceDelegate, public PZServerDelegate
{
public:
    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        servers.emplace_back(server);
        server->setDelegate(this);
        if (refuse)
            server->closeConnection();
    }
    void serverDidReceiveObject(PZServer *server, const QVariant &object) override
    {
        received.append({ server, object });
    }
    void serverDidDisconnect(PZServer *) override { ++ends; }

    std::vector<std::unique_ptr<PZServer>> servers;
    QList<QPair<PZServer *, QVariant>> received;
    int ends = 0;
    bool refuse = false;
};

class StartedWatcher : public KeyValueObserver
{
public:
    void observeValue(const QString &, QObject *, const QVariantMap &change, void *) override
    {
        values.append(change.value(KeyValueChangeNewKey).toBool());
    }
    QList<bool> values;
};

QByteArray frameOf(const QVariant &object)
{
    return encodeFrame(archivedData(object));
}

std::unique_ptr<QTcpSocket> connectTo(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

// What an open connection has shown of itself, and of its process.
struct Place
{
    PZServer::Standing standing = PZServer::Standing::Answering;
    qint64 process = 0;
    bool claimsFalsely = false;
    // Still within its time to tell who it is, or to have its claim looked up.
    bool newcomer = false;
};

} // namespace

Q_DECLARE_METATYPE(QList<Place>)

namespace {

// A listener of three places (or the number given) that its peers take one after the other, in
// the order kept.
struct FullListener
{
    explicit FullListener(int count = 3)
        : places(count)
    {
        service.setDelegate(&owner);
        service.setMaxConnections(count);
        service.start();
    }
    // False when a peer was not handed over, or a place is left.
    bool fill()
    {
        for (size_t count = 1; count <= size_t(places); ++count) {
            peers.push_back(connectTo(service.port()));
            if (!QTest::qWaitFor([&] { return owner.servers.size() == count; }))
                return false;
        }
        return service.connectionCount() == places;
    }

    int places;

    Owner owner;
    PZService service;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
};

class ServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionsAreHandedOverInOrder();
    void stopKeepsAcceptedChannelsOpen();
    void startAfterStopListensAgain();
    void startedIsObservable();
    void wrongStateAsserts_data();
    void wrongStateAsserts();
    void delegateCanRefuseBeforeAnythingIsDecoded();
    void connectionsPastTheMostAreRefusedAtOnce();
    void connectionsPastTheMostTakeThePlaceOfTheLeastShown();
    void placeIsMadeFromConnectionsNotShown_data();
    void placeIsMadeFromConnectionsNotShown();
    void aProcessThatLostPlacesLosesItsOwnFirst();
    void aNewcomerWaitsForShelteredOnes();
    void aWaitingNewcomerIsLookedAtOnEachRetryOnly();
    void acceptErrorStopsTheListener();
    void localPeerIsAcceptedWhenRemoteOnesAreRefused();
};

void ServiceTest::connectionsAreHandedOverInOrder()
{
    Owner owner;
    PZService service;
    service.setDelegate(&owner);
    service.start();
    QVERIFY(service.isStarted());
    QVERIFY(service.port() != 0);

    auto first = connectTo(service.port());
    QVERIFY(first->waitForConnected(5000));
    auto second = connectTo(service.port());
    QVERIFY(second->waitForConnected(5000));
    QTRY_COMPARE(owner.servers.size(), size_t(2));
    QVERIFY(owner.servers[0].get() != owner.servers[1].get());

    // Each channel is the one of its own connection, in the order of acceptance.
    first->write(frameOf(QVariantMap { { QStringLiteral("n"), 1 } }));
    second->write(frameOf(QVariantMap { { QStringLiteral("n"), 2 } }));
    QTRY_COMPARE(owner.received.size(), 2);
    for (const auto &[server, object] : owner.received) {
        const size_t index = server == owner.servers[0].get() ? 0 : 1;
        QCOMPARE(object.toMap().value(QStringLiteral("n")).toInt(), int(index) + 1);
    }
}

void ServiceTest::stopKeepsAcceptedChannelsOpen()
{
    Owner owner;
    PZService service;
    service.setDelegate(&owner);
    service.start();
    const quint16 port = service.port();
    auto peer = connectTo(port);
    QTRY_COMPARE(owner.servers.size(), size_t(1));

    service.stop();
    QVERIFY(!service.isStarted());
    QCOMPARE(service.port(), quint16(0));

    // The accepted connection still carries messages.
    peer->write(frameOf(QVariantMap { { QStringLiteral("after"), true } }));
    QTRY_COMPARE(owner.received.size(), 1);
    QVERIFY(owner.servers[0]->isConnected());
    QCOMPARE(owner.ends, 0);

    // Nothing listens any more.
    auto late = connectTo(port);
    QTRY_COMPARE(late->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(late->error(), QAbstractSocket::ConnectionRefusedError);
    QCOMPARE(owner.servers.size(), size_t(1));
}

void ServiceTest::startAfterStopListensAgain()
{
    Owner owner;
    PZService service;
    service.setDelegate(&owner);
    service.start();
    service.stop();
    service.start();
    QVERIFY(service.isStarted());
    auto peer = connectTo(service.port());
    QTRY_COMPARE(owner.servers.size(), size_t(1));
    QVERIFY(owner.servers[0]->isConnected());
}

void ServiceTest::startedIsObservable()
{
    PZService service;
    StartedWatcher watcher;
    addObserver(&service, &watcher, PZService::Key::started, KeyValueObservingOptionNew, nullptr);
    service.start();
    service.stop();
    QCOMPARE(watcher.values, QList<bool>({ true, false }));
    removeObserver(&service, &watcher, PZService::Key::started, nullptr);
}

void ServiceTest::wrongStateAsserts_data()
{
    QTest::addColumn<bool>("startFirst");
    QTest::addColumn<QString>("text");
    QTest::newRow("start while started") << true << QStringLiteral("Server is already conntected");
    QTest::newRow("stop while stopped") << false << QStringLiteral("Server is not conntected");
}

void ServiceTest::wrongStateAsserts()
{
    QFETCH(bool, startFirst);
    QFETCH(QString, text);
    PZService service;
    if (startFirst)
        service.start();
    const QString failure = testkit::assertionFailureOf([&] {
        if (startFirst)
            service.start();
        else
            service.stop();
    });
    QCOMPARE(failure, text);
    QCOMPARE(service.isStarted(), startFirst);
}

// The peer's first message is already waiting when the channel is made; a delegate that
// refuses the connection at once never sees it.
void ServiceTest::delegateCanRefuseBeforeAnythingIsDecoded()
{
    Owner owner;
    owner.refuse = true;
    PZService service;
    service.setDelegate(&owner);
    service.start();
    auto peer = connectTo(service.port());
    QVERIFY(peer->waitForConnected(5000));
    peer->write(frameOf(QVariantMap { { QStringLiteral("early"), true } }));
    QVERIFY(peer->waitForBytesWritten(5000));

    QTRY_COMPARE(owner.servers.size(), size_t(1));
    QCOMPARE(owner.ends, 1);
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCoreApplication::processEvents();
    QVERIFY(owner.received.isEmpty());
    QCOMPARE(owner.ends, 1);
}

void ServiceTest::connectionsPastTheMostAreRefusedAtOnce()
{
    FullListener listener;
    QVERIFY(listener.fill());
    Owner &owner = listener.owner;
    PZService &service = listener.service;
    std::vector<std::unique_ptr<QTcpSocket>> &peers = listener.peers;
    // Targets the person has been shown keep their places.
    for (const auto &server : owner.servers)
        server->setStanding(PZServer::Standing::Shown);

    // Two more are closed without a channel; one refusal is logged for the run of them.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refusing connections")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Refusing connections")));
    for (int count = 0; count < 2; ++count)
        peers.push_back(connectTo(service.port()));
    QTRY_COMPARE(peers[3]->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(peers[4]->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(owner.servers.size(), size_t(3));

    // A closed connection makes room.
    owner.servers[0]->closeConnection();
    peers.push_back(connectTo(service.port()));
    QTRY_COMPARE(owner.servers.size(), size_t(4));
    QVERIFY(owner.servers[3]->isConnected());
}

// Past the most, a new connection takes the place of the open one that has shown least of
// itself (nothing before having told who it is), the oldest of those; one that has answered
// keeps its place. One line is logged for the run of them.
void ServiceTest::connectionsPastTheMostTakeThePlaceOfTheLeastShown()
{
    FullListener listener;
    QVERIFY(listener.fill());
    std::vector<std::unique_ptr<PZServer>> &servers = listener.owner.servers;
    servers[0]->setStanding(PZServer::Standing::Identified);
    servers[2]->setStanding(PZServer::Standing::Answering);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("to make room")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("to make room")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Refusing connections")));
    // The one that told nothing goes first, then the older of those that only told who they
    // are, then the younger: never one that answered.
    const struct
    {
        size_t closed;
        PZServer::Standing newcomer;
    } turns[] = { { 1, PZServer::Standing::Identified }, { 0, PZServer::Standing::Answering },
        { 3, PZServer::Standing::Unknown } };
    for (const auto &turn : turns) {
        listener.peers.push_back(connectTo(listener.service.port()));
        QTRY_COMPARE(servers.size(), listener.peers.size());
        servers.back()->setStanding(turn.newcomer);
        QVERIFY(!servers[turn.closed]->isConnected());
        QTRY_COMPARE(listener.peers[turn.closed]->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(listener.service.connectionCount(), 3);
    }
    QVERIFY(servers[2]->isConnected());
    QVERIFY(servers[4]->isConnected() && servers[5]->isConnected());
}

void ServiceTest::placeIsMadeFromConnectionsNotShown_data()
{
    using Standing = PZServer::Standing;
    QTest::addColumn<QList<Place>>("places");
    // The connection closed for a newcomer; -1 where the newcomer is refused.
    QTest::addColumn<int>("closed");
    QTest::newRow("answering targets: the oldest") << QList<Place> { {}, {}, {} } << 0;
    QTest::newRow("one shown keeps its place") << QList<Place> { { Standing::Shown }, {}, {} } << 1;
    QTest::newRow("every one shown: refused")
        << QList<Place> { { Standing::Shown }, { Standing::Shown }, { Standing::Shown } } << -1;
    QTest::newRow("a false claim before an answering target")
        << QList<Place> { {}, { Standing::Answering, 0, true }, {} } << 1;
    QTest::newRow("one of the process holding the most, however well it answers") << QList<Place> {
        { Standing::Identified, 7 }, { Standing::Answering, 9 }, { Standing::Answering, 9 }
    } << 1;
    QTest::newRow("peers of no known process count as one") << QList<Place> {
        { Standing::Answering, 7 }, { Standing::Answering, 0 }, { Standing::Answering, 0 }
    } << 1;
    QTest::newRow("a newcomer telling who it is stays before answering targets")
        << QList<Place> { { Standing::Unknown, 0, false, true }, {}, {} } << 1;
    QTest::newRow("a newcomer that has told who it is, not yet answered, stays")
        << QList<Place> { { Standing::Identified, 7, false, true }, { Standing::Answering, 9 },
               { Standing::Answering, 8 } }
        << 1;
    QTest::newRow("newcomers holding more than half the places are not kept")
        << QList<Place> { { Standing::Unknown, 0, false, true },
               { Standing::Unknown, 0, false, true }, { Standing::Answering, 7 } }
        << 0;
    // Of four places: the newcomers' process (none known) holds more than any other, yet they
    // go last.
    QTest::newRow("newcomers holding exactly half the places are kept") << QList<Place> {
        { Standing::Unknown, 0, false, true }, { Standing::Unknown, 0, false, true },
        { Standing::Answering, 7 }, { Standing::Answering, 8 }
    } << 2;
    QTest::newRow("one that told nothing in its time before a newcomer") << QList<Place> {
        { Standing::Answering, 7 }, { Standing::Unknown, 0, false, true }, { Standing::Unknown }
    } << 2;
}

// Past the most, a newcomer takes the place of a connection the person has not been shown,
// whatever it answers: one whose claim is false first, then one of the process holding the
// most places, the oldest of those. Refused only when every open one has been shown.
void ServiceTest::placeIsMadeFromConnectionsNotShown()
{
    QFETCH(QList<Place>, places);
    QFETCH(int, closed);
    FullListener listener(int(places.size()));
    QVERIFY(listener.fill());
    std::vector<std::unique_ptr<PZServer>> &servers = listener.owner.servers;
    for (size_t index = 0; index < servers.size(); ++index) {
        servers[index]->setStanding(places.at(index).standing);
        const Place &place = places.at(index);
        // A newcomer that has told who it is, and whose process is not known yet, has its
        // claim looked up.
        const bool claimLookedUp
            = place.newcomer && place.standing != PZServer::Standing::Unknown && place.process == 0;
        servers[index]->setPeerProcess(place.process, place.claimsFalsely, claimLookedUp ? 11 : 0);
        if (place.newcomer)
            servers[index]->setNewcomerDeadline(QDeadlineTimer(std::chrono::hours(1)));
    }
    // Newcomers here have had their shelter.
    listener.service.setNewcomerShelter(std::chrono::milliseconds(0));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            closed < 0 ? QStringLiteral("Refusing connections") : QStringLiteral("to make room")));
    listener.peers.push_back(connectTo(listener.service.port()));
    if (closed < 0) {
        QTRY_COMPARE(listener.peers.back()->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(servers.size(), size_t(places.size()));
        return;
    }
    QTRY_COMPARE(servers.size(), size_t(places.size() + 1));
    for (int index = 0; index < places.size(); ++index)
        QCOMPARE(servers[size_t(index)]->isConnected(), index != closed);
    QCOMPARE(listener.service.connectionCount(), places.size());
}

// A process whose connection was closed for a newcomer, and that connects again at once, loses
// that place again before another process loses one: its peers come and go among themselves.
void ServiceTest::aProcessThatLostPlacesLosesItsOwnFirst()
{
    FullListener listener;
    QVERIFY(listener.fill());
    std::vector<std::unique_ptr<PZServer>> &servers = listener.owner.servers;
    const qint64 processes[] = { 7, 9, 8 };
    for (size_t index = 0; index < servers.size(); ++index) {
        servers[index]->setPeerProcess(processes[index], false);
        servers[index]->setStanding(PZServer::Standing::Answering);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("to make room")));
    // All equal: the oldest, of process 7, goes; process 7 comes back in its place.
    listener.peers.push_back(connectTo(listener.service.port()));
    QTRY_COMPARE(servers.size(), size_t(4));
    QVERIFY(!servers[0]->isConnected());
    servers[3]->setPeerProcess(7, false);
    servers[3]->setStanding(PZServer::Standing::Answering);
    // The next newcomer closes process 7's again, not the older one of process 9.
    listener.peers.push_back(connectTo(listener.service.port()));
    QTRY_COMPARE(servers.size(), size_t(5));
    QVERIFY(servers[1]->isConnected() && servers[2]->isConnected());
    QVERIFY(!servers[3]->isConnected());
    QCOMPARE(listener.service.connectionCount(), 3);
}

// A newcomer is sheltered for a while, and while its claimed process is looked up: it is not
// closed for a later connection, nor is a connection of a process that has lost no places while
// sheltered ones are open; the later one waits with the listener until one of them can go.
void ServiceTest::aNewcomerWaitsForShelteredOnes()
{
    FullListener listener;
    QVERIFY(listener.fill());
    std::vector<std::unique_ptr<PZServer>> &servers = listener.owner.servers;
    listener.service.setNewcomerShelter(std::chrono::hours(1));
    servers[0]->setNewcomerDeadline(QDeadlineTimer(std::chrono::hours(1)));
    servers[1]->setNewcomerDeadline(QDeadlineTimer(std::chrono::hours(1)));
    servers[2]->setStanding(PZServer::Standing::Answering);
    servers[2]->setPeerProcess(7, false);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("to make room")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Refusing connections")));
    listener.peers.push_back(connectTo(listener.service.port()));
    QTRY_VERIFY(listener.service.isWaitingForRoom());
    QCOMPARE(listener.service.connectionCount(), 3);
    servers[1]->setPeerProcess(0, true);
    QTRY_COMPARE(servers.size(), size_t(4));
    QVERIFY(servers[0]->isConnected() && servers[2]->isConnected());
    QVERIFY(!servers[1]->isConnected());

    // One that has told who it is stays sheltered past that while its process is looked up.
    listener.service.setNewcomerShelter(std::chrono::milliseconds(0));
    servers[0]->setStanding(PZServer::Standing::Identified);
    servers[0]->setPeerProcess(0, false, 12);
    servers[3]->setStanding(PZServer::Standing::Answering);
    servers[3]->setPeerProcess(8, false);
    listener.peers.push_back(connectTo(listener.service.port()));
    QTRY_VERIFY(listener.service.isWaitingForRoom());
    QVERIFY(servers[2]->isConnected() && servers[3]->isConnected());
    // Settled: its process found, and answering. It is the oldest.
    servers[0]->setPeerProcess(12, false);
    servers[0]->setStanding(PZServer::Standing::Answering);
    QTRY_COMPARE(servers.size(), size_t(5));
    QVERIFY(servers[2]->isConnected() && servers[3]->isConnected());
    QVERIFY(!servers[0]->isConnected());
}

// While a newcomer waits for sheltered ones, the listener looks again after its retry's delay,
// never at every turn of the event loop: turns that run without the delay passing find no new
// look made (a retry at every turn kept a flood's listener spinning).
void ServiceTest::aWaitingNewcomerIsLookedAtOnEachRetryOnly()
{
    FullListener listener;
    QVERIFY(listener.fill());
    std::vector<std::unique_ptr<PZServer>> &servers = listener.owner.servers;
    listener.service.setNewcomerShelter(std::chrono::hours(1));
    for (const auto &server : servers)
        server->setNewcomerDeadline(QDeadlineTimer(std::chrono::hours(1)));
    listener.peers.push_back(connectTo(listener.service.port()));
    QTRY_VERIFY(listener.service.isWaitingForRoom());

    const int before = listener.service.roomLooks();
    QElapsedTimer clock;
    clock.start();
    for (int turn = 0; turn < 1000; ++turn)
        QCoreApplication::processEvents();
    const qint64 retries = clock.elapsed() / std::max<qint64>(PZService::roomRetry.count(), 1);
    const int looks = listener.service.roomLooks() - before;
    QVERIFY2(looks <= retries + 1,
        qPrintable(
            QStringLiteral("%1 looks in 1,000 turns of %2 ms").arg(looks).arg(clock.elapsed())));
    QVERIFY(listener.service.isWaitingForRoom());
    QCOMPARE(servers.size(), size_t(3));

    // Once a newcomer may go, the next look gives the waiting one its place.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("to make room")));
    listener.service.setNewcomerShelter(std::chrono::milliseconds(0));
    servers[0]->setPeerProcess(0, true);
    QTRY_COMPARE(servers.size(), size_t(4));
    QVERIFY(!listener.service.isWaitingForRoom());
}

namespace {
// The highest descriptor number in use.
int highestDescriptor()
{
    int highest = 2;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (dirent *entry = readdir(dir))
            highest = std::max(highest, atoi(entry->d_name));
        closedir(dir);
    }
    return highest;
}
} // namespace

// With no descriptor left for an accepted connection, the listener stops and says so; once
// descriptors are free again it can be started again.
void ServiceTest::acceptErrorStopsTheListener()
{
    Owner owner;
    PZService service;
    service.setDelegate(&owner);
    service.start();
    StartedWatcher watcher;
    addObserver(&service, &watcher, PZService::Key::started, KeyValueObservingOptionNew, nullptr);
    const auto unobserve = qScopeGuard(
        [&] { removeObserver(&service, &watcher, PZService::Key::started, nullptr); });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the listener stops")));
    // Connected by the kernel, not accepted yet: accepting needs the event loop.
    auto peer = connectTo(service.port());
    QVERIFY(peer->waitForConnected(5000));
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(highestDescriptor() + 1);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // The free numbers below the limit are taken too.
    QList<int> fillers;
    for (int descriptor = dup(0); descriptor >= 0; descriptor = dup(0))
        fillers.append(descriptor);
    auto restore = qScopeGuard([&] {
        for (int descriptor : std::as_const(fillers))
            close(descriptor);
        setrlimit(RLIMIT_NOFILE, &saved);
    });
    QTRY_VERIFY(!service.isStarted());
    restore.dismiss();
    for (int descriptor : std::as_const(fillers))
        close(descriptor);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);

    QCOMPARE(watcher.values, QList<bool>({ false }));
    QVERIFY(owner.servers.empty());
    service.start();
    QVERIFY(service.isStarted());
    auto again = connectTo(service.port());
    QTRY_COMPARE(owner.servers.size(), size_t(1));
}

// A remote peer cannot be made on loopback; the address test itself is covered with the
// channel. Here the refusal must not hit this host's own peers.
void ServiceTest::localPeerIsAcceptedWhenRemoteOnesAreRefused()
{
    Owner owner;
    PZService service;
    QVERIFY(!service.refusesRemoteConnections());
    service.setDelegate(&owner);
    service.setRefusesRemoteConnections(true);
    service.start();
    auto peer = connectTo(service.port());
    QTRY_COMPARE(owner.servers.size(), size_t(1));
    QVERIFY(owner.servers[0]->isLocal());
}

} // namespace

QTEST_GUILESS_MAIN(ServiceTest)
#include "tst_service.moc"
