#pragma once

#include "companion/core/peerlimits.h"
#include "companion/core/reply.h"
#include "wire/messagereader.h"

#include <QObject>
#include <QTcpSocket>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <memory>

// The wire of one connection to Ocellan: a TCP socket carrying message frames whose
// payloads are keyed archives of one dictionary each. Frames that cannot be decoded are
// dropped with a diagnostic; a frame header announcing more than the bound ends the
// connection, since the stream cannot be trusted after it. Outgoing messages are finished and
// archived on the connection's own thread, so that a large answer does not hold up the host's
// GUI thread; the socket itself stays on the GUI thread, which only appends the finished
// frames, in the order they were sent. Owned by the companion client.
namespace companion {

class CompanionConnection : public QObject
{
    Q_OBJECT

public:
    // The largest payload accepted from Ocellan; its biggest message, "set-types", is a
    // few tens of kilobytes.
    static constexpr quint64 maxPayloadLength = 16 * 1024 * 1024;

    // Replies handed to the connection's thread or written to a socket that could not hand
    // them on since; a peer that makes the host pile up more is dropped like one that stops
    // reading.
    static constexpr int maxRepliesInFlight = 128;

    explicit CompanionConnection(QObject *parent = nullptr);
    ~CompanionConnection() override;

    void connectToHost(const QString &host, quint16 port);
    // Takes over a socket that is already connected (tests, or a caller that connected it).
    void adopt(QTcpSocket *socket);
    bool isConnected() const;
    void close();

    // Archives the message on the connection's thread and writes it; a message that cannot
    // be archived is dropped with a diagnostic.
    void send(const Reply &message);

Q_SIGNALS:
    void connected();
    void messageReceived(const QVariant &message);
    // The connection has ended or could not be made; sent once per connection attempt.
    void disconnected();

private:
    void attach(QTcpSocket *socket);
    void readFrames();
    void socketGone();
    void write(quint64 generation, const QByteArray &frame, const QString &problem);

    QTcpSocket *m_socket = nullptr;
    wire::MessageReader m_reader { maxPayloadLength, limits::incomingArchiveLimits() };
    bool m_reported = false;
    QThread m_thread;
    // Lives on m_thread; everything sent to it holds plain values only.
    QObject *m_archiver = nullptr;
    // Counts the sockets this connection has had; a frame archived for an earlier one is
    // never written to a later one.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    int m_repliesAtWriter = 0;
    int m_repliesUnflushed = 0;
};

} // namespace companion
