#pragma once

#include "companion/core/base/peerlimits.h"
#include "companion/core/link/reply.h"
#include "platform/dispatch.h"
#include "platform/passes.h"
#include "wire/messagereader.h"

#include <QObject>
#include <QTcpSocket>
#include <QVariantMap>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

// The wire of one connection to Ocellan: a TCP socket carrying message frames whose
// payloads are keyed archives of one dictionary each. Frames that cannot be decoded are
// dropped with a diagnostic; a frame header announcing more than the bound ends the
// connection, since the stream cannot be trusted after it. Received payloads are decoded, and
// outgoing messages finished and archived, on serial queues of the connection's, so that a
// large message does not hold up the host's GUI thread; the socket itself stays on the GUI thread,
// which only appends the finished frames, in the order they were sent.
//
// Received messages are handed on a slice at a time, in order, also while another is handled
// (in an event loop the application runs meanwhile): the session holds such a message behind the
// one under way, in the one queue where it holds messages for want of the host's time. They
// wait here, decoded, while the session holds any, or while the queue has many replies to finish,
// so a burst of requests never piles up more than that on this side; what counts against Ocellan is
// only what it has not taken: a peer that leaves more replies or bytes unread than the bounds is
// dropped, one that reads what it is sent never is.
// A large reply (the component tree) is kept as its archive's objects and its bytes are made a
// piece at a time on the writer's queue as the socket takes them, so that it is never held whole
// as bytes: the reply being handed on never counts against the bound, only what waits behind it,
// and the session reads no further tree while one goes. Owned by the companion client.
namespace companion {

class CompanionConnection : public QObject
{
    Q_OBJECT

public:
    // The largest payload accepted from Ocellan; its biggest message, "set-types", is a
    // few tens of kilobytes.
    static constexpr quint64 maxPayloadLength = 16 * 1024 * 1024;

    // Replies written to the socket that Ocellan has not taken yet; a peer that leaves more
    // unread is dropped (so is one that leaves more bytes than maxQueuedOutput() waiting behind
    // the reply being handed on).
    static constexpr int maxRepliesInFlight = 128;
    // Received messages, and the tree reads the session has still to make, wait while this many
    // replies wait for the queue to finish them.
    static constexpr int pauseRepliesAtWriter = 32;
    // The longest the GUI thread hands on messages at a stretch before the host's event loop
    // runs again.
    static constexpr std::chrono::milliseconds sliceShare { 8 };
    // Bytes taken from the socket at a time, and the most Qt buffers for it: what Ocellan
    // sends beyond waits in TCP while the companion has not handled what came before.
    static constexpr qint64 readChunk = 256 * 1024;
    // The most the socket holds of the replies at a time. The system copies what the socket
    // gives it at once, on the GUI thread, and takes a whole large tree on loopback: a reply is
    // handed on this much per turn of the host's event loop. A reply written in pieces is made
    // this much at a time, up to piecesAhead pieces ahead of the socket, so that a busy machine's
    // wait for the writer's turn does not hold up the transfer.
    static constexpr qint64 writeChunk = 256 * 1024;
    static constexpr int piecesAhead = 4;
    // Frames at least this large are freed on the connection's queue, off the GUI thread.
    static constexpr qsizetype releaseOnWriter = 1024 * 1024;
    // Received payloads are decoded on a queue of the connection's too: the most given to it at
    // a time, in messages and in bytes (one payload is always given, whatever its length).
    static constexpr int maxDecoding = 16;
    static constexpr qsizetype maxDecodingBytes = 1024 * 1024;

    // How a received payload becomes a message, on the connection's queue.
    using Decoder = wire::Message (*)(const QByteArray &, const platform::ArchiveLimits &);

    explicit CompanionConnection(QObject *parent = nullptr);
    ~CompanionConnection() override;

    void connectToHost(const QString &host, quint16 port);
    // Takes over a socket that is already connected (tests, or a caller that connected it).
    void adopt(QTcpSocket *socket);
    bool isConnected() const;
    void close();
    // Decodes with another decoder from the next payload on; for tests.
    void setDecoder(Decoder decoder) { m_decode = decoder; }
    // Whether whoever takes the messages holds some back: none is handed on while it does. Never
    // busy unless set; whoever sets it calls receiverReady() once it takes messages again.
    void setReceiverBusy(std::function<bool()> busy) { m_receiverBusy = std::move(busy); }
    void receiverReady() { scheduleSlice(); }
    // Takes, on the GUI thread, the CPU time the connection's queues spent for the peer
    // (decoding what it sent, finishing and archiving what it asked for).
    void setWorkCharger(std::function<void(std::chrono::nanoseconds)> charge)
    {
        m_chargeWork = std::move(charge);
    }
    // The replies whoever takes the messages holds back for want of room to send them (tree
    // reads waiting for a tree in pieces to go): while the socket is full, they count with the
    // replies Ocellan has not taken against maxRepliesInFlight.
    void setRepliesHeld(std::function<int()> held) { m_repliesHeld = std::move(held); }

    // Archives the message on the connection's queue and writes it; a message that cannot
    // be archived is dropped with a diagnostic.
    void send(const Reply &message);
    // The bytes that may wait for Ocellan behind the reply being handed on; for tests.
    void setMaxQueuedOutput(qint64 bytes) { m_maxQueuedOutput = bytes; }
    qint64 maxQueuedOutput() const { return m_maxQueuedOutput; }

    // What Ocellan has not taken: replies sent, and bytes made, still here or in the socket.
    int repliesUnread();
    qint64 bytesUnread() const;
    // Replies sent that the queue has not finished yet.
    int repliesQueued() const { return m_repliesAtWriter; }
    // Whether the queue has pauseRepliesAtWriter replies to finish: received messages wait, and
    // so should anything else that would make replies.
    bool isPaused() const;
    // Whether a reply written in pieces is still being handed on: whoever makes large replies
    // waits, so that no more than one waits for Ocellan. readyForReplies() follows its end.
    bool isSendingInPieces() const { return m_repliesInPieces > 0; }
    // Messages decoded that wait to be handed on.
    qsizetype messagesWaiting() const { return qsizetype(m_decoded.size()); }

Q_SIGNALS:
    void connected();
    void messageReceived(const QVariant &message);
    // A reply was written, or one in pieces was handed on whole, and the queue is not paused.
    void readyForReplies();
    // The connection has ended or could not be made; sent once per connection attempt.
    void disconnected();

private:
    void attach(QTcpSocket *socket);
    void readFrames();
    bool readSlice(platform::TimedPass &slice);
    // Gives the next complete payload to the queue to decode; the message comes back to
    // decoded(), in the order the payloads came.
    void decodeNext();
    void decoded(quint64 generation, qsizetype length, const wire::Message &message);
    void chargeWork(qint64 nanoseconds);
    void scheduleSlice();
    void socketGone();
    // Queues a reply's frame: whole, or its header with its archive to follow in pieces.
    void write(quint64 generation, const QByteArray &frame,
        const std::shared_ptr<const platform::ArchiveBytes> &pieces, const QString &problem);
    // Hands the socket the next part of what waits to be written, up to writeChunk in it;
    // answers false when the connection is closed, for a bound passed or before.
    bool writeOutgoing();
    // Lets go of every frame not yet handed to the socket.
    void dropOutgoing();
    // Has the writer's queue make the next pieces of the first reply.
    void makeNextPieces();
    void piecesMade(quint64 generation, const QList<QByteArray> &pieces);
    // Closes the connection when Ocellan has left maxRepliesInFlight replies unread, the held
    // ones among them; answers whether it is still open.
    bool keepsToReplyBound();
    // Bytes made and not handed to the socket, less those of the reply being handed on.
    qint64 bytesWaitingBehind() const;

    QTcpSocket *m_socket = nullptr;
    wire::MessageReader m_reader { maxPayloadLength, limits::incomingArchiveLimits() };
    Decoder m_decode = &wire::MessageReader::decode;
    std::function<bool()> m_receiverBusy;
    std::function<void(std::chrono::nanoseconds)> m_chargeWork;
    std::function<int()> m_repliesHeld;
    // Payloads at the queue, and the messages it decoded that wait to be handed on, each with
    // its payload's length.
    int m_decoding = 0;
    qsizetype m_decodingBytes = 0;
    std::deque<std::pair<wire::Message, qsizetype>> m_decoded;
    bool m_reported = false;
    // Counts the sockets this connection has had; a frame archived for an earlier one is
    // never written to a later one, and queued work for a closed one is skipped.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    int m_repliesAtWriter = 0;
    // Bytes of the frames queued for the current socket, and where each frame still unread
    // ends; bytes handed to the socket.
    qint64 m_bytesQueued = 0;
    std::deque<qint64> m_frameEnds;
    qint64 m_bytesHanded = 0;
    // A frame not yet handed to the socket whole: the bytes made, the first from `from` on, and
    // for a reply in pieces the next pieces made and what makes the rest on the writer's queue.
    struct Outgoing
    {
        QByteArray bytes;
        qsizetype from = 0;
        std::deque<QByteArray> next;
        std::shared_ptr<platform::ArchiveBytes::Reader> rest;
        qint64 unmade = 0;
        bool making = false;
    };
    std::deque<Outgoing> m_outgoing;
    // Bytes made and not yet handed to the socket.
    qint64 m_outgoingBytes = 0;
    int m_repliesInPieces = 0;
    qint64 m_maxQueuedOutput = limits::maxQueuedOutput;
    // The slices in which the GUI thread reads frames and hands on the messages.
    platform::Passes m_slices;
    // Last: their destructors wait for the job they run, which may post to this object. The
    // reader decodes what comes in, the writer archives what goes out: neither waits for the
    // other.
    platform::SerialQueue m_decoder { QStringLiteral("ocellan-companion-reader") };
    platform::SerialQueue m_writer { QStringLiteral("ocellan-companion-writer") };
};

} // namespace companion
