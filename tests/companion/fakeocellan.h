#pragma once

#include "support/testkit/ownconnection.h"
#include "wire/messagereader.h"
#include "wire/messagewriter.h"
#include "wire/names.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariantMap>

inline QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// A message carrying one of Ocellan's commands.
inline QVariantMap command(const char *name, QVariantMap arguments = {})
{
    arguments.insert(wire::key::command, text(name));
    return arguments;
}

// Ocellan's end of the wire for the companion's tests: a loopback listener that keeps the
// latest connection, decodes every frame the companion sends, and sends frames back.
class FakeOcellan : public QObject
{
public:
    FakeOcellan()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                if (testkit::isFromThisProcess(socket->peerPort(), m_server.serverPort()))
                    ++m_ownConnections;
                m_socket = socket;
                m_reader.reset();
                m_reading = true;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                if (!m_greeting.isEmpty())
                    send(m_greeting);
            }
        });
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    // Those of the connections made by this process (others' companions may find an announced
    // listener too).
    int ownConnections() const { return m_ownConnections; }
    bool isConnected() const
    {
        return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
    }
    const QList<QVariantMap> &received() const { return m_received; }

    // The first received message with this result after the given position, or empty.
    QVariantMap result(const QString &name, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < m_received.size(); ++i) {
            if (m_received.at(i).value(wire::key::result) == name)
                return m_received.at(i);
        }
        return {};
    }

    void send(const QVariantMap &message) { sendRaw(wire::encodeMessage(message)); }
    // Sends the message on every connection as soon as it is taken, as Ocellan sends its types.
    void setGreeting(const QVariantMap &message) { m_greeting = message; }
    // Closes the current connection from this side, as a quitting Ocellan does.
    void dropConnection()
    {
        if (m_socket)
            m_socket->disconnectFromHost();
    }
    // Stops taking what the companion sends on the current connection, as a stuck peer does;
    // a new connection is read again.
    void stopReading()
    {
        m_reading = false;
        if (m_socket)
            m_socket->setReadBufferSize(16);
    }
    void sendRaw(const QByteArray &bytes)
    {
        if (m_socket)
            m_socket->write(bytes);
    }

private:
    void read(QTcpSocket *socket)
    {
        if (socket != m_socket || !m_reading)
            return;
        m_reader.feed(socket->readAll());
        while (m_reader.hasMessage())
            m_received.append(m_reader.takeMessage().value.toMap());
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    wire::MessageReader m_reader;
    QList<QVariantMap> m_received;
    QVariantMap m_greeting;
    int m_connections = 0;
    int m_ownConnections = 0;
    bool m_reading = true;
};
