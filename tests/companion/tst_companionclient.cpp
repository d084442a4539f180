#include "announcements.h"
#include "companion/core/admission/textwrites.h"
#include "companion/core/link/companionclient.h"
#include "companion/core/link/companionconnection.h"
#include "companion/core/link/companionsession.h"
#include "fakeocellan.h"
#include "platform/assertion.h"
#include "platform/bonjourpublisher.h"
#include "platform/keyedarchiver.h"
#include "wire/messagereader.h"
#include "wire/messagewriter.h"
#include "wire/names.h"
#include "wire/typesfactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

using companion::CompanionClient;
using companion::CompanionConnection;
using companion::CompanionSession;
using companion::Reply;

namespace {

class CompanionClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lostConnectionLeavesSelectionModeAndReconnects();
    void parseAddress_data();
    void parseAddress();
    void shortSessionsBackOffAndACleanOneResets();
    void isLocalHost_data();
    void isLocalHost();
    void anotherMachineNeedsTheUsersConsent_data();
    void anotherMachineNeedsTheUsersConsent();
    void peerThatStopsReadingIsDropped_data();
    void peerThatStopsReadingIsDropped();
    void readingPeerIsNeverDroppedForAReplysSize_data();
    void readingPeerIsNeverDroppedForAReplysSize();
    void repliesNotTakenAreBoundedByTheirCount();
    void failedDecodingIsCountedBack();
    void failureWhileReadingStaysInTheCompanion();
    void connectionEndedByAMessageHandsOnNoMore_data();
    void connectionEndedByAMessageHandsOnNoMore();
    void messageWaitsForTheOneBeingHandled();
    void sessionEndedDuringAWriteGoesAfterIt();
    void largeReplyReachesTheSocketAChunkAtATime();
    void readingPeerGetsEveryAnswerToAThousandPipelinedRequests();
    void repliesAreArchivedOffTheGuiThreadInOrder();
    void treeRequestsWaitWhileTheQueueIsFull();
    void treeSentWhileItsWidgetsGoStaysWhole();
    void withdrawnOcellanLeavesTheOthersServed();
    void ocellanOfAnotherServiceTypeIsNotServed();
    void linksDrawOnOneAllowanceOfText();
    void hostileLinkSpendingAllLeavesOcellanServed();
    void connectionThreadsWorkIsTheLinks();
    void ocellansPastTheLinkBoundWaitForAPlace();
    void logTellsWhatIsLinked();
};

namespace {

// A "get-components" answer of about `bytes` bytes, of distinct texts that the archive cannot
// share, and the reply that sends it archived in pieces, as the session sends a tree.
QVariantMap largeAnswer(qsizetype bytes)
{
    QVariantList texts;
    for (qsizetype i = 0; i * 100 < bytes; ++i)
        texts.append(QStringLiteral("%1").arg(i, 100, 10, QLatin1Char('0')));
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("components"), texts } };
}

Reply replyInPieces(const QVariantMap &answer)
{
    return Reply([answer] { return answer; },
        [answer](platform::Error *error) {
            platform::KeyedArchiveWriter out;
            return out.finishInPieces(out.value(answer), error);
        },
        QStringLiteral("get-components"), nullptr, nullptr, nullptr);
}

struct HostPort
{
    QString host;
    quint16 port = 0;
};

// Where the fake Ocellan listens; none when its address does not parse.
std::optional<HostPort> addressOf(const FakeOcellan &ocellan)
{
    HostPort address;
    if (!CompanionClient::parseAddress(ocellan.address(), &address.host, &address.port))
        return std::nullopt;
    return address;
}

// Connects a connection to the fake Ocellan and waits until it is up.
bool connectTo(CompanionConnection &connection, const FakeOcellan &ocellan)
{
    const std::optional<HostPort> address = addressOf(ocellan);
    if (!address)
        return false;
    connection.connectToHost(address->host, address->port);
    return QTest::qWaitFor([&] { return connection.isConnected(); }, 10000);
}

// Starts the client connecting to the listener; false when its address does not parse.
bool startConnecting(CompanionClient &client, const FakeOcellan &ocellan)
{
    const std::optional<HostPort> address = addressOf(ocellan);
    if (address)
        client.connectTo(address->host, address->port);
    return address.has_value();
}

// A socket connected to the server, for a connection to adopt; null when it does not connect.
QTcpSocket *connectedSocket(const QTcpServer &server)
{
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
    const bool connected = QTest::qWaitFor(
        [&] {
            return server.hasPendingConnections()
                && socket->state() == QAbstractSocket::ConnectedState;
        },
        10000);
    if (connected)
        return socket;
    delete socket;
    return nullptr;
}

// A listening server, a socket connected to it for a connection to adopt, and the server's end.
struct SocketPair
{
    // Whether the server listens and the socket connected.
    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        socket = connectedSocket(server);
        if (!socket)
            return false;
        peer = server.nextPendingConnection();
        return true;
    }

    QTcpServer server;
    QTcpSocket *socket = nullptr;
    QTcpSocket *peer = nullptr;
};

// A value that counts its copies alive, on any thread.
struct Counted
{
    static inline std::atomic<int> alive = 0;
    Counted() { ++alive; }
    Counted(const Counted &) { ++alive; }
    Counted &operator=(const Counted &) = default;
    ~Counted() { --alive; }
};

// Holds the decoding of the first payload until the test lets it go, so that the messages
// behind it come back to the GUI thread together, and counts every payload decoded. Each
// message decoded is a Counted value, so the test sees which are still kept.
struct HeldDecoding
{
    static inline std::atomic<bool> holding = false;
    static inline std::atomic<bool> held = false;
    static inline QSemaphore release { 0 };
    static inline QSemaphore decoded { 0 };

    static wire::Message decode(const QByteArray &payload, const platform::ArchiveLimits &limits)
    {
        if (holding.exchange(false)) {
            held = true;
            release.acquire();
        }
        wire::Message message = wire::MessageReader::decode(payload, limits);
        message.value = QVariant::fromValue(Counted());
        decoded.release();
        return message;
    }
};

// Decodes as the connection does, holding the decoding of the first "hold" message until the
// test lets it go, and telling when the decoding of the first "mark" message starts (the
// messages before it have then been posted back) and holding it too.
struct MarkedDecoding
{
    static inline std::atomic<bool> held = false;
    static inline QSemaphore releaseHeld { 0 };
    static inline std::atomic<bool> markReached = false;
    static inline QSemaphore marked { 0 };
    static inline QSemaphore releaseMarked { 0 };

    static wire::Message decode(const QByteArray &payload, const platform::ArchiveLimits &limits)
    {
        wire::Message message = wire::MessageReader::decode(payload, limits);
        const QVariant command = message.value.toMap().value(text("command"));
        if (command == text("hold") && !held.exchange(true)) {
            releaseHeld.acquire();
        } else if (command == text("mark") && !markReached.exchange(true)) {
            marked.release();
            releaseMarked.acquire();
        }
        return message;
    }
};

// Runs an event loop of its own, as an application's dialog does, until the condition has held
// for a few turns of it (what the turn that met it queued runs too), or ten seconds have passed.
void runEventLoopUntil(const std::function<bool()> &condition)
{
    QEventLoop loop;
    int turnsHeld = 0;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        turnsHeld = condition() ? turnsHeld + 1 : 0;
        if (turnsHeld > 3)
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void CompanionClientTest::lostConnectionLeavesSelectionModeAndReconnects()
{
    QWidget window;
    auto *button = new QPushButton(text("Act"), &window);
    button->setObjectName(text("actButton"));
    button->setGeometry(10, 10, 80, 30);
    window.resize(120, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);

    FakeOcellan ocellan;
    CompanionClient client;
    QVERIFY(startConnecting(client, ocellan));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.received().isEmpty(), 10000);
    QCOMPARE(ocellan.received().first().value(text("result")), text("get-info"));

    ocellan.send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    ocellan.send(command("set-selection-mode", { { text("enabled"), true } }));
    ocellan.send(command("get-components"));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-components")).isEmpty(), 10000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-selected-component")).isEmpty(), 10000);

    ocellan.dropConnection();
    QTRY_COMPARE_WITH_TIMEOUT(client.sessionCount(), 0, 10000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);

    // Tried again later: a new connection, which starts with "get-info" again.
    const qsizetype before = ocellan.received().size();
    QTRY_COMPARE_WITH_TIMEOUT(ocellan.connections(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-info"), before).isEmpty(), 10000);
    QCOMPARE(client.sessionCount(), 1);
}

void CompanionClientTest::parseAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("IPv4") << "127.0.0.1:4321"
                          << "127.0.0.1" << 4321;
    QTest::newRow("host name") << "studio.local:80"
                               << "studio.local" << 80;
    QTest::newRow("bracketed IPv6") << "[::1]:5000"
                                    << "::1" << 5000;
    QTest::newRow("bare IPv6") << "::1:5000" << QString() << 0;
    QTest::newRow("no port") << "localhost" << QString() << 0;
    QTest::newRow("no host") << ":80" << QString() << 0;
    QTest::newRow("port zero") << "localhost:0" << QString() << 0;
    QTest::newRow("port too big") << "localhost:70000" << QString() << 0;
    QTest::newRow("port not a number") << "localhost:http" << QString() << 0;
}

void CompanionClientTest::parseAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);

    QString parsedHost;
    quint16 parsedPort = 0;
    QCOMPARE(CompanionClient::parseAddress(address, &parsedHost, &parsedPort), port != 0);
    QCOMPARE(parsedHost, host);
    QCOMPARE(int(parsedPort), port);
}

// Ocellan closes every session at once, as it does for a rejected version: the companion
// waits longer each time, and a session that lasted starts over. A clock of the test's own
// stands for the session's length; the delays are short so that the test does not wait.
void CompanionClientTest::shortSessionsBackOffAndACleanOneResets()
{
    FakeOcellan ocellan;
    CompanionClient client;
    qint64 now = 0;
    client.setReconnectTiming([&now] { return now; },
        { .firstFailure = 10,
            .maxFailure = 40,
            .firstShortSession = 50,
            .maxShortSession = 200,
            .cleanSession = 60'000 });
    QVERIFY(startConnecting(client, ocellan));

    const QList<int> expected { 50, 100, 200, 200, 10 };
    for (int session = 1; session <= expected.size(); ++session) {
        QTRY_VERIFY_WITH_TIMEOUT(
            ocellan.connections() == session && ocellan.isConnected() && client.sessionCount() == 1,
            10000);
        if (session == expected.size())
            now += 60'000;
        ocellan.dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(
            client.retryDelays(), QList<int> { expected.at(session - 1) }, 10000);
    }
}

void CompanionClientTest::isLocalHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("local");

    QTest::newRow("localhost") << "localhost" << true;
    QTest::newRow("localhost in capitals") << "LOCALHOST" << true;
    QTest::newRow("IPv4 loopback") << "127.0.0.1" << true;
    QTest::newRow("other IPv4 loopback") << "127.8.9.10" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("documentation address") << "192.0.2.7" << false;
    QTest::newRow("IPv6 documentation address") << "2001:db8::7" << false;
    QTest::newRow("another host's name") << "studio.example" << false;
    QTest::newRow("empty") << "" << false;
}

void CompanionClientTest::isLocalHost()
{
    QFETCH(QString, host);
    QFETCH(bool, local);

    QCOMPARE(CompanionClient::isLocalHost(host), local);
}

void CompanionClientTest::anotherMachineNeedsTheUsersConsent_data()
{
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("connects");

    QTest::newRow("no consent") << QByteArray() << false << false;
    QTest::newRow("variable set to something else") << QByteArray("yes") << false << false;
    QTest::newRow("environment variable") << QByteArray("1") << false << true;
    QTest::newRow("setting") << QByteArray() << true << true;
}

void CompanionClientTest::anotherMachineNeedsTheUsersConsent()
{
    QFETCH(QByteArray, environment);
    QFETCH(bool, setting);
    QFETCH(bool, connects);

    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings(text("Ocellan"), text("Companion")).setValue(text("allowRemoteOcellan"), setting);
    if (environment.isEmpty())
        qunsetenv("OCELLAN_ALLOW_REMOTE");
    else
        qputenv("OCELLAN_ALLOW_REMOTE", environment);
    // A documentation address: nothing answers there, and nothing needs to.
    qputenv("OCELLAN_ADDRESS", "192.0.2.7:4000");
    const QRegularExpression refusal(QStringLiteral("another machine"));
    if (connects)
        QTest::failOnWarning(refusal);
    else
        QTest::ignoreMessage(QtWarningMsg, refusal);
    {
        CompanionClient client;
        client.start();
    }
    qunsetenv("OCELLAN_ADDRESS");
    qunsetenv("OCELLAN_ALLOW_REMOTE");
    QCOMPARE(CompanionClient::isRemoteAllowed(), setting);
}

void CompanionClientTest::peerThatStopsReadingIsDropped_data()
{
    QTest::addColumn<int>("replyBytes");
    QTest::addColumn<int>("firstAnswerBytes");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("large replies: the byte bound")
        << 1024 * 1024 << 0 << QStringLiteral("Ocellan has not taken \\d+ bytes");
    // Far below the byte bound: the count of replies written but not taken ends the
    // connection, and nothing else does.
    QTest::newRow("small replies: the reply bound")
        << 1000 << 0
        << QStringLiteral("Ocellan has not taken %1 replies")
               .arg(CompanionConnection::maxRepliesInFlight);
    // A tree larger than the bound goes first and is never counted; what the peer leaves
    // unread behind it is.
    QTest::newRow("behind a large answer in pieces")
        << 1024 * 1024 << 8 * 1024 * 1024 << QStringLiteral("Ocellan has not taken \\d+ bytes");
}

void CompanionClientTest::peerThatStopsReadingIsDropped()
{
    QFETCH(int, replyBytes);
    QFETCH(int, firstAnswerBytes);
    QFETCH(QString, diagnostic);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    CompanionConnection connection;
    // A bound the test reaches quickly.
    connection.setMaxQueuedOutput(4 * 1024 * 1024);
    QSignalSpy lost(&connection, &CompanionConnection::disconnected);
    connection.connectToHost(text("127.0.0.1"), server.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket *peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 10000);
    // The peer takes a few bytes and then nothing more; the system holds little for it.
    peer->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    peer->setReadBufferSize(16);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(diagnostic));
    if (firstAnswerBytes > 0)
        connection.send(replyInPieces(largeAnswer(firstAnswerBytes)));
    const QVariantMap reply { { text("result"), text("get-image") },
        { text("image"), QByteArray(replyBytes, 'x') } };
    qint64 mostBytesUnread = 0;
    for (int sent = 0; sent < 100'000 && lost.isEmpty(); ++sent) {
        connection.send(reply);
        QCoreApplication::processEvents();
        mostBytesUnread = qMax(mostBytesUnread, connection.bytesUnread());
        // What the system took stays out of the count.
        QVERIFY(connection.repliesUnread() <= CompanionConnection::maxRepliesInFlight);
    }
    // The last frames come back from the connection's queue after the loop.
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
    // Besides what waits behind it, the reply being handed on holds no more than its frame, or
    // the pieces of it made, and the socket's share.
    const qint64 first = firstAnswerBytes > 0
        ? (CompanionConnection::piecesAhead + 1) * CompanionConnection::writeChunk
        : replyBytes;
    QVERIFY2(
        mostBytesUnread <= connection.maxQueuedOutput() + first + CompanionConnection::writeChunk,
        qPrintable(QString::number(mostBytesUnread)));
}

void CompanionClientTest::readingPeerIsNeverDroppedForAReplysSize_data()
{
    QTest::addColumn<bool>("inPieces");
    QTest::newRow("a tree archived in pieces") << true;
    QTest::newRow("a reply archived whole") << false;
}

// The bound on output is for a peer that does not read: a reply many times larger than it, and
// the small ones that follow it, reach a peer that reads, on the same connection. One archived
// in pieces is made as the socket takes it: no more than a few pieces of it wait at a time.
void CompanionClientTest::readingPeerIsNeverDroppedForAReplysSize()
{
    QFETCH(bool, inPieces);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    CompanionConnection connection;
    connection.setMaxQueuedOutput(64 * 1024);
    QSignalSpy lost(&connection, &CompanionConnection::disconnected);
    QSignalSpy ready(&connection, &CompanionConnection::readyForReplies);
    connection.connectToHost(text("127.0.0.1"), server.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket *peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 10000);
    QTest::failOnWarning(QRegularExpression(text("Closing the connection")));

    const QVariantMap answer = largeAnswer(4 * 1024 * 1024);
    connection.send(inPieces ? replyInPieces(answer) : Reply(answer));
    const QVariantMap small { { text("result"), text("get-selection-mode") } };
    for (int i = 0; i < 3; ++i)
        connection.send(small);
    wire::MessageReader reader(quint64(64) * 1024 * 1024);
    QList<wire::Message> received;
    qint64 mostUnread = 0;
    bool sendingInPieces = false;
    // Measured each time the socket hands bytes to the system.
    auto *socket = connection.findChild<QTcpSocket *>();
    QVERIFY(socket);
    connect(socket, &QTcpSocket::bytesWritten, this, [&] {
        mostUnread = qMax(mostUnread, connection.bytesUnread());
        sendingInPieces = sendingInPieces || connection.isSendingInPieces();
    });
    const auto arrived = [&] {
        reader.feed(peer->readAll());
        while (reader.hasMessage())
            received.append(reader.takeMessage());
        return received.size() == 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 30000);
    QVERIFY(lost.isEmpty());
    QVERIFY(connection.isConnected());
    QVERIFY(!received.first().error);
    QCOMPARE(received.first().value.toMap(), answer);
    for (qsizetype i = 1; i < received.size(); ++i)
        QCOMPARE(received.at(i).value.toMap(), small);
    QCOMPARE(connection.bytesUnread(), 0);
    QVERIFY(!connection.isSendingInPieces());
    if (inPieces) {
        QVERIFY(sendingInPieces);
        QVERIFY2(
            mostUnread <= (CompanionConnection::piecesAhead + 2) * CompanionConnection::writeChunk,
            qPrintable(QString::number(mostUnread)));
        // Whoever waits for the tree to go is told.
        QVERIFY(!ready.isEmpty());
    }
}

// The system copies whatever the socket hands it at once, on the host's GUI thread: a large tree
// is handed on a chunk at a time, and arrives whole.
void CompanionClientTest::largeReplyReachesTheSocketAChunkAtATime()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    CompanionConnection connection;
    connection.connectToHost(text("127.0.0.1"), server.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket *peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 10000);
    auto *socket = connection.findChild<QTcpSocket *>();
    QVERIFY(socket);
    // The peer reads nothing for now: the system holds only its first window for it.
    peer->setReadBufferSize(16);

    const QByteArray image(8 * 1024 * 1024, 'x');
    connection.send(
        QVariantMap { { text("result"), text("get-image") }, { text("image"), image } });
    QTRY_COMPARE_WITH_TIMEOUT(connection.repliesQueued(), 0, 10000);
    QVERIFY2(socket->bytesToWrite() <= CompanionConnection::writeChunk,
        qPrintable(QString::number(socket->bytesToWrite())));

    peer->setReadBufferSize(0);
    wire::MessageReader reader(quint64(64) * 1024 * 1024);
    qint64 mostHeld = 0;
    const auto arrived = [&] {
        reader.feed(peer->readAll());
        mostHeld = qMax(mostHeld, socket->bytesToWrite());
        return reader.hasMessage();
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 20000);
    QVERIFY(mostHeld <= CompanionConnection::writeChunk);
    const wire::Message message = reader.takeMessage();
    QVERIFY(!message.error);
    QCOMPARE(message.value.toMap().value(text("image")).toByteArray(), image);
    QCOMPARE(connection.bytesUnread(), 0);
}

// Ocellan pipelines requests (an edit of 65 components sends three each); however many come in
// one read, a peer that reads what it is sent gets every answer on the same connection.
void CompanionClientTest::readingPeerGetsEveryAnswerToAThousandPipelinedRequests()
{
    QWidget window;
    auto *button = new QPushButton(text("Act"), &window);
    button->setObjectName(text("pipelinedButton"));
    FakeOcellan ocellan;
    CompanionConnection connection;
    QSignalSpy lost(&connection, &CompanionConnection::disconnected);
    QVERIFY(connectTo(connection, ocellan));
    CompanionSession session([&connection](const Reply &reply) { connection.send(reply); });
    connect(&connection, &CompanionConnection::messageReceived, &session,
        [&session](const QVariant &message) { session.receive(message); });
    ocellan.send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    ocellan.send(command("get-components"));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-components")).isEmpty(), 10000);
    const QVariantMap tree
        = ocellan.result(text("get-components")).value(text("components")).toMap();
    quint64 index = 0;
    for (const QVariant &entry : tree) {
        const QVariantMap component = entry.toMap();
        if (component.value(text("properties")).toMap().value(text("identifier"))
            == text("pipelinedButton"))
            index = component.value(text("index")).toULongLong();
    }
    QVERIFY(index);

    const auto answers = [&ocellan](const char *result) {
        return std::count_if(ocellan.received().begin(), ocellan.received().end(),
            [result](const QVariantMap &message) {
                return message.value(text("result")) == text(result);
            });
    };
    QByteArray edits;
    for (int i = 0; i < 65; ++i) {
        edits += wire::encodeMessage(command("set-property",
            { { text("component"), index }, { text("key"), text("title") },
                { text("value"), text("Edit %1").arg(i) } }));
        edits += wire::encodeMessage(command("get-properties", { { text("component"), index } }));
        edits += wire::encodeMessage(command("get-image", { { text("component"), index } }));
    }
    ocellan.sendRaw(edits);
    QTRY_COMPARE_WITH_TIMEOUT(answers("get-image"), 65, 30000);
    QCOMPARE(answers("get-properties"), 65);

    QByteArray requests;
    for (int i = 0; i < 1000; ++i)
        requests
            += wire::encodeMessage(command("get-properties", { { text("component"), index } }));
    ocellan.sendRaw(requests);
    QTRY_COMPARE_WITH_TIMEOUT(answers("get-properties"), 1065, 60000);
    QCOMPARE(ocellan.result(text("get-properties"), ocellan.received().size() - 1)
                 .value(text("properties"))
                 .toMap()
                 .value(text("title")),
        text("Edit 64"));
    QCOMPARE(lost.size(), 0);
    QCOMPARE(ocellan.connections(), 1);
}

// Small replies a peer does not take trip the bound on their count long before their bytes
// reach the byte bound.
// A decoding that throws (out of memory) on the connection's queue counts as a message that
// cannot be decoded: reading goes on past more of them than the queue takes at a time, and a
// stream that cannot be trusted still ends the connection.
void CompanionClientTest::failedDecodingIsCountedBack()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    CompanionConnection connection;
    connection.setDecoder([](const QByteArray &payload, const platform::ArchiveLimits &limits) {
        wire::Message message = wire::MessageReader::decode(payload, limits);
        if (message.value.toMap().value(text("command")) == text("fail"))
            throw std::bad_alloc();
        return message;
    });
    const auto restore = platform::setCaughtFailureHandler([](const QString &) {});
    const auto restoreHandler = qScopeGuard([&] { platform::setCaughtFailureHandler(restore); });
    QSignalSpy received(&connection, &CompanionConnection::messageReceived);
    QSignalSpy lost(&connection, &CompanionConnection::disconnected);
    connection.connectToHost(text("127.0.0.1"), server.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket *peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 10000);

    constexpr int failures = CompanionConnection::maxDecoding + 4;
    for (int count = 0; count < failures; ++count)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("cannot be decoded")));
    for (int count = 0; count < failures; ++count)
        peer->write(wire::encodeMessage(QVariantMap { { text("command"), text("fail") } }));
    peer->write(wire::encodeMessage(QVariantMap { { text("command"), text("get-info") } }));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("cannot be decoded")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("exceeds the limit")));
    peer->write(wire::encodeMessage(QVariantMap { { text("command"), text("fail") } }));
    peer->write(wire::frameHeader(quint64(1) << 40));
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
}

// What the connection calls while it reads (the handler of a message, here) may throw, out of
// memory say: the failure is reported, nothing unwinds into the host's event loop, and the
// messages after it are still handed on.
void CompanionClientTest::failureWhileReadingStaysInTheCompanion()
{
    SocketPair pair;
    QVERIFY(pair.open());
    CompanionConnection connection;
    connection.setDecoder(&MarkedDecoding::decode);
    QStringList reports;
    const auto restore = platform::setCaughtFailureHandler(
        [&reports](const QString &reason) { reports.append(reason); });
    const auto restoreHandler = qScopeGuard([&] { platform::setCaughtFailureHandler(restore); });
    QStringList handed;
    connect(&connection, &CompanionConnection::messageReceived, &pair.server,
        [&handed](const QVariant &message) {
            const QString command = message.toMap().value(text("command")).toString();
            if (command == text("fail"))
                throw std::bad_alloc();
            handed.append(command);
        });
    connection.adopt(pair.socket);

    // The decoding waits until every message is given to the queue, and the GUI thread then
    // waits until the messages before the mark are posted back, so that a read which comes
    // before the pass they scheduled hands them on itself.
    QByteArray messages;
    for (const char *name : { "hold", "fail", "get-info", "mark" })
        messages += wire::encodeMessage(command(name));
    pair.peer->write(messages);
    QTRY_VERIFY_WITH_TIMEOUT(MarkedDecoding::held, 10000);
    MarkedDecoding::releaseHeld.release();
    QVERIFY(MarkedDecoding::marked.tryAcquire(1, 10000));
    QMetaObject::invokeMethod(
        pair.socket, [socket = pair.socket] { Q_EMIT socket->readyRead(); }, Qt::QueuedConnection);
    MarkedDecoding::releaseMarked.release();

    QTRY_COMPARE_WITH_TIMEOUT(
        handed, QStringList({ text("hold"), text("get-info"), text("mark") }), 10000);
    QCOMPARE(reports.size(), 1);
    QVERIFY2(
        reports.first().startsWith(text("companion.readFrames: ")), qPrintable(reports.first()));
    pair.peer->write(wire::encodeMessage(command("get-info")));
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 4, 10000);
    QVERIFY(connection.isConnected());
}

void CompanionClientTest::connectionEndedByAMessageHandsOnNoMore_data()
{
    QTest::addColumn<bool>("deleted");

    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

// What a received message runs may end its connection: the host's code that a write calls may
// close it, or run an event loop in which the client lets it go. The messages decoded behind it
// are not handed on, nor kept, and nothing of a connection that is gone is read.
void CompanionClientTest::connectionEndedByAMessageHandsOnNoMore()
{
    QFETCH(bool, deleted);

    SocketPair pair;
    QVERIFY(pair.open());
    // Four messages wait in the socket before the connection takes it; a fifth makes it read
    // them all at once.
    constexpr int messages = 5;
    QByteArray waiting;
    for (int i = 0; i < messages - 1; ++i)
        waiting += wire::encodeMessage(QVariantMap { { text("command"), text("get-info") } });
    pair.peer->write(waiting);
    QTRY_COMPARE_WITH_TIMEOUT(pair.socket->bytesAvailable(), waiting.size(), 10000);

    QPointer<CompanionConnection> connection = new CompanionConnection;
    const auto release = qScopeGuard([&connection] { delete connection.data(); });
    HeldDecoding::holding = true;
    HeldDecoding::held = false;
    connection->setDecoder(&HeldDecoding::decode);
    QSignalSpy lost(connection.data(), &CompanionConnection::disconnected);
    int handed = 0;
    connect(connection.data(), &CompanionConnection::messageReceived, &pair.server, [&] {
        if (++handed > 1)
            return;
        if (deleted)
            delete connection.data();
        else
            connection->close();
    });
    connection->adopt(pair.socket);
    pair.peer->write(wire::encodeMessage(QVariantMap { { text("command"), text("get-info") } }));
    QTRY_VERIFY_WITH_TIMEOUT(HeldDecoding::held, 10000);
    // Every message decoded before the GUI thread takes the first back.
    HeldDecoding::release.release();
    QVERIFY(HeldDecoding::decoded.tryAcquire(messages, 10000));

    QTRY_VERIFY_WITH_TIMEOUT(deleted ? connection.isNull() : lost.size() == 1, 10000);
    QCOMPARE(handed, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Counted::alive.load(), 0, 10000);
}

// The host's code that a message runs may run an event loop (a dialog, processEvents): a message
// that comes meanwhile is handed on, in order, to the receiver, which holds it in its one queue
// behind the first; while it holds one, the connection hands on no more.
void CompanionClientTest::messageWaitsForTheOneBeingHandled()
{
    SocketPair pair;
    QVERIFY(pair.open());
    CompanionConnection connection;
    QStringList handed;
    QStringList handedInside;
    bool holding = false;
    connection.setReceiverBusy([&] { return holding; });
    connect(&connection, &CompanionConnection::messageReceived, &pair.server,
        [&](const QVariant &message) {
            const QString name = message.toMap().value(text("command")).toString();
            handed.append(name);
            if (name != text("first")) {
                // Held behind the first, as the session does.
                holding = true;
                return;
            }
            pair.peer->write(wire::encodeMessage(command("second")));
            pair.peer->write(wire::encodeMessage(command("third")));
            runEventLoopUntil(
                [&] { return handed.size() > 1 || connection.messagesWaiting() > 1; });
            handedInside = handed;
        });
    connection.adopt(pair.socket);
    pair.peer->write(wire::encodeMessage(command("first")));
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 2, 10000);
    QCOMPARE(handedInside, QStringList({ text("first"), text("second") }));
    // The third waits, decoded, until the receiver holds nothing.
    QTRY_COMPARE_WITH_TIMEOUT(connection.messagesWaiting(), qsizetype(1), 10000);
    QCOMPARE(handed.size(), 2);
    holding = false;
    connection.receiverReady();
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 3, 10000);
    QCOMPARE(handed, QStringList({ text("first"), text("second"), text("third") }));
}

// The host's code that a write runs may run an event loop in which the connection ends: the
// session goes once that write has ended, never from under it.
void CompanionClientTest::sessionEndedDuringAWriteGoesAfterIt()
{
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setObjectName(text("slider"));
    slider->setRange(0, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    FakeOcellan ocellan;
    CompanionClient client;
    QVERIFY(startConnecting(client, ocellan));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.received().isEmpty(), 10000);
    ocellan.send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    ocellan.send(command("get-components"));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-components")).isEmpty(), 10000);
    quint64 sliderIndex = 0;
    for (const QVariant &entry :
        ocellan.result(text("get-components")).value(text("components")).toMap()) {
        const QVariantMap component = entry.toMap();
        if (component.value(text("properties")).toMap().value(text("identifier")) == text("slider"))
            sliderIndex = component.value(text("index")).toULongLong();
    }
    QVERIFY(sliderIndex);
    QPointer<CompanionSession> session = client.findChild<CompanionSession *>();
    QVERIFY(session);

    bool wrote = false;
    bool goneDuringWrite = false;
    connect(slider, &QSlider::valueChanged, slider, [&] {
        wrote = true;
        ocellan.dropConnection();
        runEventLoopUntil([&] { return client.sessionCount() == 0; });
        goneDuringWrite = session.isNull();
    });
    ocellan.send(command("set-property",
        { { text("component"), sliderIndex }, { text("key"), text("doubleValue") },
            { text("value"), 60 } }));
    QTRY_VERIFY_WITH_TIMEOUT(wrote, 10000);
    QVERIFY(!goneDuringWrite);
    QTRY_VERIFY_WITH_TIMEOUT(session.isNull(), 10000);
}

void CompanionClientTest::repliesNotTakenAreBoundedByTheirCount()
{
    SocketPair pair;
    QVERIFY(pair.open());
    // Small system buffers on both ends, so that few replies fill them.
    pair.socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    pair.peer->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    pair.peer->setReadBufferSize(16);
    CompanionConnection connection;
    QSignalSpy lost(&connection, &CompanionConnection::disconnected);
    connection.adopt(pair.socket);
    QVERIFY(connection.isConnected());

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("has not taken \\d+ replies")));
    const QVariantMap small { { text("result"), text("get-properties") },
        { text("properties"), QString(256, u'x') } };
    qint64 sent = 0;
    for (int i = 0; i < 100'000 && lost.isEmpty(); ++i) {
        connection.send(small);
        sent += 300;
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
    QVERIFY2(sent < 32 * 1024 * 1024,
        qPrintable(
            QStringLiteral("about %1 bytes sent before the connection was dropped").arg(sent)));
}

void CompanionClientTest::repliesAreArchivedOffTheGuiThreadInOrder()
{
    FakeOcellan ocellan;
    CompanionConnection connection;
    QVERIFY(connectTo(connection, ocellan));
    std::atomic<QThread *> builtOn { nullptr };
    connection.send(Reply([&builtOn] {
        builtOn = QThread::currentThread();
        return QVariantMap { { text("result"), text("first") } };
    }));
    connection.send(QVariantMap { { text("result"), text("second") } });
    QTRY_COMPARE_WITH_TIMEOUT(ocellan.received().size(), 2, 10000);
    QVERIFY(builtOn.load() && builtOn.load() != QThread::currentThread());
    QCOMPARE(ocellan.received().at(0).value(text("result")), text("first"));
    QCOMPARE(ocellan.received().at(1).value(text("result")), text("second"));
}

// Each tree read becomes a reply the connection's queue holds until it is archived and written;
// reads made while the queue is behind must wait, or a burst of tree requests makes the host
// application hold a tree per request (a peer that has stopped reading sent a thousand).
void CompanionClientTest::treeRequestsWaitWhileTheQueueIsFull()
{
    FakeOcellan ocellan;
    CompanionClient client;
    client.connectTo(text("127.0.0.1"), ocellan.port());
    QTRY_VERIFY_WITH_TIMEOUT(
        ocellan.isConnected() && client.findChild<CompanionSession *>(), 10000);
    auto *connection = client.findChild<CompanionConnection *>();
    auto *session = client.findChild<CompanionSession *>();
    ocellan.send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    ocellan.send(command("get-components"));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-components")).isEmpty(), 10000);

    // Holds the connection's queue, as a slow archive does, until the end of the test.
    QSemaphore held;
    const auto release = qScopeGuard([&held] { held.release(); });
    connection->send(Reply([&held] {
        held.acquire();
        return QVariantMap { { text("result"), text("held") } };
    }));
    // Every component read over a turn of the event loop of its own, so that the requests
    // come while a tree is being read.
    QWidget window;
    for (int i = 0; i < 20; ++i)
        new QPushButton(text("Button %1").arg(i), &window);
    session->setTreeSlice(std::chrono::nanoseconds(0));
    QByteArray requests;
    for (int i = 0; i < 1000; ++i)
        requests += wire::encodeMessage(command("get-components"));
    ocellan.sendRaw(requests);
    QTRY_VERIFY_WITH_TIMEOUT(connection->isPaused() && !session->isTreeReadUnderWay(), 30000);
    QVERIFY2(connection->repliesQueued() <= CompanionConnection::pauseRepliesAtWriter + 1,
        qPrintable(QStringLiteral("%1 replies queued").arg(connection->repliesQueued())));

    // Let go, every request is answered.
    held.release();
    const auto trees = [&ocellan] {
        return std::count_if(
            ocellan.received().begin(), ocellan.received().end(), [](const QVariantMap &message) {
                return message.value(text("result")) == text("get-components");
            });
    };
    QTRY_COMPARE_WITH_TIMEOUT(trees(), 1001, 120000);
    QCOMPARE(ocellan.connections(), 1);
}

// The tree is read into plain values on the GUI thread; the window it describes may go while
// the connection's thread still turns them into the answer.
void CompanionClientTest::treeSentWhileItsWidgetsGoStaysWhole()
{
    FakeOcellan ocellan;
    CompanionConnection connection;
    QVERIFY(connectTo(connection, ocellan));
    CompanionSession session([&connection](const Reply &reply) { connection.send(reply); });
    // The whole tree is read before the window goes.
    session.setTreeSlice(std::chrono::minutes(1));
    session.receive(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    auto *window = new QWidget;
    window->setObjectName(text("goingWindow"));
    for (int i = 0; i < 20; ++i)
        new QPushButton(text("Button %1").arg(i), window);

    // Holds the connection's thread until the window is gone.
    QSemaphore windowGone;
    connection.send(Reply([&windowGone] {
        windowGone.acquire();
        return QVariantMap { { text("result"), text("held") } };
    }));
    session.receive(command("get-components"));
    delete window;
    windowGone.release();

    QTRY_VERIFY_WITH_TIMEOUT(!ocellan.result(text("get-components")).isEmpty(), 10000);
    const QVariantMap tree
        = ocellan.result(text("get-components")).value(text("components")).toMap();
    bool windowReported = false;
    for (const QVariant &entry : tree) {
        const QVariantMap component = entry.toMap();
        windowReported = windowReported
            || component.value(text("properties")).toMap().value(text("identifier"))
                == text("goingWindow");
        for (const QVariant &child : component.value(text("components")).toList())
            QVERIFY(tree.contains(child.toString()));
    }
    QVERIFY(windowReported);
}

// Two Ocellans announced over Bonjour, the one found first withdraws its announcement: the
// client drops that one's link and keeps serving the other (it used to follow an emptied
// link and crash the application it lives in).
void CompanionClientTest::withdrawnOcellanLeavesTheOthersServed()
{
    qunsetenv("OCELLAN_ADDRESS");
    FakeOcellan first;
    FakeOcellan second;
    platform::BonjourPublisher firstAnnouncement;
    platform::BonjourPublisher secondAnnouncement;
    const QString name
        = QStringLiteral("Companion client test %1 ").arg(QCoreApplication::applicationPid());
    const auto announce = [&name](platform::BonjourPublisher &publisher, const FakeOcellan &ocellan,
                              const QString &suffix) {
        QString host;
        quint16 port = 0;
        CompanionClient::parseAddress(ocellan.address(), &host, &port);
        publisher.publish(name + suffix, wire::serviceTypeInUse(), QStringLiteral("local"), port);
    };
    announce(firstAnnouncement, first, QStringLiteral("A"));
    QTRY_VERIFY_WITH_TIMEOUT(
        firstAnnouncement.isPublished() || firstAnnouncement.error().isError(), 20000);
    if (!firstAnnouncement.isPublished())
        QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");

    CompanionClient client;
    client.start();
    QTRY_VERIFY_WITH_TIMEOUT(first.isConnected(), 30000);
    announce(secondAnnouncement, second, QStringLiteral("B"));
    QTRY_VERIFY_WITH_TIMEOUT(second.isConnected(), 30000);

    firstAnnouncement.withdraw();
    QTRY_VERIFY_WITH_TIMEOUT(!first.isConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(second.isConnected(), 30000);
}

// With a service type of its own in the environment (as every test run has), the client serves
// only the Ocellan announced with that type, never one announced with the product's type by
// another Ocellan on the machine.
void CompanionClientTest::ocellanOfAnotherServiceTypeIsNotServed()
{
    qunsetenv("OCELLAN_ADDRESS");
    const QByteArray savedType = qgetenv(wire::serviceTypeVariable.latin1());
    const auto restoreType
        = qScopeGuard([&savedType] { qputenv(wire::serviceTypeVariable.latin1(), savedType); });
    qputenv(wire::serviceTypeVariable.latin1(),
        QByteArray("_oc-own") + QByteArray::number(QCoreApplication::applicationPid()) + "._tcp");
    FakeOcellan foreign;
    FakeOcellan own;
    platform::BonjourPublisher foreignAnnouncement;
    platform::BonjourPublisher ownAnnouncement;
    const QString name
        = QStringLiteral("Companion client type test %1 ").arg(QCoreApplication::applicationPid());
    const auto announce = [&name](platform::BonjourPublisher &publisher, const FakeOcellan &ocellan,
                              const QString &type, const QString &suffix) {
        QString host;
        quint16 port = 0;
        CompanionClient::parseAddress(ocellan.address(), &host, &port);
        publisher.publish(name + suffix, type, QStringLiteral("local"), port);
    };
    announce(foreignAnnouncement, foreign, QString(wire::serviceType), QStringLiteral("foreign"));
    QTRY_VERIFY_WITH_TIMEOUT(
        foreignAnnouncement.isPublished() || foreignAnnouncement.error().isError(), 20000);
    if (!foreignAnnouncement.isPublished())
        QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");

    CompanionClient client;
    client.start();
    announce(ownAnnouncement, own, wire::serviceTypeInUse(), QStringLiteral("own"));
    QTRY_VERIFY_WITH_TIMEOUT(own.isConnected(), 30000);
    QCOMPARE(foreign.ownConnections(), 0);
    QCOMPARE(client.sessionCount(), 1);
}

// Two Ocellans linked to one application write full-size documents to it as fast as they go:
// the characters allowed are the process's, not each link's, so together they get no more
// written than one would alone (its burst and what the time they took brought back).
// A hostile link asks for window images without pause until its share of the host's time is
// spent and its messages are held; meanwhile the person's Ocellan, on another link, reads and
// edits, and is answered (none of its edits refused) while the hostile one still waits.
void CompanionClientTest::hostileLinkSpendingAllLeavesOcellanServed()
{
    QWidget window;
    auto *layout = new QGridLayout(&window);
    for (int i = 0; i < 600; ++i)
        layout->addWidget(new QLabel(text("Label %1").arg(i)), i / 20, i % 20);
    auto *button = new QPushButton(text("Before"), &window);
    button->setObjectName(text("personsButton"));
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FakeOcellan hostile;
    FakeOcellan person;
    CompanionClient client;
    QVERIFY(startConnecting(client, hostile));
    QVERIFY(startConnecting(client, person));
    quint64 windowIndex = 0;
    quint64 buttonIndex = 0;
    for (FakeOcellan *ocellan : { &hostile, &person }) {
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan->result(text("get-info")).isEmpty(), 20000);
        ocellan->send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
        ocellan->send(command("get-components"));
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan->result(text("get-components")).isEmpty(), 20000);
        for (const QVariant &entry :
            ocellan->result(text("get-components")).value(text("components")).toMap()) {
            const QVariantMap component = entry.toMap();
            const QVariantMap properties = component.value(text("properties")).toMap();
            if (properties.value(text("identifier")) == text("personsButton"))
                buttonIndex = component.value(text("index")).toULongLong();
            if (!windowIndex && component.value(text("types")).toList().contains(text("NSWindow")))
                windowIndex = component.value(text("index")).toULongLong();
        }
    }
    QVERIFY(windowIndex && buttonIndex);

    constexpr int images = 2000;
    for (int i = 0; i < images; ++i)
        hostile.send(command("get-image", { { text("component"), windowIndex } }));
    const auto heldSession = [&]() -> CompanionSession * {
        for (CompanionSession *session : client.findChildren<CompanionSession *>()) {
            if (session->isHolding())
                return session;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(heldSession(), 120000);
    const QPointer<CompanionSession> held = heldSession();

    const qsizetype from = person.received().size();
    person.send(command("get-properties", { { text("component"), buttonIndex } }));
    person.send(command("set-property",
        { { text("component"), buttonIndex }, { text("key"), text("title") },
            { text("value"), text("Edited") }, { text("serial"), 3 } }));
    person.send(command("get-properties", { { text("component"), buttonIndex } }));
    const auto answers = [&] {
        return std::count_if(person.received().begin() + from, person.received().end(),
            [](const QVariantMap &message) {
                return message.value(text("result")) == text("get-properties");
            });
    };
    QTRY_COMPARE_WITH_TIMEOUT(answers(), 2, 60000);
    QVERIFY2(held && held->isHolding(), "the hostile link was no longer held");
    QCOMPARE(button->text(), text("Edited"));
    QVERIFY(person.result(text("set-property"), from).isEmpty());
    QCOMPARE(person.received().last().value(text("properties")).toMap().value(text("title")),
        text("Edited"));
    QVERIFY(hostile.received().size() < images);
}

// What the connection's queues spend for a peer (decoding its messages, finishing and archiving
// the answers) is handed back to be charged to its link, as thread CPU time.
void CompanionClientTest::connectionThreadsWorkIsTheLinks()
{
    SocketPair pair;
    QVERIFY(pair.open());
    CompanionConnection connection;
    // Each message costs the reader 20 ms of its thread's CPU.
    connection.setDecoder([](const QByteArray &payload, const platform::ArchiveLimits &limits) {
        const qint64 until = companion::PeerWork::threadCpuNanoseconds() + 20'000'000;
        wire::Message message;
        while (companion::PeerWork::threadCpuNanoseconds() < until)
            message = wire::MessageReader::decode(payload, limits);
        return message;
    });
    std::chrono::nanoseconds charged { 0 };
    connection.setWorkCharger([&](std::chrono::nanoseconds spent) { charged += spent; });
    QSignalSpy received(&connection, &CompanionConnection::messageReceived);
    connection.adopt(pair.socket);
    for (int i = 0; i < 3; ++i)
        pair.peer->write(wire::encodeMessage(command("read")));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 20000);
    QVERIFY2(
        charged >= std::chrono::milliseconds(60), qPrintable(QString::number(charged.count())));

    // An answer's archive, made on the writer's thread, is charged too.
    const std::chrono::nanoseconds before = charged;
    connection.send(Reply([] {
        const qint64 until = companion::PeerWork::threadCpuNanoseconds() + 20'000'000;
        QVariantMap result { { text("result"), text("costly") } };
        while (companion::PeerWork::threadCpuNanoseconds() < until)
            result.insert(text("filler"), QString(64, u'a'));
        return result;
    }));
    QTRY_VERIFY_WITH_TIMEOUT(charged - before >= std::chrono::milliseconds(20), 20000);
}

void CompanionClientTest::linksDrawOnOneAllowanceOfText()
{
    QWidget window;
    auto *edit = new QTextEdit(&window);
    edit->setObjectName(text("sharedTextView"));
    FakeOcellan first;
    FakeOcellan second;
    CompanionClient client;
    QElapsedTimer clock;
    clock.start();
    for (const FakeOcellan *ocellan : { &first, &second }) {
        QString host;
        quint16 port = 0;
        QVERIFY(CompanionClient::parseAddress(ocellan->address(), &host, &port));
        client.connectTo(host, port);
    }
    quint64 index = 0;
    for (FakeOcellan *ocellan : { &first, &second }) {
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan->result(text("get-info")).isEmpty(), 20000);
        ocellan->send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
        ocellan->send(command("get-components"));
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan->result(text("get-components")).isEmpty(), 20000);
        const QVariantMap tree
            = ocellan->result(text("get-components")).value(text("components")).toMap();
        for (const QVariant &entry : tree) {
            const QVariantMap component = entry.toMap();
            if (component.value(text("properties")).toMap().value(text("identifier"))
                == text("sharedTextView"))
                index = component.value(text("index")).toULongLong();
        }
        QVERIFY(index);
    }

    constexpr int writesEach = 8;
    constexpr qint64 document = 64 * 1024;
    QString lines;
    for (int line = 0; line < 16; ++line)
        lines += QString(4095, u'a') + u'\n';
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("Too much")));
    const qint64 start = clock.elapsed();
    const qsizetype firstFrom = first.received().size();
    const qsizetype secondFrom = second.received().size();
    for (int i = 0; i < writesEach; ++i) {
        for (FakeOcellan *ocellan : { &first, &second })
            ocellan->send(command("set-property",
                { { text("component"), index }, { text("key"), text("pzAttributedString") },
                    { text("value"), QString(lines).replace(u'a', QChar(u'a' + i)) } }));
    }
    // Answered in order: once the properties come, every write before them was handled.
    for (FakeOcellan *ocellan : { &first, &second })
        ocellan->send(command("get-properties", { { text("component"), index } }));
    QTRY_VERIFY_WITH_TIMEOUT(!first.result(text("get-properties"), firstFrom).isEmpty()
            && !second.result(text("get-properties"), secondFrom).isEmpty(),
        60000);
    const qint64 seconds = (clock.elapsed() - start) / 1000 + 1;
    const auto refused = [](const FakeOcellan &ocellan, qsizetype from) {
        return std::count_if(ocellan.received().begin() + from, ocellan.received().end(),
            [](const QVariantMap &message) {
                return message.value(text("result")) == text("set-property");
            });
    };
    const qint64 taken = 2 * writesEach - refused(first, firstFrom) - refused(second, secondFrom);
    const qint64 allowed = (companion::TextWrites::maxCharactersAtOnce
                               + seconds * companion::TextWrites::maxCharactersPerSecond)
        / document;
    QVERIFY2(taken <= allowed,
        qPrintable(QStringLiteral("%1 documents taken in %2 s").arg(taken).arg(seconds)));
}

// Bonjour may find any number of Ocellans: the client links a few, and the others wait for one
// of those to go.
void CompanionClientTest::ocellansPastTheLinkBoundWaitForAPlace()
{
    qunsetenv("OCELLAN_ADDRESS");
    constexpr int count = int(CompanionClient::maxLinks) + 2;
    std::vector<std::unique_ptr<FakeOcellan>> ocellans;
    Announcements announcements;
    for (int i = 0; i < count; ++i) {
        ocellans.push_back(std::make_unique<FakeOcellan>());
        ocellans.back()->setGreeting(command("set-selection-mode", { { text("enabled"), false } }));
        announcements.announce(QStringLiteral("Link bound %1").arg(i), ocellans.back()->port());
    }
    if (!announcements.published())
        QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");

    CompanionClient client;
    client.start();
    const auto connected = [&ocellans] {
        return std::count_if(ocellans.begin(), ocellans.end(),
            [](const auto &ocellan) { return ocellan->isConnected(); });
    };
    const auto settled = [&](qsizetype waiting) {
        return connected() == qsizetype(CompanionClient::maxLinks)
            && client.linkCount() == qsizetype(CompanionClient::maxLinks)
            && client.waitingServiceCount() == waiting;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(count - qsizetype(CompanionClient::maxLinks)), 30000);

    // One linked goes: a waiting one takes its place.
    const auto linked = std::find_if(ocellans.begin(), ocellans.end(),
        [](const auto &ocellan) { return ocellan->isConnected(); });
    const auto gone = std::distance(ocellans.begin(), linked);
    announcements.withdraw(QStringLiteral("Link bound %1").arg(gone));
    QTRY_VERIFY_WITH_TIMEOUT(!ocellans.at(std::size_t(gone))->isConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(settled(count - qsizetype(CompanionClient::maxLinks) - 1), 30000);
}

namespace {

// The companion's log lines while it lives, on top of Qt Test's own handling of them.
class LogLines
{
public:
    LogLines()
    {
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (QByteArrayView(context.category) == "ocellan.companion")
                    s_lines->append(message);
                s_previous(type, context, message);
            });
    }
    ~LogLines()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    bool contains(const QRegularExpression &pattern) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
            [&pattern](const QString &line) { return pattern.match(line).hasMatch(); });
    }

private:
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QStringList m_lines;
};

} // namespace

// Services where nothing listens are announced before Ocellans that answer: the log counts as
// linked only those that answered (it used to say "4 are connected" of four where nothing
// listens), and one that waits for a place is told which are linked.
void CompanionClientTest::logTellsWhatIsLinked()
{
    qunsetenv("OCELLAN_ADDRESS");
    const LogLines log;
    Announcements announcements;
    announcements.announceDead(text("Nothing listens"), int(CompanionClient::maxLinks));
    if (!announcements.published())
        QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");
    CompanionClient client;
    client.start();
    QTRY_COMPARE_WITH_TIMEOUT(client.linkCount() + client.waitingServiceCount(),
        qsizetype(CompanionClient::maxLinks), 30000);

    std::vector<std::unique_ptr<FakeOcellan>> ocellans;
    const auto answering = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const QString what = QStringLiteral("Answering %1").arg(ocellans.size());
            ocellans.push_back(std::make_unique<FakeOcellan>());
            ocellans.back()->setGreeting(
                command("set-selection-mode", { { text("enabled"), false } }));
            announcements.announce(what, ocellans.back()->port());
        }
    };
    const QString answeringName = QStringLiteral("\"Answering \\d+ \\d+\"");
    answering(1);
    QTRY_COMPARE_WITH_TIMEOUT(client.linkCount(), 1, 30000);
    QVERIFY2(log.contains(QRegularExpression(
                 QStringLiteral("Linked to the Ocellan %1: linked to %1$").arg(answeringName))),
        "the first Ocellan that answered is told as the only one linked");

    answering(int(CompanionClient::maxLinks));
    QTRY_COMPARE_WITH_TIMEOUT(client.linkCount(), qsizetype(CompanionClient::maxLinks), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        log.contains(QRegularExpression(QStringLiteral("Not linking to the Ocellan %1 yet: "
                                                       "linked to (%1, ){3}%1; \\d+ wait")
                                            .arg(answeringName))),
        30000);
    QVERIFY2(!log.contains(QRegularExpression(text("linked to .*Nothing listens"))),
        "a service where nothing listens is told as linked");
}

} // namespace

QTEST_MAIN(CompanionClientTest)
#include "tst_companionclient.moc"
