#include "companion/core/companionconnection.h"

#include "companion/core/companionlog.h"
#include "companion/core/diagnostic.h"
#include "companion/core/peerlimits.h"
#include "platform/guardedcall.h"
#include "platform/keyedarchiver.h"
#include "wire/messagewriter.h"
#include "wire/names.h"
#include "wire/wirelog.h"

namespace companion {

CompanionConnection::CompanionConnection(QObject *parent)
    : QObject(parent)
    , m_archiver(new QObject)
{
    m_thread.setObjectName(QStringLiteral("ocellan-companion-writer"));
    m_archiver->moveToThread(&m_thread);
    m_thread.start();
}

// Waits for the message being archived, if any; those still queued are dropped with the
// archiver.
CompanionConnection::~CompanionConnection()
{
    ++*m_generation;
    m_thread.quit();
    m_thread.wait();
    delete m_archiver;
}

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
    ++*m_generation;
    m_repliesAtWriter = 0;
    m_repliesUnflushed = 0;
    m_reader.reset();
    m_reported = false;
    connect(socket, &QTcpSocket::readyRead, this, &CompanionConnection::readFrames);
    connect(socket, &QTcpSocket::disconnected, this, &CompanionConnection::socketGone);
    // Replies count as taken once the socket has handed every byte to the system.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket == m_socket && socket->bytesToWrite() == 0)
            m_repliesUnflushed = 0;
    });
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
    // Replies still waiting for the connection's thread are no longer archived.
    ++*m_generation;
    m_socket->abort();
    socketGone();
}

void CompanionConnection::send(const Reply &message)
{
    if (!isConnected())
        return;
    if (m_repliesAtWriter + m_repliesUnflushed >= maxRepliesInFlight) {
        PZLog(companionLog,
            QStringLiteral("Closing the connection: Ocellan has not taken %1 replies")
                .arg(m_repliesAtWriter + m_repliesUnflushed));
        close();
        return;
    }
    ++m_repliesAtWriter;
    const quint64 generation = *m_generation;
    // The archiver's work runs on m_thread and must not touch this object: it gets the
    // message, a counter it may read, and posts the frame back to be written here.
    QMetaObject::invokeMethod(m_archiver, [this, message, generation, current = m_generation] {
        platform::guardedCall("companion.archiveReply", [&] {
            if (*current != generation)
                return;
            QString problem;
            QByteArray frame;
            const QVariantMap finished = message.message();
            platform::Error error;
            const QByteArray payload = platform::archivedData(finished, &error);
            if (payload.isEmpty())
                problem = QStringLiteral("Dropped the result \"%1\": %2")
                              .arg(finished.value(wire::key::result).toString(),
                                  error.localizedDescription());
            else {
                frame = wire::encodeFrame(payload);
                wire::traceFrame("sent", finished, payload.size());
            }
            // Queued to this object on the GUI thread; dropped if it is gone by then, and it
            // cannot be gone before this returns: its destructor waits for this thread.
            QMetaObject::invokeMethod(
                this, [this, generation, frame, problem] { write(generation, frame, problem); },
                Qt::QueuedConnection);
        });
    });
}

void CompanionConnection::write(quint64 generation, const QByteArray &frame, const QString &problem)
{
    platform::guardedCall("companion.writeReply", [&] {
        if (generation != *m_generation)
            return;
        --m_repliesAtWriter;
        if (!isConnected())
            return;
        if (!problem.isEmpty()) {
            PZLog(companionLog, problem);
            return;
        }
        // A peer that stops reading must not make the host application hold our output.
        if (m_socket->bytesToWrite() + frame.size() > limits::maxQueuedOutput) {
            PZLog(companionLog,
                QStringLiteral("Closing the connection: Ocellan has not taken %1 bytes")
                    .arg(m_socket->bytesToWrite() + frame.size()));
            close();
            return;
        }
        m_socket->write(frame);
        ++m_repliesUnflushed;
    });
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
            PZLog(companionLog,
                QStringLiteral("Dropped a message that cannot be decoded: %1")
                    .arg(message.error.localizedDescription()));
            continue;
        }
        emit messageReceived(message.value);
    }
    if (socket == m_socket && m_reader.hasFailed()) {
        PZLog(
            companionLog, QStringLiteral("Closing the connection: %1").arg(m_reader.errorString()));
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
