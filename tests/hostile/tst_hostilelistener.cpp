#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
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

    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        auto *interfaceServer = new PZInterfaceServer(server);
        interfaceServer->setDelegate(this);
        servers.append(interfaceServer);
    }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { ++infos; }
    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override { }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *) override
    { }
    void interfaceServerDidChangeValueForKey(
        PZInterfaceServer *, const QString &, const QVariantMap &, PZInterfaceComponent *) override
    { }
    void interfaceServerDidDisconnect(PZInterfaceServer *server) override
    {
        servers.removeAll(server);
        server->deleteLater();
    }
};

// Resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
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

// A tree of the given number of components, all roots, that share one snapshot.
QVariantMap componentsResult(int count, const QByteArray &image)
{
    QVariantMap components;
    QVariantList roots;
    for (int index = 1; index <= count; ++index) {
        QVariantMap component { { QStringLiteral("index"), index },
            { QStringLiteral("class"), QStringLiteral("QWidget") } };
        if (!image.isEmpty())
            component.insert(QStringLiteral("image"), image);
        components.insert(QString::number(index), component);
        roots.append(index);
    }
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), roots }, { QStringLiteral("components"), components } };
}

enum class Attack {
    HttpRequest,
    UndecodableFrameThenClose,
    ManyIdleConnections,
    HalfSentHugeFrames,
    PeerThatNeverReads,
    HugeSnapshots,
    TooManyComponents,
};

} // namespace

Q_DECLARE_METATYPE(Attack)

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
    void connectRaw(int count);
    void validTargetIsServed();

    std::unique_ptr<Host> m_host;
    std::unique_ptr<PZService> m_service;
    std::vector<std::unique_ptr<QTcpSocket>> m_raw;
    std::unique_ptr<testpeer::Peer> m_peer;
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Connects them all at once and waits until each has connected or been turned away.
void HostileListenerTest::connectRaw(int count)
{
    for (int n = 0; n < count; ++n) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_service->port());
        m_raw.push_back(std::move(socket));
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(m_raw.begin(), m_raw.end(),
                                 [](const auto &socket) {
                                     return socket->state() == QAbstractSocket::ConnectedState
                                         || socket->state() == QAbstractSocket::UnconnectedState;
                                 }),
        20000);
}

void HostileListenerTest::validTargetIsServed()
{
    m_peer.reset();
    const int infos = m_host->infos;
    m_peer = std::make_unique<testpeer::Peer>(*testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"))));
    m_peer->connectToListener(QStringLiteral("127.0.0.1"), m_service->port());
    QTRY_VERIFY_WITH_TIMEOUT(m_host->infos > infos, 20000);
    PZInterfaceServer *server = m_host->servers.constLast();
    QVERIFY(server);
    server->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(
        server->interface() && !server->interface()->components().isEmpty(), 20000);
}

void HostileListenerTest::attack_data()
{
    QTest::addColumn<Attack>("attack");
    QTest::addColumn<int>("boundMiB");
    QTest::newRow("HTTP request as a frame header") << Attack::HttpRequest << 16;
    QTest::newRow("undecodable frame, then close") << Attack::UndecodableFrameThenClose << 16;
    QTest::newRow("150 idle connections") << Attack::ManyIdleConnections << 48;
    QTest::newRow("8 connections each half-sending a 250 MiB frame")
        << Attack::HalfSentHugeFrames << 256;
    QTest::newRow("peer that never reads") << Attack::PeerThatNeverReads << 192;
    QTest::newRow("16 components sharing a 5700x5700 snapshot") << Attack::HugeSnapshots << 48;
    QTest::newRow("150,000 components") << Attack::TooManyComponents << 320;
}

void HostileListenerTest::attack()
{
    QFETCH(Attack, attack);
    QFETCH(int, boundMiB);
    const qint64 before = residentBytes();

    switch (attack) {
    case Attack::HttpRequest:
        connectRaw(1);
        m_raw[0]->write("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(m_raw[0]->state(), QAbstractSocket::UnconnectedState, 20000);
        break;
    case Attack::UndecodableFrameThenClose:
        connectRaw(1);
        m_raw[0]->write(wire::encodeFrame("no archive"));
        m_raw[0]->disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(m_host->servers.isEmpty(), 20000);
        break;
    case Attack::ManyIdleConnections:
        // The peers' descriptors are this process's too, so not so many that they run out.
        connectRaw(150);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->connectionCount(), m_service->maxConnections(), 20000);
        // The ones past the most are closed; those held go when the peer does.
        QTRY_COMPARE_WITH_TIMEOUT(m_raw.back()->state(), QAbstractSocket::UnconnectedState, 20000);
        for (const auto &socket : m_raw)
            socket->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(m_service->connectionCount(), 0, 20000);
        QVERIFY(m_service->isStarted());
        break;
    case Attack::HalfSentHugeFrames: {
        connectRaw(8);
        const QByteArray part(24 * 1024 * 1024, 'x');
        for (const auto &socket : m_raw)
            socket->write(wire::frameHeader(quint64(250) * 1024 * 1024) + part);
        // Past the total bound the channels whose bytes go over it are closed.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_raw.begin(), m_raw.end(),
                                     [](const auto &socket) {
                                         return socket->state()
                                             == QAbstractSocket::UnconnectedState;
                                     }),
            30000);
        QVERIFY(PZServer::totalBufferedLength() <= PZServer::maxTotalBufferedLength());
        break;
    }
    case Attack::PeerThatNeverReads: {
        connectRaw(1);
        m_raw[0]->setReadBufferSize(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_host->servers.size(), 1, 20000);
        QPointer<PZInterfaceServer> server = m_host->servers.constFirst();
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
        validTargetIsServed();
        const bool images = attack == Attack::HugeSnapshots;
        m_peer->sendMessage(
            componentsResult(images ? 16 : 150'000, images ? hugePng() : QByteArray()));
        // Applied or refused once a later message has been handled.
        m_peer->sendMessage(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
                { QStringLiteral("sound-resources"), QVariantList { QStringLiteral("after") } } });
        PZInterfaceServer *server = m_host->servers.constLast();
        QTRY_COMPARE_WITH_TIMEOUT(
            server->interface()->soundResources(), QStringList { QStringLiteral("after") }, 60000);
        if (images)
            QCOMPARE(server->interfaceComponentsByIndex().size(), 16);
        else
            QVERIFY(server->interfaceComponentsByIndex().size() < 100);
        break;
    }
    }

    validTargetIsServed();
    const qint64 grown = residentBytes() - before;
    qInfo("resident memory grew by %lld MiB (bound %d MiB)", grown / (1024 * 1024), boundMiB);
    QVERIFY2(grown <= qint64(boundMiB) * 1024 * 1024,
        qPrintable(QStringLiteral("grew by %1 MiB").arg(grown / (1024 * 1024))));
}

QTEST_MAIN(HostileListenerTest)
#include "tst_hostilelistener.moc"
