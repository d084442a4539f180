#include "connection/server.h"

#include "connection/release.h"

#include "connection/connectionlog.h"
#include "connection/serverdelegate.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/dispatch.h"
#include "platform/error.h"
#include "platform/guardedcall.h"
#include "platform/hostaddresses.h"
#include "platform/log.h"
#include "platform/timer.h"
#include "wire/messagewriter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkInterface>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpSocket>

#include <algorithm>
#include <limits>
#include <utility>

static constexpr QLatin1StringView errorDomain("PZErrorDomain");
static constexpr qint64 serializationErrorCode = 2;

// What Qt reads from the kernel per pass, so that one pass never holds more than this of a
// peer's bytes outside the accounting below, and a large message is read in passes short
// enough for the event loop to go on between them.
static constexpr qint64 socketReadBufferLength = 512 * 1024;
// The bytes one turn of the event loop reads from all channels together are about one socket
// buffer's: the channels with bytes waiting share it, each reading at least this much.
static constexpr qint64 minimumChannelReadLength = 64 * 1024;
// A peer that sends faster than its messages are decoded and handled waits: its channel reads
// nothing more while this many messages, or bytes, are on their way to the delegate (decoded,
// being decoded or held back), and reads again once half of them have gone.
static constexpr qsizetype maxMessagesOnTheWay = 1024;
static constexpr qint64 maxBytesOnTheWay = qint64(32) * 1024 * 1024;
static constexpr qint64 defaultMaxPendingWriteLength = qint64(64) * 1024 * 1024;
// How long a closing channel keeps sending what was queued before it.
static constexpr double closingFlushSeconds = 2.0;

// Incoming bytes held by all channels, and the channels; touched on the main thread only.
static qint64 totalBuffered = 0;
static QList<PZServer *> &liveServers()
{
    static QList<PZServer *> servers;
    return servers;
}
static qint64 maxTotalBuffered = qint64(512) * 1024 * 1024;
// Bytes read from all peers so far.
static qint64 totalRead = 0;
// The channels whose sockets hold bytes not read yet, in the order they came.
static QList<PZServer *> &channelsToRead()
{
    static QList<PZServer *> servers;
    return servers;
}

// The channel as the worker threads see it: they post their results to it through here, and
// the channel clears it when it is destroyed, so a result that comes too late is dropped.
// Frames wait here in call order until the main thread writes them.
struct PZServer::Link
{
    struct Frame
    {
        QByteArray data;
        platform::Error error;
    };

    QMutex mutex;
    PZServer *server = nullptr;
    QList<Frame> frames;

    bool isAlive()
    {
        QMutexLocker lock(&mutex);
        return server != nullptr;
    }

    // Runs the work on the main thread with the channel. Events posted to a channel are
    // discarded with it, so the work never meets a destroyed channel.
    void post(std::function<void(PZServer *)> work)
    {
        QMutexLocker lock(&mutex);
        if (!server)
            return;
        PZServer *target = server;
        platform::dispatchToMain(target, [target, work = std::move(work)] { work(target); });
    }

    void queueFrame(Frame frame)
    {
        {
            QMutexLocker lock(&mutex);
            if (!server)
                return;
            frames.append(std::move(frame));
        }
        post([](PZServer *channel) { channel->writePending(true); });
    }

    QList<Frame> takeFrames()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(frames, {});
    }

    // Payloads the decode queue let go of undelivered, counted off the channel together: one
    // turn of the main thread for any number of them.
    qint64 droppedLength = 0;
    qsizetype droppedCount = 0;

    void noteDropped(qint64 length)
    {
        QMutexLocker lock(&mutex);
        if (!server)
            return;
        droppedLength += length;
        if (droppedCount++ > 0)
            return;
        PZServer *target = server;
        platform::dispatchToMain(target, [target] { target->countOffDropped(); });
    }

    std::pair<qint64, qsizetype> takeDropped()
    {
        QMutexLocker lock(&mutex);
        return { std::exchange(droppedLength, 0), std::exchange(droppedCount, 0) };
    }
};

static QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

static QString hostText(const QHostAddress &address)
{
    if (address.isNull())
        return {};
    return plainAddress(address).toString();
}

PZServer::PZServer(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_maxPendingWriteLength(defaultMaxPendingWriteLength)
    , m_heldPasses(this, platform::TimedPass::noTimeBound,
          [this](platform::TimedPass &pass) { return deliverHeldPass(pass); })
{
    PZParameterAssertText(socket, "socket");
    m_heldPasses.setMaxItemsPerPass(1);
    m_link = std::make_shared<Link>();
    m_link->server = this;
    liveServers().append(this);
    m_sendQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("PZServer send"));
    m_decodeQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("PZServer decode"));

    m_sinceAccepted.start();
    m_socket = socket;
    m_socket->setParent(this);
    m_socket->setReadBufferSize(socketReadBufferLength);
    platform::connectEntry(
        "PZServer", m_socket, &QTcpSocket::readyRead, this, &PZServer::readAvailable);
    platform::connectEntry(
        "PZServer", m_socket, &QTcpSocket::disconnected, this, &PZServer::socketDidDisconnect);
    platform::connectEntry("PZServer", m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
            socketDidDisconnect();
    });
    const QHostAddress peer = m_socket->peerAddress();
    m_host = hostText(peer);
    m_peerPort = m_socket->peerPort();
    m_localAddress = m_socket->localAddress();
    m_localPort = m_socket->localPort();
    m_peerIsLocal = isLocalPeer(*m_socket).value_or(false);
    m_connected = true;

    // Bytes or an end that came before the channel existed are handled from the event loop,
    // so the listener's delegate can still refuse the connection before anything is decoded.
    if (m_socket->bytesAvailable() > 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
        platform::dispatchToMain(this, [this] {
            readAvailable();
            if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
                socketDidDisconnect();
        });
    }
}

PZServer::~PZServer()
{
    {
        QMutexLocker lock(&m_link->mutex);
        m_link->server = nullptr;
        m_link->frames.clear();
    }
    m_delegate = nullptr;
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, this, nullptr);
    // The queues wait for the job under way; the ones after it see the channel gone. Both
    // queues, and the last tree the preparation, recognition and decoding keep (together), are let
    // go of in the background: waiting here for a large tree's release, a message being archived or
    // a queue's thread to end would hold the main thread, and so would freeing the tree here after
    // the background let go of its share.
    struct Queues
    {
        std::unique_ptr<platform::SerialQueue> send;
        std::unique_ptr<platform::SerialQueue> decode;
        Preparation preparation;
        Recognition recognition;
        Decoding decoding;
        FollowUp followUp;
    };
    PZReleaseInBackground(
        std::make_shared<Queues>(Queues { std::move(m_sendQueue), std::move(m_decodeQueue),
            std::exchange(m_preparation, nullptr), std::exchange(m_recognition, nullptr),
            std::exchange(m_decoding, nullptr), std::exchange(m_followUp, nullptr) }));
    totalBuffered -= m_accountedLength;
    liveServers().removeOne(this);
    channelsToRead().removeOne(this);
}

bool PZServer::isLocalAddress(
    const QHostAddress &peer, const QList<QHostAddress> &interfaceAddresses)
{
    const QHostAddress address = plainAddress(peer);
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    return !interfaceAddresses.isEmpty() && platform::isLocal({ address }, interfaceAddresses);
}

namespace {

QHostAddress &remoteStandInAddress()
{
    static QHostAddress address;
    return address;
}

} // namespace

bool PZServer::isLocalAddress(const QHostAddress &peer)
{
    const QHostAddress address = plainAddress(peer);
    if (!remoteStandInAddress().isNull() && address == remoteStandInAddress())
        return false;
    // Loopback is told without the interfaces' addresses, which are asked of the system anew.
    if (address.isLoopback())
        return true;
    return isLocalAddress(peer, QNetworkInterface::allAddresses());
}

bool PZServer::isNewcomer() const
{
    return (m_standing < Standing::Answering || m_claimedProcess > 0)
        && !m_newcomerDeadline.hasExpired();
}

std::optional<bool> PZServer::isLocalPeer(const QAbstractSocket &socket)
{
    const QHostAddress peer = socket.peerAddress();
    if (!peer.isNull())
        return isLocalAddress(peer);
    const QHostAddress end = plainAddress(socket.localAddress());
    if (end.isNull())
        return std::nullopt;
    return end.isLoopback() ? std::optional(true) : std::nullopt;
}

void PZServer::setRemoteStandInAddress(const QHostAddress &address)
{
    remoteStandInAddress() = address;
}

qint64 PZServer::maxTotalBufferedLength()
{
    return maxTotalBuffered;
}

void PZServer::setMaxTotalBufferedLength(qint64 length)
{
    maxTotalBuffered = length;
}

qint64 PZServer::totalBufferedLength()
{
    return totalBuffered;
}

qint64 PZServer::totalReadLength()
{
    return totalRead;
}

void PZServer::sendObject(const QVariant &object)
{
    PZAssert(m_connected, QStringLiteral("Server is not conntected"));
    m_sendQueue->async([link = m_link, object] {
        if (!link->isAlive())
            return;
        platform::Error error;
        QByteArray frame = wire::encodeMessage(object, &error);
        link->queueFrame({ std::move(frame), error });
    });
}

// Writes the frames made so far, in call order.
void PZServer::writePending(bool reportErrors)
{
    QPointer<PZServer> guard(this);
    for (const Link::Frame &frame : m_link->takeFrames()) {
        if (!guard || !m_socket)
            return;
        if (!frame.error)
            writeFrame(frame.data);
        else if (reportErrors)
            reportEncodingFailure(frame.error);
    }
}

void PZServer::writeFrame(const QByteArray &frame)
{
    if (!m_socket)
        return;
    const qint64 pending = m_socket->bytesToWrite() + frame.size();
    if (pending > m_maxPendingWriteLength) {
        // The peer has stopped reading; holding more for it would only grow.
        const QString reason
            = tr("The peer does not read: %1 bytes would wait to be sent").arg(pending);
        QPointer<PZServer> guard(this);
        dropSocket();
        if (m_closing) {
            PZLog(connectionLog, QStringLiteral("%1; closing at once").arg(reason));
            return;
        }
        if (m_connected)
            reportFailure(QStringLiteral("%1; closing the connection").arg(reason), reason);
        if (guard && m_connected)
            endConnection();
        return;
    }
    m_socket->write(frame);
}

void PZServer::closeConnection()
{
    PZAssert(m_connected, QStringLiteral("Server is not connected"));
    // The socket is already gone when the peer closed or sent an unacceptable frame and the
    // end is still on its way; then only the end is left to report.
    if (m_socket) {
        m_closing = true;
        closeSocketAfterPendingWrites();
        m_closing = false;
    }
    endConnection();
}

QString PZServer::description() const
{
    return QString::asprintf("<%s: %p>{local=%i, connected=%s}", metaObject()->className(),
        static_cast<const void *>(this), isLocal() ? 1 : 0, m_connected ? "YES" : "NO");
}

// The channel waits for the next turn that reads the channels with bytes waiting, so that
// several peers sending at once never hold the main thread longer than one would.
void PZServer::readAvailable()
{
    if (!m_socket || m_readingHeldBack || channelsToRead().contains(this))
        return;
    channelsToRead().append(this);
    scheduleReadTurn();
}

// A turn is bounded by the bytes it reads, not by time: its pass reads every waiting channel
// once. Never destroyed: a channel that goes while statics are destroyed at exit still finds it.
void PZServer::scheduleReadTurn()
{
    static auto *turns = new platform::Passes(
        nullptr, platform::TimedPass::noTimeBound, [](platform::TimedPass &) {
            readWaitingChannels();
            return !channelsToRead().isEmpty();
        });
    turns->schedule();
}

// One turn reads about one socket buffer's bytes from all the channels with bytes waiting,
// shared between them; what is left waits for a later turn of the event loop, so that large
// messages never hold the main thread for long.
void PZServer::readWaitingChannels()
{
    QList<QPointer<PZServer>> channels;
    for (PZServer *server : std::exchange(channelsToRead(), {}))
        channels.append(server);
    if (channels.isEmpty())
        return;
    const qint64 share
        = std::max(minimumChannelReadLength, socketReadBufferLength / channels.size());
    for (const QPointer<PZServer> &server : std::as_const(channels)) {
        if (!server)
            continue;
        server->readPass(share);
        if (server && server->m_socket && server->m_socket->bytesAvailable() > 0
            && !server->m_readingHeldBack && !channelsToRead().contains(server.get()))
            channelsToRead().append(server.get());
    }
}

void PZServer::readPass(qint64 maximum)
{
    if (!m_socket)
        return;
    // Straight from the socket's buffer into the frame.
    qint64 left = maximum > 0 ? maximum : std::numeric_limits<qint64>::max();
    while (left > 0) {
        qsizetype length = 0;
        char *room = m_reader.room(qsizetype(std::min(left, m_socket->bytesAvailable())), &length);
        if (length <= 0)
            break;
        const qint64 read = m_socket->read(room, length);
        m_reader.commit(qsizetype(std::max<qint64>(read, 0)));
        if (read <= 0)
            break;
        totalRead += read;
        left -= read;
    }
    while (m_reader.hasMessage())
        decodeLater(m_reader.takePayloadPieces());
    if (m_decodingCount >= maxMessagesOnTheWay || m_decodingLength >= maxBytesOnTheWay)
        m_readingHeldBack = true;
    updateBufferedLength();
    if (m_reader.hasFailed())
        failAfterPendingWork(m_reader.errorString());
    else
        shedBufferedLength();
}

// Past the bound, the channels still reading that hold the most incoming bytes (an unfinished
// frame, payloads waiting for the decoder, messages held back while a tree is read) are closed,
// largest first, so that a peer hoarding bytes cannot starve the others. A closed channel lets
// go of what it held back at once; what it still has on the decode queue goes shortly and is not
// held against the others.
void PZServer::shedBufferedLength()
{
    const auto heldByReadingChannels = [] {
        qint64 length = 0;
        for (const PZServer *server : std::as_const(liveServers())) {
            if (server->m_socket)
                length += server->m_accountedLength;
        }
        return length;
    };
    while (heldByReadingChannels() > maxTotalBuffered) {
        PZServer *largest = nullptr;
        for (PZServer *server : std::as_const(liveServers())) {
            if (server->m_socket
                && (!largest || server->m_accountedLength > largest->m_accountedLength))
                largest = server;
        }
        if (!largest)
            return;
        largest->dropHeld();
        largest->failAfterPendingWork(
            QStringLiteral("Incoming data of all connections exceeds the limit of %1 bytes")
                .arg(maxTotalBuffered));
    }
}

void PZServer::socketDidDisconnect()
{
    if (!m_socket)
        return;
    // What the peer sent before it closed is still read, all of it.
    readPass(0);
    if (!m_socket)
        return;
    dropSocket();
    endAfterPendingWork(QString(), QString());
}

void PZServer::dropSocket()
{
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // The socket may be in the middle of emitting the signal that brought us here.
    socket->deleteLater();
    channelsToRead().removeOne(this);
    // Whatever was still being cut into frames will never be decoded.
    m_reader.reset();
    updateBufferedLength();
}

// The socket leaves the channel and lives on by itself until what was queued has been sent or
// the flush time is over, whichever comes first.
void PZServer::closeSocketAfterPendingWrites()
{
    m_sendQueue->waitForIdle();
    writePending(false);
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    channelsToRead().removeOne(this);
    m_reader.reset();
    updateBufferedLength();
    socket->setParent(nullptr);
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() == 0) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Nothing more is read from this peer.
    socket->setReadBufferSize(1);
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    platform::Timer::singleShot(
        closingFlushSeconds,
        [guard = QPointer<QTcpSocket>(socket)] {
            if (!guard)
                return;
            guard->abort();
            guard->deleteLater();
        },
        QCoreApplication::instance());
    socket->disconnectFromHost();
}

// The pieces are joined and decoded on the decode queue, and what the preparation makes of the
// message is delivered on the main thread.
void PZServer::decodeLater(const QList<QByteArray> &pieces)
{
    qsizetype length = 0;
    for (const QByteArray &piece : pieces)
        length += piece.size();
    m_decodingLength += length;
    ++m_decodingCount;
    m_decodeQueue->async(
        [link = m_link, pieces = pieces, length, limits = m_reader.limits(),
            preparation = m_preparation, recognition = m_recognition, decoding = m_decoding,
            followUp = m_followUp, admission = m_admission]() mutable {
            if (!link->isAlive())
                return;
            const auto followingUp = qScopeGuard([&followUp] {
                if (followUp)
                    followUp();
            });
            // The pieces go once joined: a large payload is not held twice while it is decoded.
            const QByteArray payload = wire::joinedPayload(std::exchange(pieces, {}));
            wire::Message message;
            if (recognition)
                message.value = recognition(payload);
            if (!message.value.isValid()) {
                message = decoding ? decoding(payload, limits)
                                   : wire::MessageReader::decode(payload, limits);
                if (admission && !message.error && !admission(message.value)) {
                    link->noteDropped(length);
                    return;
                }
                if (preparation && !message.error)
                    message.value = preparation(std::move(message.value));
            }
            link->post([message = std::move(message), length](PZServer *server) mutable {
                server->deliverDecoded({ std::move(message.value), message.error, length });
            });
        });
}

void PZServer::failAfterPendingWork(QString reason)
{
    dropSocket();
    endAfterPendingWork(
        QStringLiteral("Cannot deserialize data: %1; closing the connection").arg(reason),
        tr("Cannot deserialize data:\n%1").arg(reason));
}

// The end of the connection goes through the decode queue, so that every message that arrived
// before it is delivered first; a reason is reported as an error just before the end.
void PZServer::endAfterPendingWork(const QString &diagnostic, const QString &description)
{
    m_decodeQueue->async([link = m_link, diagnostic, description] {
        link->post([diagnostic, description](PZServer *server) {
            QPointer<PZServer> guard(server);
            if (!diagnostic.isEmpty() && server->m_connected)
                server->reportFailure(diagnostic, description);
            if (guard && guard->m_connected)
                guard->endConnection();
        });
    });
}

void PZServer::deliverDecoded(Decoded decoded)
{
    if (m_connected && (m_deliveryPaused || !m_held.isEmpty()))
        m_held.append(std::move(decoded));
    else
        deliver(std::move(decoded));
}

void PZServer::deliver(Decoded decoded)
{
    // A large message is released where it was decoded, not on the main thread, once the
    // delegate is done with it.
    const QPointer<PZServer> guard(this);
    QVariant object = std::move(decoded.object);
    m_keepHeapAfterDelivery = false;
    const auto release = qScopeGuard([&guard, &object, length = decoded.length] {
        if (!guard)
            return;
        if (object.isValid())
            guard->releaseOnDecodeQueue(std::move(object));
        if (!std::exchange(guard->m_keepHeapAfterDelivery, false))
            guard->trimHeapAfterLargeDeliveries(length);
    });
    m_decodingLength -= decoded.length;
    --m_decodingCount;
    updateBufferedLength();
    readAgainOnceDrained();
    if (!m_connected)
        return;
    const platform::Error &error = decoded.error;
    if (error) {
        reportFailure(
            QStringLiteral("Cannot deserialize data: %1").arg(error.localizedDescription()),
            tr("Cannot deserialize data:\n%1").arg(error.localizedDescription()));
        return;
    }
    // A message whose handling fails is dropped; the ones after it are still delivered.
    if (m_delegate && !platform::isolatedCall("PZServer received message", [&] {
            m_delegate->serverDidReceiveObject(this, object);
        })) {
        PZLog(connectionLog, QStringLiteral("Dropped a message whose handling failed"));
    }
    // A message whose handling goes on after its delivery (a tree read in passes) paused
    // delivery; it still takes its room among the incoming bytes until delivery resumes.
    if (guard && m_connected && m_deliveryPaused) {
        m_pausingLength = decoded.length;
        updateBufferedLength();
    }
}

void PZServer::resumeDelivery()
{
    m_deliveryPaused = false;
    m_pausingLength = 0;
    updateBufferedLength();
    if (!m_held.isEmpty())
        m_heldPasses.schedule();
}

// One held message per pass, so that the event loop goes on between them; the passes stop
// while delivery is paused.
bool PZServer::deliverHeldPass(platform::TimedPass &pass)
{
    const QPointer<PZServer> guard(this);
    while (!m_deliveryPaused && !m_held.isEmpty() && pass.next()) {
        deliver(m_held.takeFirst());
        if (!guard)
            return false;
    }
    return !m_deliveryPaused && !m_held.isEmpty();
}

// What waits when the connection ends is never delivered, and the message still being handled
// no longer counts.
void PZServer::dropHeld()
{
    m_pausingLength = 0;
    for (const Decoded &decoded : std::as_const(m_held)) {
        m_decodingLength -= decoded.length;
        --m_decodingCount;
        releaseOnDecodeQueue(decoded.object);
    }
    m_held.clear();
    updateBufferedLength();
    readAgainOnceDrained();
}

void PZServer::countOffDropped()
{
    const auto [length, count] = m_link->takeDropped();
    m_decodingLength -= length;
    m_decodingCount -= count;
    updateBufferedLength();
    trimHeapAfterLargeDeliveries(length);
    readAgainOnceDrained();
}

void PZServer::readAgainOnceDrained()
{
    if (!m_readingHeldBack || m_decodingCount > maxMessagesOnTheWay / 2
        || m_decodingLength > maxBytesOnTheWay / 2)
        return;
    m_readingHeldBack = false;
    readAvailable();
}

void PZServer::releaseOnDecodeQueue(QVariant values)
{
    m_decodeQueue->async([released = std::move(values)] {});
}

// A peer that sends much that is not kept (a refused snapshot, a flood of results nobody asked
// for) leaves the heap holding freed pages; once enough has gone through, they are given back
// after the decode queue has let go of what came before, this message included. A trim holds
// the allocator's locks while it runs, so it is not paid for messages whose heap is used again.
void PZServer::trimHeapAfterLargeDeliveries(qint64 length)
{
    constexpr qint64 trimAfterBytes = 8 * 1024 * 1024;
    m_deliveredSinceTrim += length;
    if (m_deliveredSinceTrim < trimAfterBytes)
        return;
    m_deliveredSinceTrim = 0;
    m_decodeQueue->async([] { PZGiveFreedHeapBackSoon(); });
}

void PZServer::waitForDecodeQueue()
{
    m_decodeQueue->waitForIdle();
}

void PZServer::reportEncodingFailure(const platform::Error &error)
{
    if (!m_connected)
        return;
    reportFailure(QStringLiteral("Cannot serialize data: %1").arg(error.localizedDescription()),
        error.localizedDescription());
}

void PZServer::reportFailure(const QString &diagnostic, const QString &description)
{
    PZLog(connectionLog, diagnostic);
    if (m_delegate)
        m_delegate->serverDidEncounterError(
            this, platform::Error(errorDomain, serializationErrorCode, description));
}

void PZServer::endConnection()
{
    dropHeld();
    QPointer<PZServer> guard(this);
    platform::willChangeValue(this, Key::connected);
    m_connected = false;
    platform::didChangeValue(this, Key::connected);
    if (guard && m_delegate)
        m_delegate->serverDidDisconnect(this);
}

void PZServer::updateBufferedLength()
{
    const qint64 length = m_reader.bufferedBytes() + m_decodingLength + m_pausingLength;
    totalBuffered += length - m_accountedLength;
    m_accountedLength = length;
}
