#include "connection/server.h"

#include "connection/serverdelegate.h"
#include "observation/log.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/error.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/keyvalueobserving.h"

#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QTcpSocket>

static const QString errorDomain = QStringLiteral("PZErrorDomain");
static constexpr qint64 serializationErrorCode = 2;

// The channel as the worker threads see it: they post their results to it through here, and
// the channel clears it when it is destroyed, so a result that comes too late is dropped.
struct PZServer::Link
{
    QMutex mutex;
    PZServer *server = nullptr;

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
};

static QString hostText(const QHostAddress &address)
{
    if (address.isNull())
        return {};
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

PZServer::PZServer(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
{
    PZParameterAssertText(socket, "socket");
    m_link = std::make_shared<Link>();
    m_link->server = this;
    m_sendQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("PZServer send"));
    m_decodeQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("PZServer decode"));

    m_socket = socket;
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &PZServer::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &PZServer::socketDidDisconnect);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
            socketDidDisconnect();
    });
    m_host = hostText(m_socket->peerAddress());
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
    }
    m_delegate = nullptr;
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, this, nullptr);
    // The queues wait for the job under way; the ones after it see the channel gone.
    m_sendQueue.reset();
    m_decodeQueue.reset();
}

bool PZServer::isLocal() const
{
    if (!m_socket)
        return false;
    return hostText(m_socket->peerAddress()) == hostText(m_socket->localAddress());
}

void PZServer::sendObject(const QVariant &object)
{
    PZAssert(m_connected, QStringLiteral("Server is not conntected"));
    m_sendQueue->async([link = m_link, object] {
        if (!link->isAlive())
            return;
        platform::Error error;
        const QByteArray archive = platform::archivedData(object, &error);
        link->post([archive, error](PZServer *server) {
            if (error)
                server->reportEncodingFailure(error);
            else
                server->writeFrame(archive);
        });
    });
}

void PZServer::writeFrame(const QByteArray &archive)
{
    if (!m_socket)
        return;
    // Both writes happen in one go on the main thread, so no other frame comes between them.
    m_socket->write(platform::frameHeader(quint64(archive.size())));
    m_socket->write(archive);
}

void PZServer::disconnect()
{
    PZAssert(m_connected, QStringLiteral("Server is not connected"));
    dropSocket();
    endConnection();
}

QString PZServer::description() const
{
    return QString::asprintf("<%s: %p>{local=%i, connected=%s}", metaObject()->className(),
        static_cast<const void *>(this), isLocal() ? 1 : 0, m_connected ? "YES" : "NO");
}

void PZServer::readAvailable()
{
    if (!m_socket)
        return;
    m_decoder.feed(m_socket->readAll());
    while (m_decoder.hasPayload())
        decodeLater(m_decoder.takePayload());
    if (m_decoder.hasFailed()) {
        dropSocket();
        endAfterPendingWork(m_decoder.errorString());
    }
}

void PZServer::socketDidDisconnect()
{
    if (!m_socket)
        return;
    readAvailable();
    if (!m_socket)
        return;
    dropSocket();
    endAfterPendingWork(QString());
}

void PZServer::dropSocket()
{
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // The socket may be in the middle of emitting the signal that brought us here.
    socket->deleteLater();
}

void PZServer::decodeLater(const QByteArray &payload)
{
    m_decodeQueue->async([link = m_link, payload] {
        if (!link->isAlive())
            return;
        platform::Error error;
        const QVariant object = platform::unarchivedObject(payload, &error);
        link->post([object, error](PZServer *server) { server->deliverDecoded(object, error); });
    });
}

// The end of the connection goes through the decode queue, so that every message that arrived
// before it is delivered first; a reason is reported as an error just before the end.
void PZServer::endAfterPendingWork(const QString &reason)
{
    m_decodeQueue->async([link = m_link, reason] {
        link->post([reason](PZServer *server) {
            QPointer<PZServer> guard(server);
            if (!reason.isEmpty() && server->m_connected) {
                server->reportFailure(
                    QStringLiteral("Cannot deserialize data: %1; closing the connection")
                        .arg(reason),
                    tr("Cannot deserialize data:\n%1").arg(reason));
            }
            if (guard && guard->m_connected)
                guard->endConnection();
        });
    });
}

void PZServer::deliverDecoded(const QVariant &object, const platform::Error &error)
{
    if (!m_connected)
        return;
    if (error) {
        reportFailure(
            QStringLiteral("Cannot deserialize data: %1").arg(error.localizedDescription()),
            tr("Cannot deserialize data:\n%1").arg(error.localizedDescription()));
        return;
    }
    if (m_delegate)
        m_delegate->serverDidReceiveObject(this, object);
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
    PZLog(diagnostic);
    if (m_delegate)
        m_delegate->serverDidEncounterError(
            this, platform::Error(errorDomain, serializationErrorCode, description));
}

void PZServer::endConnection()
{
    QPointer<PZServer> guard(this);
    platform::willChangeValue(this, QStringLiteral("connected"));
    m_connected = false;
    platform::didChangeValue(this, QStringLiteral("connected"));
    if (guard && m_delegate)
        m_delegate->serverDidDisconnect(this);
}
