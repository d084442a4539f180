#pragma once

#include "platform/error.h"
#include "platform/passes.h"
#include "wire/messagereader.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <functional>

#include <memory>
#include <optional>

class QTcpSocket;
class PZServerDelegate;

namespace platform {
class SerialQueue;
}

// Ocellan's end of one accepted connection: frames and archives outgoing messages, cuts the
// incoming stream into frames and decodes them, and reports to its delegate on the main thread.
// Archiving runs on a serial queue of the channel's own, decoding on another, one payload at a
// time; frames are written on the main thread in the order of the sendObject() calls.
// Created by the listener, owned by the interface server that becomes its delegate; it owns
// its socket. A channel serves one connection and is never reopened.
class PZServer : public QObject
{
    Q_OBJECT
    // Observable by key path: the change is announced to key-value observers.
    Q_PROPERTY(bool connected READ isConnected)

public:
    struct Key
    {
        static constexpr QLatin1StringView connected { "connected" };
    };

    // Takes the connected socket over and starts reading at once.
    explicit PZServer(QTcpSocket *socket, QObject *parent = nullptr);
    ~PZServer() override;

    // The peer's address as numeric text (an IPv4-mapped IPv6 address in dotted form); kept
    // after the connection has ended.
    QString host() const { return m_host; }
    // The peer's port, kept likewise (tells apart several connections from one host).
    quint16 peerPort() const { return m_peerPort; }
    // This end's address and port, kept likewise.
    QHostAddress localAddress() const { return m_localAddress; }
    quint16 localPort() const { return m_localPort; }
    // Whether the peer's address is a loopback address or one of this host's, decided when the
    // connection is taken over, before anything is read, and kept after the connection has
    // ended: a local target that has gone is still a local one.
    bool isLocal() const { return m_peerIsLocal; }
    // The same test for any address against the given addresses of this host's interfaces.
    static bool isLocalAddress(
        const QHostAddress &peer, const QList<QHostAddress> &interfaceAddresses);
    static bool isLocalAddress(const QHostAddress &peer);
    // Whether the peer of a connection taken from the listener is local. A peer that reset the
    // connection before it was taken leaves no address to read, but the connection's own end
    // still tells: an end on loopback is reached from this host alone. Nothing when neither end
    // can be read: the connection is gone.
    static std::optional<bool> isLocalPeer(const QAbstractSocket &socket);
    // For tests, which cannot reach the listener from another host: connections from this
    // loopback address count as remote. A null address (the default) turns it off.
    static void setRemoteStandInAddress(const QHostAddress &address);
    bool isConnected() const { return m_connected; }

    // What the peer has shown of itself, as the delegate judges it, and whether the person has
    // been shown it as the chosen target; it only ever rises. When every place of the listener
    // is taken, a new connection takes the place of one the person has not been shown (the
    // listener's roomForNewcomer says which).
    enum class Standing { Unknown, Identified, Answering, Shown };
    Standing standing() const { return m_standing; }
    void setStanding(Standing standing) { m_standing = std::max(m_standing, standing); }
    // The process found to hold the peer's end (the one it claimed, checked), 0 while none is;
    // whether the process it claimed was found not to hold it; and the process it claims while
    // that is looked up, else 0.
    qint64 peerProcess() const { return m_peerProcess; }
    bool claimsFalsely() const { return m_claimsFalsely; }
    qint64 claimedProcess() const { return m_claimedProcess; }
    void setPeerProcess(qint64 processIdentifier, bool claimsFalsely, qint64 claimedProcess = 0)
    {
        m_peerProcess = processIdentifier;
        m_claimsFalsely = claimsFalsely;
        m_claimedProcess = claimedProcess;
    }
    // A newcomer has not yet told who it is and answered, or has its claimed process still
    // looked up, and its time to do so (the deadline the delegate sets; none by default) has not
    // run out.
    bool isNewcomer() const;
    void setNewcomerDeadline(QDeadlineTimer deadline) { m_newcomerDeadline = deadline; }
    // How long ago the connection was taken.
    std::chrono::milliseconds age() const
    {
        return std::chrono::milliseconds(m_sinceAccepted.elapsed());
    }

    PZServerDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZServerDelegate *delegate) { m_delegate = delegate; }

    // The largest payload a peer may announce; a larger one ends the connection.
    quint64 maxPayloadLength() const { return m_reader.maxPayloadLength(); }
    void setMaxPayloadLength(quint64 length) { m_reader.setMaxPayloadLength(length); }

    // The most bytes that may wait to be sent to a peer that does not read; past it the
    // connection ends with an error.
    qint64 maxPendingWriteLength() const { return m_maxPendingWriteLength; }
    void setMaxPendingWriteLength(qint64 length) { m_maxPendingWriteLength = length; }

    // The most incoming bytes all channels together may hold before they are delivered (frames
    // still arriving, payloads waiting for the decoder and messages held back while delivery is
    // paused); past it, the channel holding the most of them ends with an error.
    static qint64 maxTotalBufferedLength();
    static void setMaxTotalBufferedLength(qint64 length);
    // What all channels hold now.
    static qint64 totalBufferedLength();
    // The bytes read from all peers so far; for tests.
    static qint64 totalReadLength();

    // What turns a decoded message into the object delivered to the delegate, on the decode
    // queue, one message at a time in arrival order: work that need not wait for the main
    // thread. It owns whatever state it keeps, which nothing else touches; the messages
    // decoded after this call go through it.
    using Preparation = std::function<QVariant(QVariant message)>;
    void setPreparation(Preparation preparation) { m_preparation = std::move(preparation); }
    // Sees each payload on the decode queue before it is decoded, in arrival order; a valid
    // value it returns is delivered as what the preparation made of the payload, which is then
    // neither decoded nor prepared (an answer byte for byte the same as one before it).
    using Recognition = std::function<QVariant(const QByteArray &payload)>;
    void setRecognition(Recognition recognition) { m_recognition = std::move(recognition); }
    // Decodes each payload on the decode queue, in arrival order, in place of the channel's own
    // decoding within the reader's bounds (one that takes from the decoding before what it made
    // alike); what it gives is then admitted and prepared as usual.
    using Decoding = std::function<wire::Message(
        const QByteArray &payload, const platform::ArchiveLimits &limits)>;
    void setDecoding(Decoding decoding) { m_decoding = std::move(decoding); }
    // Runs on the decode queue after each payload's message is handed on (or let go of): work
    // that the next decoding needs and the message need not wait for.
    using FollowUp = std::function<void()>;
    void setFollowUp(FollowUp followUp) { m_followUp = std::move(followUp); }
    // Sees each decoded message on the decode queue, in arrival order, before the preparation;
    // a message it does not admit (a result nobody asked for) is let go of there and never
    // delivered, so that a flood of them costs the main thread nothing per message.
    using Admission = std::function<bool(const QVariant &message)>;
    void setAdmission(Admission admission) { m_admission = std::move(admission); }

    // Queues one message and returns at once. Only while connected.
    void sendObject(const QVariant &object);
    // While paused, decoded messages and errors wait on the channel, in order and still counted
    // among its incoming bytes, instead of reaching the delegate; resuming hands them on, one
    // per turn of the event loop, before any that comes after them. A message whose handling
    // pauses delivery stays counted as well until delivery resumes.
    void pauseDelivery() { m_deliveryPaused = true; }
    void resumeDelivery();
    bool isDeliveryPaused() const { return m_deliveryPaused; }
    // Lets go of decoded values on the decode queue, as of a large message once it is handled,
    // so that freeing them does not hold the main thread.
    void releaseOnDecodeQueue(QVariant values);
    // Called by the delegate while it handles a message of a kind that comes again and again (a
    // tree answer): the heap such a message leaves freed is used by the next one, so giving it
    // back would only make the next one take it again. Other messages count toward a trim.
    void keepHeapAfterDelivery() { m_keepHeapAfterDelivery = true; }
    // Returns once the decode queue has run every job given it so far; for tests.
    void waitForDecodeQueue();
    // Ends the connection and reports the end to the delegate at once. The messages already
    // queued are still sent, for a short while at most, before the socket closes.
    // Only while connected.
    void closeConnection();

    QString description() const;

private:
    struct Link;

    void readAvailable();
    static void scheduleReadTurn();
    static void readWaitingChannels();
    // Reads at most the given bytes (0: all there are) and hands on the messages complete.
    void readPass(qint64 maximum);
    void readAgainOnceDrained();
    void countOffDropped();
    void socketDidDisconnect();
    void dropSocket();
    void closeSocketAfterPendingWrites();
    void decodeLater(const QList<QByteArray> &pieces);
    void endAfterPendingWork(const QString &diagnostic, const QString &description);
    void failAfterPendingWork(QString reason);
    void writePending(bool reportErrors);
    void writeFrame(const QByteArray &frame);
    struct Decoded
    {
        QVariant object;
        platform::Error error;
        qsizetype length = 0;
    };
    void deliverDecoded(Decoded decoded);
    void deliver(Decoded decoded);
    void trimHeapAfterLargeDeliveries(qint64 length);
    bool deliverHeldPass(platform::TimedPass &pass);
    void dropHeld();
    void reportEncodingFailure(const platform::Error &error);
    void reportFailure(const QString &diagnostic, const QString &description);
    void endConnection();
    void updateBufferedLength();
    void shedBufferedLength();

    std::shared_ptr<Link> m_link;
    std::unique_ptr<platform::SerialQueue> m_sendQueue;
    std::unique_ptr<platform::SerialQueue> m_decodeQueue;
    Preparation m_preparation;
    Recognition m_recognition;
    Decoding m_decoding;
    FollowUp m_followUp;
    Admission m_admission;
    QTcpSocket *m_socket = nullptr;
    PZServerDelegate *m_delegate = nullptr;
    wire::MessageReader m_reader;
    QString m_host;
    quint16 m_peerPort = 0;
    QHostAddress m_localAddress;
    quint16 m_localPort = 0;
    qint64 m_maxPendingWriteLength;
    qint64 m_decodingLength = 0;
    // The messages m_decodingLength counts: while too many are on their way to the delegate,
    // nothing more is read from the peer.
    qsizetype m_decodingCount = 0;
    bool m_readingHeldBack = false;
    Standing m_standing = Standing::Unknown;
    qint64 m_peerProcess = 0;
    bool m_claimsFalsely = false;
    qint64 m_claimedProcess = 0;
    QDeadlineTimer m_newcomerDeadline;
    QElapsedTimer m_sinceAccepted;
    // Bytes of messages delivered since the freed heap was last given back, apart from those
    // whose heap the next message of their kind uses again.
    qint64 m_deliveredSinceTrim = 0;
    bool m_keepHeapAfterDelivery = false;
    // The length of the message whose handling paused delivery, until delivery resumes.
    qint64 m_pausingLength = 0;
    qint64 m_accountedLength = 0;
    bool m_peerIsLocal = false;
    bool m_connected = false;
    bool m_closing = false;
    bool m_deliveryPaused = false;
    QList<Decoded> m_held;
    platform::Passes m_heldPasses;
};
