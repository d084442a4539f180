#include "companion/core/companionconnection.h"

#include "companion/core/diagnostic.h"
#include "companion/core/peerlimits.h"
#include "wire/messagewriter.h"
#include "wire/names.h"

namespace companion {

CompanionConnection::CompanionConnection(QObject *parent)
    : QObject(parent)
{ }

void CompanionConnection::connectToHost(const QString &host, quint16 port)
{
    auto *socket = new QTcpSocket(this);
    attach(socket);
    connect(socket, &QTcpSocket::connected, this, &CompanionConnection::connected);
    socket->connectToHost(host, port);
}

void CompanionConnection::adopt(QTcpSocket *socket)
{
    socket->setParent(this);
    attach(socket);
}

void CompanionConnection::attach(QTcpSocket *socket)
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = socket;
    m_reader.reset();
    m_reported = false;
    connect(socket, &QTcpSocket::readyRead, this, &CompanionConnection::readFrames);
    connect(socket, &QTcpSocket::disconnected, this, &CompanionConnection::socketGone);
    connect(socket, &QTcpSocket::errorOccurred, this, &CompanionConnection::socketGone);
}

bool CompanionConnection::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void CompanionConnection::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    socketGone();
}

void CompanionConnection::send(const QVariantMap &message)
{
    if (!isConnected())
        return;
    platform::Error error;
    const QByteArray payload = platform::archivedData(message, &error);
    if (payload.isEmpty()) {
        PZLog(QStringLiteral("Dropped the result \"%1\": %2")
                  .arg(message.value(QStringLiteral("result")).toString(),
                      error.localizedDescription()));
        return;
    }
    const QByteArray frame = wire::encodeFrame(payload);
    // A peer that stops reading must not make the host application hold our output.
    if (m_socket->bytesToWrite() + frame.size() > limits::maxQueuedOutput) {
        PZLog(QStringLiteral("Closing the connection: Ocellan has not taken %1 bytes")
                  .arg(m_socket->bytesToWrite() + frame.size()));
        close();
        return;
    }
    m_socket->write(frame);
}

void CompanionConnection::readFrames()
{
    // The socket may go away while a message is handled; keep reading only while it is ours.
    QTcpSocket *socket = m_socket;
    if (!socket)
        return;
    m_reader.feed(socket->readAll());
    while (m_reader.hasMessage() && socket == m_socket) {
        const wire::Message message = m_reader.takeMessage();
        if (message.error) {
            PZLog(QStringLiteral("Dropped a message that cannot be decoded: %1")
                      .arg(message.error.localizedDescription()));
            continue;
        }
        emit messageReceived(message.value);
    }
    if (socket == m_socket && m_reader.hasFailed()) {
        PZLog(QStringLiteral("Closing the connection: %1").arg(m_reader.errorString()));
        close();
    }
}

void CompanionConnection::socketGone()
{
    if (m_reported)
        return;
    m_reported = true;
    emit disconnected();
}

} // namespace companion
