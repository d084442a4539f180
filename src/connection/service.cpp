#include "connection/service.h"

#include "connection/connectionlog.h"
#include "connection/server.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/assertion.h"
#include "platform/bonjourpublisher.h"
#include "platform/connectentry.h"
#include "platform/log.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

PZService::PZService(QObject *parent)
    : QObject(parent)
{ }

PZService::~PZService()
{
    if (m_started)
        teardown();
    m_delegate = nullptr;
}

void PZService::start()
{
    PZAssert(!m_started, QStringLiteral("Server is already conntected"));
    m_socket = std::make_unique<QTcpServer>();
    platform::connectEntry(
        "PZService", m_socket.get(), &QTcpServer::newConnection, this, &PZService::acceptPending);
    // Qt pauses accepting after an error that is not passing (no descriptor left, say) and
    // would never resume; the listener stops instead, so that it can be started again.
    platform::connectEntry(
        "PZService", m_socket.get(), &QTcpServer::acceptError, this, &PZService::acceptFailed);
    if (!m_socket->listen(QHostAddress::Any, 0))
        return;

    m_publisher = std::make_unique<platform::BonjourPublisher>();
    m_publisher->publish(
        QString(), wire::serviceTypeInUse(), serviceDomain, m_socket->serverPort());
    setStarted(true);
}

void PZService::stop()
{
    PZAssert(m_started, QStringLiteral("Server is not conntected"));
    teardown();
}

quint16 PZService::port() const
{
    return m_started ? m_socket->serverPort() : 0;
}

platform::Error PZService::publicationError() const
{
    return m_publisher ? m_publisher->error() : platform::Error();
}

int PZService::connectionCount() const
{
    int count = 0;
    for (const QPointer<PZServer> &server : m_connections) {
        if (server && server->isConnected())
            ++count;
    }
    return count;
}

void PZService::acceptPending()
{
    QPointer<PZService> guard(this);
    while (guard && m_socket && m_socket->hasPendingConnections()) {
        QTcpSocket *socket = m_socket->nextPendingConnection();
        if (!mayAccept(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The channel takes the socket from the listening server, so that stopping the
        // listener leaves the connection open.
        auto *server = new PZServer(socket);
        if (!m_delegate) {
            delete server;
            continue;
        }
        m_connections.append(server);
        PZDebugLog(connectionLog,
            QStringLiteral("Accepted a connection from %1 (%2 open)")
                .arg(server->host())
                .arg(m_connections.size()));
        m_delegate->serviceDidConnectServer(this, server);
    }
}

// Refusals are logged once per run of them, so that a flood of connections cannot flood the
// log as well.
bool PZService::mayAccept(QTcpSocket *socket)
{
    forgetClosedConnections();
    // A peer gone before its connection was taken leaves nothing to serve nor to refuse.
    const std::optional<bool> local = PZServer::isLocalPeer(*socket);
    if (!local)
        return false;
    QString refusal;
    if (m_refusesRemoteConnections && !*local) {
        refusal = QStringLiteral("remote connections are not allowed");
    } else if (m_connections.size() < m_maxConnections) {
        m_makingRoom = false;
    } else if (!makeRoom()) {
        refusal = QStringLiteral("%1 connections are open").arg(m_connections.size());
    }
    if (refusal.isEmpty()) {
        m_refusing = false;
        return true;
    }
    if (!std::exchange(m_refusing, true))
        PZLog(connectionLog, QStringLiteral("Refusing connections: %1").arg(refusal));
    return false;
}

void PZService::forgetClosedConnections()
{
    m_connections.removeIf(
        [](const QPointer<PZServer> &server) { return !server || !server->isConnected(); });
}

// The open connection that has shown least of itself (told nothing, then answered nothing it
// was asked), the oldest of those, is closed for a new one; a peer's place is never worth more
// than a target's. Logged once per run of them.
bool PZService::makeRoom()
{
    QPointer<PZServer> least;
    for (const QPointer<PZServer> &server : std::as_const(m_connections)) {
        if (server->standing() != PZServer::Standing::Answering
            && (!least || server->standing() < least->standing()))
            least = server;
    }
    if (!least)
        return false;
    if (!std::exchange(m_makingRoom, true))
        PZLog(connectionLog,
            QStringLiteral("%1 connections are open: closing those that have answered nothing "
                           "they were asked, oldest first, to make room")
                .arg(m_connections.size()));
    least->closeConnection();
    forgetClosedConnections();
    return true;
}

void PZService::acceptFailed()
{
    if (!m_started)
        return;
    PZLog(connectionLog,
        QStringLiteral("Cannot accept a connection: %1; the listener stops")
            .arg(m_socket->errorString()));
    teardown();
}

void PZService::teardown()
{
    QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
    m_socket->close();
    // Deleted later: this may run inside one of the server's own signals.
    m_socket.release()->deleteLater();
    m_publisher.reset();
    setStarted(false);
}

void PZService::setStarted(bool started)
{
    if (m_started == started)
        return;
    platform::willChangeValue(this, QStringLiteral("started"));
    m_started = started;
    platform::didChangeValue(this, QStringLiteral("started"));
}
