/*
 * Runs the rows of a shared attack table against a real service listening in this process, and
 * gives the runner a way to check that a well-behaved peer still gets its tree. init builds a new
 * host and service for each row; the service hands connections to the host, which wraps each in an
 * interface server. attack() passes the runner callbacks into that state: the servers held, a peer
 * being served and the errors reported. cleanup then takes the objects down from the peers inward,
 * with the host last because the others call it as their delegate.
 */
#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "hostileattacks.h"
#include "platform/keyedarchiver.h"
#include "support/testkit/testpaths.h"
#include "testpeer/peer.h"
#include "wire/messageframe.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The shell as far as connections go: keeps every interface server until it ends.
class Host : public QObject, public PZServiceDelegate, public PZInterfaceServerDelegate
{
public:
    QList<QPointer<PZInterfaceServer>> servers;
    int infos = 0;
    // The servers that told of an error, compared by address only: they may be gone.
    QSet<const PZInterfaceServer *> errored;

    // An entry can be null when a server was destroyed without passing through
    // interfaceServerDidDisconnect, so callers have to allow for null.
    QList<PZInterfaceServer *> kept() const
    {
        QList<PZInterfaceServer *> list;
        for (const QPointer<PZInterfaceServer> &server : servers)
            list.append(server.data());
        return list;
    }

    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        // Created without a parent, so the host must free it: on disconnect, or in cleanup for
        // those still listed.
        auto *interfaceServer = new PZInterfaceServer(server);
        interfaceServer->setDelegate(this);
        servers.append(interfaceServer);
    }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { ++infos; }
    void interfaceServerDidEncounterError(
        PZInterfaceServer *server, const platform::Error &) override
    {
        errored.insert(server);
    }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *) override
    { }
    void interfaceServerDidChangeValueForKey(PZInterfaceServer *, const QString &,
        const QVariantMap &, PZInterfaceComponent *, quint64) override
    { }
    void interfaceServerDidDisconnect(PZInterfaceServer *server) override
    {
        // Unlisted first, so kept() no longer offers it. The deletion is deferred because the
        // server is still running the code that made this call.
        servers.removeAll(server);
        server->deleteLater();
    }
};

// Attacks on the real listener and interface server, in this process. After each the process
// is alive, a well-behaved target still connects and gets its tree, and resident memory grew
// by at most the row's bound.
class HostileListenerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void attack_data();
    void attack();

private:
    void validTargetIsServed();

    std::unique_ptr<Host> m_host;
    std::unique_ptr<PZService> m_service;
    std::vector<std::unique_ptr<QTcpSocket>> m_raw;
    std::unique_ptr<testpeer::Peer> m_peer;
    QPointer<PZInterfaceServer> m_peerServer;
};

void HostileListenerTest::initTestCase()
{
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.example.ocellan"));
    // Low enough that the rows reach it without moving gigabytes on a small machine.
    PZServer::setMaxTotalBufferedLength(qint64(128) * 1024 * 1024);
}

void HostileListenerTest::init()
{
    m_host = std::make_unique<Host>();
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(m_host.get());
    m_service->start();
    if (!m_service->isStarted())
        QSKIP("the listener cannot listen on this machine");
}

void HostileListenerTest::cleanup()
{
    m_peer.reset();
    m_raw.clear();
    for (const QPointer<PZInterfaceServer> &server : std::as_const(m_host->servers))
        delete server.data();
    m_service.reset();
    m_host.reset();
    // Servers given to deleteLater on disconnect are destroyed here; otherwise they could live on
    // into the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Replaces any earlier peer with a new one, so it can be called repeatedly within a row. The wait
// macros return only from this function when they fail, so a caller that needs the peer must check
// currentTestFailed itself.
void HostileListenerTest::validTargetIsServed()
{
    m_peer.reset();
    m_peerServer = nullptr;
    m_peer = std::make_unique<testpeer::Peer>(*testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"))));
    m_peer->connectToListener(QStringLiteral("127.0.0.1"), m_service->port());
    const auto peerServer = [this]() -> PZInterfaceServer * {
        // Sockets of the attack may have servers too, so the peer's own is found by matching the
        // local port, which means something only once the peer is connected.
        PZInterfaceServer *server = m_peer->isConnected()
            ? hostile::serverWithPeerPort(m_host->kept(), m_peer->localPort())
            : nullptr;
        // The server counts as ready only when the peer's information has arrived; until then the
        // wait below polls again.
        return server && !server->bundleIdentifier().isEmpty() ? server : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(peerServer(), 20000);
    PZInterfaceServer *server = peerServer();
    m_peerServer = server;
    server->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(
        server->interface() && !server->interface()->components().isEmpty(), 20000);
}

void HostileListenerTest::attack_data()
{
    hostile::addAttackRows();
}

void HostileListenerTest::attack()
{
    hostile::Target target;
    target.service = m_service.get();
    target.servers = [this] { return m_host->kept(); };
    target.servedPeer = [this]() -> hostile::Target::ServedPeer {
        validTargetIsServed();
        // A failed wait leaves the peer or its server unusable, so the runner gets an empty pair
        // instead.
        if (QTest::currentTestFailed())
            return {};
        return { m_peer.get(), m_peerServer.data() };
    };
    target.reportedError
        = [this](const PZInterfaceServer *server) { return m_host->errored.contains(server); };
    hostile::runAttackRow(target, m_raw, [this] { validTargetIsServed(); });
}

} // namespace

QTEST_MAIN(HostileListenerTest)
#include "tst_hostilelistener.moc"
