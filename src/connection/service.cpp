#include "connection/service.h"

#include "connection/server.h"
#include "connection/servicedelegate.h"
#include "platform/assertion.h"
#include "platform/bonjourpublisher.h"
#include "platform/keyvalueobserving.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

const QString PZService::serviceType = QStringLiteral("_ocellan._tcp");
const QString PZService::serviceDomain = QStringLiteral("local");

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
    connect(m_socket.get(), &QTcpServer::newConnection, this, &PZService::acceptPending);
    // The server stops accepting after an error that is not passing; that ends the listener.
    connect(m_socket.get(), &QTcpServer::acceptError, this, [this] {
        if (m_started && !m_socket->isListening())
            teardown();
    });
    if (!m_socket->listen(QHostAddress::Any, 0))
        return;

    m_publisher = std::make_unique<platform::BonjourPublisher>();
    m_publisher->publish(QString(), serviceType, serviceDomain, m_socket->serverPort());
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

void PZService::acceptPending()
{
    QPointer<PZService> guard(this);
    while (guard && m_socket && m_socket->hasPendingConnections()) {
        QTcpSocket *socket = m_socket->nextPendingConnection();
        // The channel takes the socket from the listening server, so that stopping the
        // listener leaves the connection open.
        auto *server = new PZServer(socket);
        if (!m_delegate) {
            delete server;
            continue;
        }
        m_delegate->serviceDidConnectServer(this, server);
    }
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
