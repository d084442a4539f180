/*
 * Drives a PZServer over a real loopback TCP connection and checks both the bytes on the wire and
 * what the delegate hears. Before a test, a listener accepts one plain socket and a channel is
 * built on the accepted end; the test then writes raw frames to the socket or calls the channel,
 * and compares the recorder's event log with the expected order. Both ends run in the test's own
 * thread, so a test has to keep the event loop turning, through the QTRY macros or processEvents,
 * for the channel to make progress. Tests of shared limits open more pairs on the same listener,
 * and put back the process-wide limit they change.
 */
#include "connection/server.h"
#include "connection/serverdelegate.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/assertion.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "support/testkit/assertionfailure.h"
#include "wire/messageframe.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace platform;
using namespace wire;

namespace {

// Everything a channel reports, in order: "object", "error" and "end" events.
class Recorder : public PZServerDelegate
{
public:
    // The object is logged before the handler raises or disconnects, so a message whose handler
    // fails still counts in objects. The raise is limited to the first object by its size check.
    // The disconnect has no such check: a second delivery would call closeConnection on a closed
    // channel, which asserts.
    void serverDidReceiveObject(PZServer *, const QVariant &object) override
    {
        events.append(QStringLiteral("object"));
        objects.append(object);
        if (throwOnFirstObject && objects.size() == 1)
            raiseInternalInconsistency(QStringLiteral("Cannot transform value"));
        if (disconnectOnFirstObject)
            serverToDisconnect->closeConnection();
    }
    // Disconnecting on an error is what the interface server does.
    void serverDidEncounterError(PZServer *, const Error &error) override
    {
        events.append(QStringLiteral("error"));
        errors.append(error);
        // A closed channel asserts on closeConnection, so the state is asked first.
        if (disconnectOnError && serverToDisconnect->isConnected())
            serverToDisconnect->closeConnection();
    }
    void serverDidDisconnect(PZServer *) override { events.append(QStringLiteral("end")); }

    int count(const QString &event) const { return int(events.count(event)); }

    // One entry per callback, in order of arrival, whereas objects and errors each keep the
    // details of their own kind. Order between kinds can be checked only here.
    QStringList events;
    QVariantList objects;
    QList<Error> errors;
    bool disconnectOnFirstObject = false;
    bool disconnectOnError = false;
    bool throwOnFirstObject = false;
    // Not owned. It must point to the live channel before either disconnect flag is set;
    // connectPair sees to that.
    PZServer *serverToDisconnect = nullptr;
};

// A value QVariant can carry but the archiver cannot write, used to make sendObject fail on its
// content.
struct Unarchivable
{
    int value = 0;
};

// The bytes a channel is expected to send or accept for an object. A message that cannot be
// archived aborts the run, since an empty frame would otherwise look like a failure of the
// channel.
QByteArray frameOf(const QVariant &object)
{
    Error error;
    const QByteArray archive = archivedData(object, &error);
    if (error)
        qFatal("cannot archive a test message: %s", qPrintable(error.localizedDescription()));
    return encodeFrame(archive);
}

// The number tells messages apart, so comparing lists also checks their order.
QVariantMap message(int number)
{
    return { { QStringLiteral("result"), QStringLiteral("get-info") },
        { QStringLiteral("number"), number } };
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace that holds
// the type.
Q_DECLARE_METATYPE(Unarchivable)

// A channel on one end of a loopback connection and a plain socket on the other.
class ServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so no row
    // sees the channel or the log of another.
    void init();
    void cleanup();

    void framesInOneSegment_data();
    void framesInOneSegment();
    void frameOverManySegments();
    void undecodablePayloadIsReportedAndReadingGoesOn();
    void sendsAppearOnTheWireInCallOrder();
    void unarchivableMessageIsReportedAndChannelStaysOpen();
    void peerCloseEndsOnceAfterEarlierMessages();
    void disconnectReportsExactlyOnce();
    void nothingIsDeliveredAfterTheEnd();
    void closedChannelAsserts_data();
    void closedChannelAsserts();
    void oversizedFrameClosesTheConnection_data();
    void oversizedFrameClosesTheConnection();
    void connectedIsObservable();
    void hostAndDescription();
    void destroyedWithWorkUnderWay();
    void delegateThatDisconnectsOnErrorSeesOneEnd_data();
    void delegateThatDisconnectsOnErrorSeesOneEnd();
    void failingHandlerDropsOnlyItsMessage();
    void disconnectSendsWhatWasQueued();
    void peerThatStopsReadingIsDropped();
    void bufferedBytesAreBoundedAcrossConnections();
    void oneTurnReadsAboutOneBufferOfAllConnections();
    void localAddresses_data();
    void localAddresses();

private:
    void connectPair();
    QByteArray readFromPeer(qsizetype atLeast);

    QTcpServer m_listener;
    // Clears itself when the socket is deleted. The channel pointer below does not, so whoever
    // deletes the channel must also set it to null.
    QPointer<QTcpSocket> m_peer;
    PZServer *m_server = nullptr;
    Recorder m_recorder;
};

void ServerTest::init()
{
    // Also puts the behaviour flags back to false; one left set would make the next test's channel
    // disconnect or raise.
    m_recorder = Recorder();
    // Port 0 lets the system pick a free one, which connectPair reads back from the listener.
    QVERIFY(m_listener.listen(QHostAddress::Any, 0));
    connectPair();
}

void ServerTest::cleanup()
{
    // A test may have deleted the channel itself and set the pointer to null; deleting null does
    // nothing.
    delete m_server;
    m_server = nullptr;
    delete m_peer;
    m_listener.close();
}

void ServerTest::connectPair()
{
    m_peer = new QTcpSocket;
    m_peer->connectToHost(QHostAddress::LocalHost, m_listener.serverPort());
    QVERIFY(m_peer->waitForConnected(5000));
    // waitForConnected shows only that the kernel completed the connection. QTcpServer accepts it
    // from the event loop, which this check keeps running.
    QTRY_VERIFY(m_listener.hasPendingConnections());
    m_server = new PZServer(m_listener.nextPendingConnection());
    m_server->setDelegate(&m_recorder);
    m_recorder.serverToDisconnect = m_server;
}

// Whatever the peer has received once it holds at least that many bytes (or after 10 s).
QByteArray ServerTest::readFromPeer(qsizetype atLeast)
{
    // The wait serves the peer's socket alone, while processEvents gives the channel its turns to
    // write; without the latter the loop could run to the deadline. The result can be longer than
    // asked if more had arrived, or shorter after the deadline, so callers compare the whole of
    // it.
    QByteArray bytes;
    QDeadlineTimer deadline(10000);
    while (bytes.size() < atLeast && !deadline.hasExpired()) {
        // waitForReadyRead waits for new data, so it is skipped while there are bytes still to be
        // taken.
        if (!m_peer->bytesAvailable())
            m_peer->waitForReadyRead(50);
        QCoreApplication::processEvents();
        bytes += m_peer->readAll();
    }
    return bytes;
}

void ServerTest::framesInOneSegment_data()
{
    QTest::addColumn<QVariantList>("sent");
    QTest::newRow("two dictionaries") << QVariantList { message(1), message(2) };
    // The channel does not look at what a message is.
    QTest::newRow("roots that are not dictionaries")
        << QVariantList { QVariantList { 1, 2 }, QStringLiteral("text"), message(3) };
}

void ServerTest::framesInOneSegment()
{
    QFETCH(QVariantList, sent);
    QByteArray stream;
    for (const QVariant &object : sent)
        stream += frameOf(object);
    // A single write lets several frames reach the channel in one read; it must go on to the next
    // frame without waiting for more bytes.
    m_peer->write(stream);

    QTRY_COMPARE(m_recorder.objects.size(), sent.size());
    QCOMPARE(m_recorder.objects, sent);
    QVERIFY(m_recorder.errors.isEmpty());
}

void ServerTest::frameOverManySegments()
{
    QVariantMap big = message(7);
    big.insert(QStringLiteral("image"), QByteArray(300'000, 'i'));
    const QByteArray frame = frameOf(big);
    // Turns off the delay that gathers small writes, so the pieces leave as they are written.
    m_peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    for (qsizetype at = 0; at < frame.size(); at += 65'536) {
        m_peer->write(frame.mid(at, 65'536));
        QVERIFY(m_peer->waitForBytesWritten(5000));
        QCoreApplication::processEvents();
        // Nothing may be delivered before the last piece. For a frame of 300,100 bytes, the piece
        // at 196,608 ends at 262,144, so the list must still be empty; the piece at 262,144 would
        // end at 327,680, past the frame, and an object is allowed.
        QVERIFY(m_recorder.objects.isEmpty() || at + 65'536 >= frame.size());
    }
    QTRY_COMPARE(m_recorder.objects.size(), 1);
    QCOMPARE(m_recorder.objects.first(), QVariant(big));
}

void ServerTest::undecodablePayloadIsReportedAndReadingGoesOn()
{
    // The test fails if this warning does not come. An ignored message is taken out before
    // failOnWarning looks at it, so the next statement fails the test on any other warning only.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot deserialize data: ")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The middle frame has a correct header and only its payload is bad. The decoder therefore
    // still knows where the next frame starts, and the channel can stay open.
    m_peer->write(frameOf(message(1)) + encodeFrame("this is no archive") + frameOf(message(2)));

    QTRY_COMPARE(m_recorder.objects.size(), 2);
    // The error stands between the two objects, so failures are reported in stream order along
    // with the messages.
    QCOMPARE(m_recorder.events, QStringList({ "object", "error", "object" }));
    QCOMPARE(m_recorder.objects, QVariantList({ message(1), message(2) }));
    QCOMPARE(m_recorder.errors.first().domain(), QStringLiteral("PZErrorDomain"));
    QCOMPARE(m_recorder.errors.first().code(), 2);
    QVERIFY(m_recorder.errors.first().localizedDescription().startsWith(
        QStringLiteral("Cannot deserialize data:\n")));
    QVERIFY(m_server->isConnected());
}

// Each header directly followed by its own payload, holding that payload's length alone.
void ServerTest::sendsAppearOnTheWireInCallOrder()
{
    QVariantList sent;
    for (int number = 0; number < 20; ++number) {
        QVariantMap object = message(number);
        // Padding grows from 0 to 95,000 bytes, 950,000 in all. With such different sizes, a
        // header placed before the wrong payload would put the decoder out of step.
        object.insert(QStringLiteral("padding"), QByteArray(number * 5000, 'p'));
        sent.append(object);
        m_server->sendObject(object);
    }
    // Each object is archived a second time here, which relies on equal objects giving archives of
    // equal length.
    qsizetype expected = 0;
    for (const QVariant &object : sent)
        expected += frameOf(object).size();

    const QByteArray stream = readFromPeer(expected);
    QCOMPARE(stream.size(), expected);
    FrameDecoder decoder;
    // The length matched exactly, so the decoder holds whole frames and the loop below can empty
    // it.
    decoder.feed(stream);
    QVariantList received;
    while (decoder.hasPayload())
        received.append(unarchivedObject(decoder.takePayload()));
    QCOMPARE(received, sent);
}

void ServerTest::unarchivableMessageIsReportedAndChannelStaysOpen()
{
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot serialize data: ")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_server->sendObject(QVariant::fromValue(Unarchivable { 1 }));
    m_server->sendObject(message(1));

    const QByteArray expected = frameOf(message(1));
    // The failed message must leave nothing on the wire: even a lone header sent for it would
    // shift these bytes and break the comparison.
    QCOMPARE(readFromPeer(expected.size()), expected);
    QTRY_COMPARE(m_recorder.errors.size(), 1);
    QCOMPARE(m_recorder.errors.first().domain(), QStringLiteral("PZErrorDomain"));
    QCOMPARE(m_recorder.errors.first().code(), 2);
    QVERIFY(!m_recorder.errors.first().localizedDescription().isEmpty());
    QVERIFY(m_server->isConnected());
}

void ServerTest::peerCloseEndsOnceAfterEarlierMessages()
{
    m_peer->write(frameOf(message(1)) + frameOf(message(2)));
    // disconnectFromHost sends what is still buffered before it closes, so both frames go ahead of
    // the end of the stream.
    m_peer->disconnectFromHost();

    QTRY_COMPARE(m_recorder.count(QStringLiteral("end")), 1);
    QCOMPARE(m_recorder.events, QStringList({ "object", "object", "end" }));
    QVERIFY(!m_server->isConnected());
    // A local peer that has gone is still a local one.
    QVERIFY(m_server->isLocal());
    // Asked after the socket has closed, so the channel has to answer from what it kept of the
    // peer's address.
    QCOMPARE(m_server->host(), QStringLiteral("127.0.0.1"));
    // Gives a second end event, were one queued, the chance to arrive before counting again.
    QCoreApplication::processEvents();
    QCOMPARE(m_recorder.count(QStringLiteral("end")), 1);
}

void ServerTest::disconnectReportsExactlyOnce()
{
    m_server->closeConnection();
    // Compared without waiting: closeConnection reports the end before it returns.
    QCOMPARE(m_recorder.events, QStringList({ "end" }));
    QVERIFY(!m_server->isConnected());

    // The peer sees the close; the channel reports nothing more.
    QTRY_COMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
    QCoreApplication::processEvents();
    QCOMPARE(m_recorder.events, QStringList({ "end" }));
}

void ServerTest::nothingIsDeliveredAfterTheEnd()
{
    m_recorder.disconnectOnFirstObject = true;
    // All three frames may have been read by the time the first handler closes the channel. The
    // error for the second and the object of the third must then be dropped.
    m_peer->write(frameOf(message(1)) + encodeFrame("garbage") + frameOf(message(2)));
    QTRY_COMPARE(m_recorder.events, QStringList({ "object", "end" }));
    QTRY_COMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
    QCoreApplication::processEvents();
    QCOMPARE(m_recorder.events, QStringList({ "object", "end" }));
}

void ServerTest::closedChannelAsserts_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("text");
    // The texts of the two rows are spelled differently and are compared letter for letter with
    // what the channel raises.
    QTest::newRow("sendObject") << true << QStringLiteral("Server is not conntected");
    QTest::newRow("disconnect") << false << QStringLiteral("Server is not connected");
}

void ServerTest::closedChannelAsserts()
{
    QFETCH(bool, send);
    QFETCH(QString, text);
    // This first close is allowed and gives the one end event. The call inside the lambda is the
    // one that must raise, and the count at the bottom shows that it reports nothing further.
    m_server->closeConnection();
    const QString failure = testkit::assertionFailureOf([&] {
        if (send)
            m_server->sendObject(message(1));
        else
            m_server->closeConnection();
    });
    QCOMPARE(failure, text);
    QCOMPARE(m_recorder.count(QStringLiteral("end")), 1);
}

void ServerTest::oversizedFrameClosesTheConnection_data()
{
    // Zero leaves the channel's default bound in place.
    QTest::addColumn<quint64>("bound");
    QTest::addColumn<quint64>("announced");
    QTest::newRow("default bound, a terabyte") << quint64(0) << (quint64(1) << 40);
    QTest::newRow("default bound, the largest length") << quint64(0) << ~quint64(0);
    // One byte past the bound. The message sent ahead of this header must itself fit in 1000
    // bytes, as it is expected to be delivered.
    QTest::newRow("lowered bound") << quint64(1000) << quint64(1001);
}

void ServerTest::oversizedFrameClosesTheConnection()
{
    QFETCH(quint64, bound);
    QFETCH(quint64, announced);
    if (bound)
        m_server->setMaxPayloadLength(bound);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("closing the connection$")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Only 100 bytes follow the header, so the channel has to refuse on the announced length
    // alone; waiting for the payload would leave the connection open.
    m_peer->write(frameOf(message(1)) + frameHeader(announced) + QByteArray(100, 'x'));

    QTRY_COMPARE(m_recorder.count(QStringLiteral("end")), 1);
    QCOMPARE(m_recorder.events, QStringList({ "object", "error", "end" }));
    QCOMPARE(m_recorder.errors.first().code(), 2);
    // The length must appear as an unsigned decimal. For the largest one that is
    // 18446744073709551615, where a signed conversion would give -1.
    QVERIFY(m_recorder.errors.first().localizedDescription().contains(QString::number(announced)));
    QVERIFY(!m_server->isConnected());
    QTRY_COMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
}

namespace {
// Keeps each change as one string, such as "connected=false", so that key, value and number of
// notifications are checked in a single comparison.
class ConnectedWatcher : public KeyValueObserver
{
public:
    void observeValue(const QString &keyPath, QObject *, const QVariantMap &change, void *) override
    {
        changes.append(keyPath + u'=' + change.value(KeyValueChangeNewKey).toString());
    }
    QStringList changes;
};
} // namespace

void ServerTest::connectedIsObservable()
{
    ConnectedWatcher watcher;
    addObserver(
        m_server, &watcher, QStringLiteral("connected"), KeyValueObservingOptionNew, nullptr);
    m_peer->disconnectFromHost();
    QTRY_COMPARE(watcher.changes, QStringList({ "connected=false" }));
    // The watcher is a local while the channel lives until cleanup, so it has to be unregistered
    // before this function returns.
    removeObserver(m_server, &watcher, QStringLiteral("connected"), nullptr);
}

void ServerTest::hostAndDescription()
{
    // The listener takes IPv4 and IPv6; an IPv4 peer is shown in dotted form.
    QCOMPARE(m_server->host(), QStringLiteral("127.0.0.1"));
    QVERIFY(m_server->isLocal());
    const QRegularExpression open(
        QStringLiteral("^<PZServer: 0x[0-9a-f]+>\\{local=1, connected=YES\\}$"));
    QVERIFY2(open.match(m_server->description()).hasMatch(), qPrintable(m_server->description()));
    m_server->closeConnection();
    const QRegularExpression closed(
        QStringLiteral("^<PZServer: 0x[0-9a-f]+>\\{local=1, connected=NO\\}$"));
    // Closing changes the connected part only; local stays 1, as the channel still knows where its
    // peer was.
    QVERIFY2(closed.match(m_server->description()).hasMatch(), qPrintable(m_server->description()));
}

// Results that come back after the channel is gone are dropped without harm.
void ServerTest::destroyedWithWorkUnderWay()
{
    QByteArray stream;
    for (int number = 0; number < 50; ++number) {
        m_server->sendObject(message(number));
        stream += frameOf(message(number));
    }
    m_peer->write(stream);
    // Waits for the first object only, so that the deletion can fall while other messages are
    // still being read, decoded or sent.
    QTRY_VERIFY(!m_recorder.objects.isEmpty());
    delete m_server;
    // Keeps cleanup from deleting the channel a second time.
    m_server = nullptr;
    const qsizetype delivered = m_recorder.objects.size();
    QTRY_COMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
    QCoreApplication::processEvents();
    QCOMPARE(m_recorder.objects.size(), delivered);
    // Deleting a channel, unlike closing it, tells the delegate nothing.
    QVERIFY(m_recorder.events.count(QStringLiteral("end")) == 0);
}

void ServerTest::delegateThatDisconnectsOnErrorSeesOneEnd_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("peerCloses");
    // The first eight bytes, "GET / HT", are taken as a payload length. In either byte order that
    // is more than 10^18, far past the default bound, which a terabyte already exceeds.
    QTest::newRow("HTTP request as a header")
        << QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n") << false;
    QTest::newRow("undecodable frame, then close") << encodeFrame("no archive") << true;
    QTest::newRow("header above the bound, then close") << frameHeader(~quint64(0)) << true;
}

// The channel drops its socket and queues the end; a delegate that disconnects when it hears
// the error must meet a channel that still takes the call.
void ServerTest::delegateThatDisconnectsOnErrorSeesOneEnd()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, peerCloses);
    m_recorder.disconnectOnError = true;
    m_peer->write(sent);
    if (peerCloses)
        m_peer->disconnectFromHost();

    QTRY_COMPARE(m_recorder.count(QStringLiteral("end")), 1);
    // In the rows where the peer closes too, there are two reasons to end, the delegate's call and
    // the peer's close, and they must still give a single event.
    QCOMPARE(m_recorder.events, QStringList({ "error", "end" }));
    QVERIFY(!m_server->isConnected());
    QTRY_COMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
    QCoreApplication::processEvents();
    QCOMPARE(m_recorder.events, QStringList({ "error", "end" }));
}

void ServerTest::failingHandlerDropsOnlyItsMessage()
{
    QStringList reported;
    // The handler is process-wide and refers to a local list, so the previous one must be back in
    // place before this function returns.
    const CaughtFailureHandler previous
        = setCaughtFailureHandler([&reported](const QString &reason) { reported.append(reason); });
    m_recorder.throwOnFirstObject = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Dropped a message")));
    m_peer->write(frameOf(message(1)) + frameOf(message(2)));

    // Two objects, although the first handler raised: the recorder stores an object before it
    // raises.
    QTRY_COMPARE(m_recorder.objects.size(), 2);
    setCaughtFailureHandler(previous);
    QCOMPARE(reported.size(), 1);
    // Only the ending is compared, which leaves room for text put before the reason.
    QVERIFY2(reported.first().endsWith(QStringLiteral("Cannot transform value")),
        qPrintable(reported.first()));
    QVERIFY(m_server->isConnected());
}

void ServerTest::disconnectSendsWhatWasQueued()
{
    QByteArray expected;
    for (int number = 0; number < 5; ++number) {
        m_server->sendObject(message(number));
        expected += frameOf(message(number));
    }
    // Called with no turn of the event loop since the sends. The end is reported at once, while
    // the queued frames still have to reach the peer before the connection closes.
    m_server->closeConnection();
    QCOMPARE(m_recorder.events, QStringList({ "end" }));

    QByteArray received;
    QDeadlineTimer deadline(10000);
    // Runs until the peer sees the close, not until enough bytes have come, so that surplus bytes
    // would be noticed as well.
    while (m_peer->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        m_peer->waitForReadyRead(50);
        QCoreApplication::processEvents();
        received += m_peer->readAll();
    }
    received += m_peer->readAll();
    QCOMPARE(received, expected);
    QCOMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
}

void ServerTest::peerThatStopsReadingIsDropped()
{
    m_recorder.disconnectOnError = true;
    m_server->setMaxPendingWriteLength(1024 * 1024);
    // With a one-byte buffer the peer's socket stops taking data from the kernel. The kernel's
    // buffers then fill, and the channel has to hold what it cannot write.
    m_peer->setReadBufferSize(1);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("closing the connection")));
    QVariantMap big = message(1);
    // Once the kernel takes no more, about four of these 256 KiB messages reach the 1 MiB limit.
    big.insert(QStringLiteral("padding"), QByteArray(256 * 1024, 'p'));
    // The kernel's buffers take a few megabytes before the channel has to hold anything.
    for (int count = 0; count < 400 && m_server->isConnected(); ++count) {
        // At most 400 × 256 KiB, or 100 MiB, is offered. The loop condition asks isConnected first
        // because sendObject asserts on a closed channel.
        m_server->sendObject(big);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(m_recorder.count(QStringLiteral("end")), 1);
    QCOMPARE(m_recorder.events, QStringList({ "error", "end" }));
    QVERIFY(
        m_recorder.errors.first().localizedDescription().contains(QStringLiteral("does not read")));
}

void ServerTest::bufferedBytesAreBoundedAcrossConnections()
{
    // The limit is shared by all channels of the process and would carry over into later tests, so
    // it is kept here and restored at the end.
    const qint64 previous = PZServer::maxTotalBufferedLength();
    PZServer::setMaxTotalBufferedLength(3 * 1024 * 1024);
    m_recorder.disconnectOnError = true;

    // A second channel holds part of a smaller frame, within the bound on its own.
    QTcpSocket otherPeer;
    otherPeer.connectToHost(QHostAddress::LocalHost, m_listener.serverPort());
    QVERIFY(otherPeer.waitForConnected(5000));
    QTRY_VERIFY(m_listener.hasPendingConnections());
    // Declared before the channel that reports to it, so it is destroyed after that channel.
    Recorder otherRecorder;
    auto other = std::make_unique<PZServer>(m_listener.nextPendingConnection());
    other->setDelegate(&otherRecorder);
    // The announced 100 MiB never arrives, so the bytes sent stay buffered. The length itself has
    // to be within the default payload bound, or the header alone would end the channel.
    otherPeer.write(frameHeader(100 * 1024 * 1024) + QByteArray(512 * 1024, 'a'));
    QTRY_VERIFY_WITH_TIMEOUT(PZServer::totalBufferedLength() >= 512 * 1024, 30000);

    // This one's larger unfinished frame takes the total past it, and is the one closed.
    m_peer->write(frameHeader(100 * 1024 * 1024) + QByteArray(4 * 1024 * 1024, 'b'));
    // With 512 KiB held by the other channel, this one passes the 3 MiB total once it has buffered
    // a little over 2.5 MiB of its 4 MiB.
    QTRY_COMPARE(m_recorder.count(QStringLiteral("end")), 1);
    QCOMPARE(m_recorder.events, QStringList({ "error", "end" }));
    QVERIFY(m_recorder.errors.first().localizedDescription().contains(QStringLiteral("limit")));
    QVERIFY(other->isConnected());
    QVERIFY(PZServer::totalBufferedLength() < 3 * 1024 * 1024);

    other.reset();
    // The closed channel still exists here, so a total of zero shows that it gave back its share
    // on closing, not on deletion.
    QCOMPARE(PZServer::totalBufferedLength(), 0);
    PZServer::setMaxTotalBufferedLength(previous);
}

// Peers sending at once share the bytes one turn of the event loop reads, about what the
// socket buffers for one of them (512 KiB): eight peers once had a turn read eight times that.
void ServerTest::oneTurnReadsAboutOneBufferOfAllConnections()
{
    constexpr int peerCount = 8;
    constexpr qint64 sentByEach = 4 * 1024 * 1024;
    // The peers send 32 MiB together, so at this rate reading takes at least 64 turns.
    constexpr qint64 mostPerTurn = 512 * 1024;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    std::vector<std::unique_ptr<PZServer>> channels;
    for (int n = 0; n < peerCount; ++n) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QHostAddress::LocalHost, m_listener.serverPort());
        QVERIFY(peers.back()->waitForConnected(5000));
        QTRY_VERIFY(m_listener.hasPendingConnections());
        channels.push_back(std::make_unique<PZServer>(m_listener.nextPendingConnection()));
    }
    // The count covers the whole process, earlier tests included, so only differences from this
    // value mean anything.
    const qint64 before = PZServer::totalReadLength();
    qint64 atLastTurn = before;
    qint64 mostInOneTurn = 0;
    QTimer turns;
    // A timer with interval zero fires as the event loop comes round, so the growth between two
    // firings is what was read in about one turn.
    turns.setInterval(0);
    // The lambda refers to locals declared before the timer. The timer is destroyed first, and the
    // connection goes with it.
    connect(&turns, &QTimer::timeout, [&] {
        const qint64 read = PZServer::totalReadLength();
        mostInOneTurn = std::max(mostInOneTurn, read - atLastTurn);
        atLastTurn = read;
    });
    turns.start();
    // Each sends part of a frame far larger, which therefore stays unfinished.
    for (const auto &peer : peers)
        peer->write(frameHeader(64 * 1024 * 1024) + QByteArray(sentByEach - 8, 'x'));
    // Each peer sends an 8-byte header and 4,194,296 bytes, exactly 4 MiB, which makes 33,554,432
    // bytes for eight. Headers are thus part of the count.
    QTRY_COMPARE_WITH_TIMEOUT(PZServer::totalReadLength() - before, peerCount * sentByEach, 60000);
    QVERIFY2(mostInOneTurn <= mostPerTurn,
        qPrintable(QStringLiteral("%1 bytes read in one turn").arg(mostInOneTurn)));
    // No channel was closed to keep to the pace: the 32 MiB held in unfinished frames must fit
    // within the default total limit.
    for (const auto &channel : channels)
        QVERIFY(channel->isConnected());
}

void ServerTest::localAddresses_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<bool>("local");
    QTest::newRow("IPv4 loopback") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("other IPv4 loopback") << QStringLiteral("127.4.5.6") << true;
    QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << true;
    QTest::newRow("mapped IPv4 loopback") << QStringLiteral("::ffff:127.0.0.1") << true;
    QTest::newRow("this host's address") << QStringLiteral("192.0.2.10") << true;
    QTest::newRow("mapped host address") << QStringLiteral("::ffff:192.0.2.10") << true;
    QTest::newRow("this host's IPv6 address") << QStringLiteral("2001:db8::10") << true;
    QTest::newRow("another host") << QStringLiteral("192.0.2.11") << false;
    QTest::newRow("another IPv6 host") << QStringLiteral("2001:db8::11") << false;
    // The unspecified address names no host, so it must not pass for this one.
    QTest::newRow("any address") << QStringLiteral("0.0.0.0") << false;
}

void ServerTest::localAddresses()
{
    QFETCH(QString, peer);
    QFETCH(bool, local);
    // These addresses come from ranges reserved for documentation. The list is passed in, so the
    // result does not depend on the interfaces of the machine running the test.
    const QList<QHostAddress> interfaces { QHostAddress(QStringLiteral("192.0.2.10")),
        QHostAddress(QStringLiteral("2001:db8::10")) };
    QCOMPARE(PZServer::isLocalAddress(QHostAddress(peer), interfaces), local);
}

// Creates a QCoreApplication, which supplies the event loop without needing a display. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file, not a
// header.
QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
