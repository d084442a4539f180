#pragma once

#include "platform/messageframe.h"

#include <QObject>
#include <QVariant>

#include <memory>

class QTcpSocket;
class PZServerDelegate;

namespace platform {
class Error;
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
    // Takes the connected socket over and starts reading at once.
    explicit PZServer(QTcpSocket *socket, QObject *parent = nullptr);
    ~PZServer() override;

    // The peer's address as numeric text (an IPv4-mapped IPv6 address in dotted form); kept
    // after the connection has ended.
    QString host() const { return m_host; }
    // Whether the peer's address text equals the connection's local one; NO once it has ended.
    bool isLocal() const;
    bool isConnected() const { return m_connected; }

    PZServerDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZServerDelegate *delegate) { m_delegate = delegate; }

    // The largest payload a peer may announce; a larger one ends the connection.
    quint64 maxPayloadLength() const { return m_decoder.maxPayloadLength(); }
    void setMaxPayloadLength(quint64 length) { m_decoder.setMaxPayloadLength(length); }

    // Queues one message and returns at once. Only while connected.
    void sendObject(const QVariant &object);
    // Closes the connection at once, dropping pending writes, and reports the end to the
    // delegate. Only while connected.
    void disconnect();

    QString description() const;

private:
    struct Link;

    void readAvailable();
    void socketDidDisconnect();
    void dropSocket();
    void decodeLater(const QByteArray &payload);
    void endAfterPendingWork(const QString &reason);
    void writeFrame(const QByteArray &archive);
    void deliverDecoded(const QVariant &object, const platform::Error &error);
    void reportEncodingFailure(const platform::Error &error);
    void reportFailure(const QString &diagnostic, const QString &description);
    void endConnection();

    std::shared_ptr<Link> m_link;
    std::unique_ptr<platform::SerialQueue> m_sendQueue;
    std::unique_ptr<platform::SerialQueue> m_decodeQueue;
    QTcpSocket *m_socket = nullptr;
    PZServerDelegate *m_delegate = nullptr;
    platform::FrameDecoder m_decoder;
    QString m_host;
    bool m_connected = false;
};
