#include "companion/core/companionconnection.h"

#include "companion/core/companionlog.h"
#include "companion/core/diagnostic.h"
#include "companion/core/peerlimits.h"
#include "companion/core/peerwork.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/keyedarchiver.h"
#include "wire/messagewriter.h"
#include "wire/names.h"
#include "wire/wirelog.h"

#include <utility>

namespace companion {

CompanionConnection::CompanionConnection(QObject *parent)
    : QObject(parent)
    , m_slices(
          this, sliceShare, [this](platform::TimedPass &slice) { return readSlice(slice); },
          platform::Passes::Queue::BehindTimers)
{ }

// Replies still queued are skipped, and so is the rest of a slice that handed on the message
// this went in; the reply being archived is waited for by the queue.
CompanionConnection::~CompanionConnection()
{
    ++*m_generation;
    m_slices.cancel();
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
    m_bytesQueued = 0;
    m_frameEnds.clear();
    m_outgoing.clear();
    m_outgoingFrom = 0;
    m_outgoingBytes = 0;
    m_slices.cancel();
    m_reader.reset();
    m_decoding = 0;
    m_decodingBytes = 0;
    m_decoded.clear();
    m_reported = false;
    socket->setReadBufferSize(readChunk);
    platform::connectEntry("companion.readFrames", socket, &QTcpSocket::readyRead, this,
        &CompanionConnection::readFrames);
    // Queued: the next part goes on a later turn, not within the write that made room for it.
    platform::connectEntry("companion.writeOutgoing", socket, &QTcpSocket::bytesWritten, this,
        &CompanionConnection::writeOutgoing, Qt::QueuedConnection);
    platform::connectEntry("companion.socketGone", socket, &QTcpSocket::disconnected, this,
        &CompanionConnection::socketGone);
    platform::connectEntry("companion.socketGone", socket, &QTcpSocket::errorOccurred, this,
        &CompanionConnection::socketGone);
}

bool CompanionConnection::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void CompanionConnection::close()
{
    if (!m_socket)
        return;
    // Replies still waiting for the connection's queue are no longer archived.
    ++*m_generation;
    m_slices.cancel();
    m_outgoing.clear();
    m_outgoingFrom = 0;
    m_outgoingBytes = 0;
    // The messages decoded and not yet handed on are not handed on any more: let go of them
    // on the reader's queue, as of a large message handed on.
    m_decoder.async([dropped = std::exchange(m_decoded, {})] {});
    m_socket->abort();
    socketGone();
}

int CompanionConnection::repliesUnread()
{
    const qint64 taken = m_bytesQueued - bytesUnread();
    while (!m_frameEnds.empty() && m_frameEnds.front() <= taken)
        m_frameEnds.pop_front();
    return int(m_frameEnds.size());
}

qint64 CompanionConnection::bytesUnread() const
{
    return m_socket ? m_socket->bytesToWrite() + m_outgoingBytes : 0;
}

void CompanionConnection::send(const Reply &message)
{
    if (!isConnected())
        return;
    ++m_repliesAtWriter;
    const quint64 generation = *m_generation;
    // The queue's job must not touch this object: it gets the message and a counter it may
    // read, and posts the frame back to be written here.
    m_writer.async([this, message, generation, current = m_generation] {
        if (*current != generation)
            return;
        const qint64 startedAt = PeerWork::threadCpuNanoseconds();
        QString problem;
        QByteArray frame;
        // A reply the same as the one before it goes as the same bytes, archived once.
        QByteArray payload = message.repeatedPayload();
        QVariantMap finished;
        if (payload.isEmpty()) {
            platform::Error error;
            // A large reply is archived from its values, without the dictionary.
            if (message.hasArchiver()) {
                finished = { { wire::key::result, message.resultName() } };
                payload = message.archived(&error);
            } else {
                finished = message.message();
                payload = platform::archivedData(finished, &error);
            }
            if (payload.isEmpty())
                problem = QStringLiteral("Dropped the result \"%1\": %2")
                              .arg(finished.value(wire::key::result).toString(),
                                  error.localizedDescription());
        }
        message.keepPayload(payload);
        if (!payload.isEmpty()) {
            frame = wire::encodeFrame(payload);
            wire::traceFrame(finished.isEmpty() ? "sent again" : "sent", finished, payload.size());
        }
        // Queued to this object on its thread (the GUI thread); dropped if it is gone by
        // then, and it cannot be gone before this returns: its destructor waits for the
        // queue.
        platform::dispatchToMain(this,
            [this, generation, frame, problem,
                spent = PeerWork::threadCpuNanoseconds() - startedAt] {
                chargeWork(spent);
                write(generation, frame, problem);
            });
    });
}

void CompanionConnection::write(quint64 generation, const QByteArray &frame, const QString &problem)
{
    if (generation != *m_generation)
        return;
    --m_repliesAtWriter;
    if (!isConnected())
        return;
    if (!problem.isEmpty()) {
        PZLog(companionLog, problem);
    } else {
        // A peer that stops reading must not make the host application hold our output.
        if (repliesUnread() >= maxRepliesInFlight) {
            PZLog(companionLog,
                QStringLiteral("Closing the connection: Ocellan has not taken %1 replies")
                    .arg(repliesUnread()));
            close();
            return;
        }
        if (bytesUnread() + frame.size() > limits::maxQueuedOutput) {
            PZLog(companionLog,
                QStringLiteral("Closing the connection: Ocellan has not taken %1 bytes")
                    .arg(bytesUnread() + frame.size()));
            close();
            return;
        }
        m_outgoing.push_back(frame);
        m_outgoingBytes += frame.size();
        m_bytesQueued += frame.size();
        m_frameEnds.push_back(m_bytesQueued);
        writeOutgoing();
    }
    if (!isPaused()) {
        scheduleSlice();
        emit readyForReplies();
    }
}

void CompanionConnection::writeOutgoing()
{
    if (!isConnected())
        return;
    qint64 room = writeChunk - m_socket->bytesToWrite();
    while (room > 0 && !m_outgoing.empty()) {
        const QByteArray &frame = m_outgoing.front();
        const qsizetype length = qsizetype(qMin<qint64>(room, frame.size() - m_outgoingFrom));
        m_socket->write(frame.constData() + m_outgoingFrom, length);
        m_outgoingFrom += length;
        m_outgoingBytes -= length;
        room -= length;
        if (m_outgoingFrom == frame.size()) {
            // The system takes a while to get back the memory of a large frame (tens of
            // milliseconds for a tree of tens of megabytes): the writer lets go of it.
            if (frame.size() >= releaseOnWriter)
                m_writer.async([done = std::move(m_outgoing.front())] {});
            m_outgoing.pop_front();
            m_outgoingFrom = 0;
        }
    }
    // Handed to the system now, so that what stays counts as not taken.
    m_socket->flush();
}

bool CompanionConnection::isPaused() const
{
    return m_repliesAtWriter >= pauseRepliesAtWriter;
}

void CompanionConnection::scheduleSlice()
{
    if (m_slices.isScheduled() || !m_socket)
        return;
    if (m_decoded.empty() && !m_reader.hasMessage() && m_socket->bytesAvailable() == 0
        && !m_reader.hasFailed())
        return;
    m_slices.schedule();
}

void CompanionConnection::readFrames()
{
    m_slices.runPass();
}

// Answers whether messages are left to hand on in a later slice.
bool CompanionConnection::readSlice(platform::TimedPass &slice)
{
    QTcpSocket *socket = m_socket;
    if (!socket)
        return false;
    // What a message runs may close the connection, give it another socket or destroy it: each
    // moves the generation on, and the slice, which holds the counter, then touches nothing more.
    const std::shared_ptr<std::atomic<quint64>> current = m_generation;
    const quint64 generation = *current;
    bool handed = false;
    while (!isPaused() && !(m_receiverBusy && m_receiverBusy())) {
        if (m_decoded.empty()) {
            if (m_reader.hasMessage()) {
                if (m_decoding >= maxDecoding
                    || (m_decoding > 0 && m_decodingBytes >= maxDecodingBytes))
                    break;
                decodeNext();
                continue;
            }
            if (m_reader.hasFailed() || socket->bytesAvailable() == 0)
                break;
            m_reader.feed(socket->read(readChunk));
            continue;
        }
        // The host's event loop runs between slices; the rest follows on the next pass.
        if (handed && slice.isOver())
            return true;
        // A message being handled may run an event loop of its own (the application's slot opens
        // a dialog or calls processEvents): what comes meanwhile is handed on in order, and the
        // receiver holds it behind that message, as it holds messages for want of time.
        auto [message, length] = std::move(m_decoded.front());
        m_decoded.pop_front();
        handed = true;
        if (message.error) {
            PZLog(companionLog,
                QStringLiteral("Dropped a message that cannot be decoded: %1")
                    .arg(message.error.localizedDescription()));
            continue;
        }
        emit messageReceived(message.value);
        if (*current != generation)
            return false;
        // Freeing what a large message was decoded to takes a while too.
        if (length >= releaseOnWriter)
            m_decoder.async([done = std::move(message)] {});
    }
    if (m_decoding == 0 && m_decoded.empty() && !m_reader.hasMessage() && m_reader.hasFailed()) {
        PZLog(
            companionLog, QStringLiteral("Closing the connection: %1").arg(m_reader.errorString()));
        close();
    }
    return false;
}

void CompanionConnection::decodeNext()
{
    const QByteArray payload = m_reader.takePayload();
    ++m_decoding;
    m_decodingBytes += payload.size();
    const quint64 generation = *m_generation;
    // As with replies, the queue's job does not touch this object.
    m_decoder.async([this, payload, generation, current = m_generation, decode = m_decode,
                        limits = m_reader.limits()] {
        if (*current != generation)
            return;
        const qint64 startedAt = PeerWork::threadCpuNanoseconds();
        wire::Message message;
        // A decoding that fails (out of memory) still comes back, as a message that cannot
        // be decoded: every payload given to the queue is counted back.
        if (!platform::isolatedCall(
                "companion.decodeMessage", [&] { message = decode(payload, limits); }))
            message = { {},
                platform::Error(platform::archiveErrorDomain(), platform::ArchiveReadError,
                    QStringLiteral("the decoding failed")) };
        platform::dispatchToMain(this,
            [this, generation, length = payload.size(), message,
                spent = PeerWork::threadCpuNanoseconds() - startedAt] {
                chargeWork(spent);
                decoded(generation, length, message);
            });
    });
}

void CompanionConnection::decoded(
    quint64 generation, qsizetype length, const wire::Message &message)
{
    if (generation != *m_generation)
        return;
    --m_decoding;
    m_decodingBytes -= length;
    m_decoded.emplace_back(message, length);
    scheduleSlice();
}

void CompanionConnection::chargeWork(qint64 nanoseconds)
{
    if (m_chargeWork)
        m_chargeWork(std::chrono::nanoseconds(nanoseconds));
}

void CompanionConnection::socketGone()
{
    if (m_reported)
        return;
    m_reported = true;
    m_slices.cancel();
    emit disconnected();
}

} // namespace companion
