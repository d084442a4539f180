#pragma once

#include "companion/core/peerlimits.h"
#include "wire/messagereader.h"

#include <QObject>
#include <QTcpSocket>
#include <QVariantMap>

// The wire of one connection to Ocellan: a TCP socket carrying message frames whose
// payloads are keyed archives of one dictionary each. Frames that cannot be decoded are
// dropped with a diagnostic; a frame header announcing more than the bound ends the
// connection, since the stream cannot be trusted after it. Owned by the companion client.
namespace companion {

class CompanionConnection : public QObject
{
    Q_OBJECT

public:
    // The largest payload accepted from Ocellan; its biggest message, "set-types", is a
    // few tens of kilobytes.
    static constexpr quint64 maxPayloadLength = 16 * 1024 * 1024;

    explicit CompanionConnection(QObject *parent = nullptr);

    void connectToHost(const QString &host, quint16 port);
    // Takes over a socket that is already connected (tests, or a caller that connected it).
    void adopt(QTcpSocket *socket);
    bool isConnected() const;
    void close();

    // Archives and writes the message; a message that cannot be archived is dropped with a
    // diagnostic.
    void send(const QVariantMap &message);

Q_SIGNALS:
    void connected();
    void messageReceived(const QVariant &message);
    // The connection has ended or could not be made; sent once per connection attempt.
    void disconnected();

private:
    void attach(QTcpSocket *socket);
    void readFrames();
    void socketGone();

    QTcpSocket *m_socket = nullptr;
    wire::MessageReader m_reader { maxPayloadLength, limits::incomingArchiveLimits() };
    bool m_reported = false;
};

} // namespace companion
