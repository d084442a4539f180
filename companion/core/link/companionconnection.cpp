#include "companion/core/link/companionconnection.h"

#include "companion/core/admission/peerwork.h"
#include "companion/core/base/companionlog.h"
#include "companion/core/base/diagnostic.h"
#include "companion/core/base/peerlimits.h"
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
    m_bytesHanded = 0;
    dropOutgoing();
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
    dropOutgoing();
    // The messages decoded and not yet handed on are not handed on any more: let go of them
    // on the reader's queue, as of a large message handed on.
    m_decoder.async([dropped = std::exchange(m_decoded, {})] {});
    m_socket->abort();
    socketGone();
}

void CompanionConnection::dropOutgoing()
{
    // A reply in pieces lets go of its archive on the writer's queue, as a large frame does.
    m_writer.async([dropped = std::exchange(m_outgoing, {})] {});
    m_outgoingBytes = 0;
    m_repliesInPieces = 0;
}

int CompanionConnection::repliesUnread()
{
    const qint64 taken = m_bytesHanded - (m_socket ? m_socket->bytesToWrite() : 0);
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
        // A reply the same as the one before it goes as the same archive, made once.
        std::shared_ptr<const platform::ArchiveBytes> pieces = message.repeatedArchive();
        QVariantMap finished;
        qint64 length = pieces ? pieces->size() : 0;
        if (!pieces) {
            platform::Error error;
            // A large reply is archived from its values, without the dictionary, and kept as
            // its objects to be written in pieces.
            if (message.hasArchiver()) {
                finished = { { wire::key::result, message.resultName() } };
                pieces = message.archived(&error);
                length = pieces ? pieces->size() : 0;
            } else {
                finished = message.message();
                const QByteArray payload = platform::archivedData(finished, &error);
                if (!payload.isEmpty())
                    frame = wire::encodeFrame(payload);
                length = payload.size();
            }
            if (length == 0)
                problem = QStringLiteral("Dropped the result \"%1\": %2")
                              .arg(finished.value(wire::key::result).toString(),
                                  error.localizedDescription());
        }
        message.keepArchive(pieces);
        if (length > 0)
            wire::traceFrame(finished.isEmpty() ? "sent again" : "sent", finished, length);
        // Queued to this object on its thread (the GUI thread); dropped if it is gone by
        // then, and it cannot be gone before this returns: its destructor waits for the
        // queue.
        platform::dispatchToMain(this,
            [this, generation, frame, pieces, problem,
                spent = PeerWork::threadCpuNanoseconds() - startedAt] {
                chargeWork(spent);
                write(generation, frame, pieces, problem);
            });
    });
}

void CompanionConnection::write(quint64 generation, const QByteArray &frame,
    const std::shared_ptr<const platform::ArchiveBytes> &pieces, const QString &problem)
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
        if (!keepsToReplyBound())
            return;
        // The reply that goes first is never too large: the socket holds writeChunk of it at a
        // time, and one in pieces is made as the socket takes it. What waits behind is bounded.
        Outgoing outgoing;
        outgoing.bytes = pieces ? wire::frameHeader(quint64(pieces->size())) : frame;
        const qint64 waiting = bytesWaitingBehind() + outgoing.bytes.size();
        if (!m_outgoing.empty() && waiting > m_maxQueuedOutput) {
            PZLog(companionLog,
                QStringLiteral("Closing the connection: Ocellan has not taken %1 bytes")
                    .arg(waiting));
            close();
            return;
        }
        if (pieces) {
            outgoing.rest = std::make_shared<platform::ArchiveBytes::Reader>(pieces);
            outgoing.unmade = pieces->size();
            ++m_repliesInPieces;
        }
        m_outgoingBytes += outgoing.bytes.size();
        m_bytesQueued += outgoing.bytes.size() + outgoing.unmade;
        m_frameEnds.push_back(m_bytesQueued);
        m_outgoing.push_back(std::move(outgoing));
        if (!writeOutgoing())
            return;
    }
    if (!isPaused()) {
        scheduleSlice();
        emit readyForReplies();
    }
}

bool CompanionConnection::keepsToReplyBound()
{
    // A reading Ocellan takes what the socket holds at once, on loopback and beyond: a full
    // socket is one Ocellan does not read, and what is held for it has not been taken either.
    const bool full = m_socket && m_socket->bytesToWrite() >= writeChunk;
    const int unread = repliesUnread() + (full && m_repliesHeld ? m_repliesHeld() : 0);
    if (unread < maxRepliesInFlight)
        return true;
    PZLog(companionLog,
        QStringLiteral("Closing the connection: Ocellan has not taken %1 replies").arg(unread));
    close();
    return false;
}

bool CompanionConnection::writeOutgoing()
{
    if (!isConnected())
        return false;
    qint64 room = writeChunk - m_socket->bytesToWrite();
    bool piecesDone = false;
    while (room > 0 && !m_outgoing.empty()) {
        Outgoing &front = m_outgoing.front();
        if (front.from == front.bytes.size()) {
            if (!front.next.empty()) {
                front.bytes = std::move(front.next.front());
                front.next.pop_front();
                front.from = 0;
                continue;
            }
            // The next piece is still being made.
            if (front.unmade > 0)
                break;
            // The system takes a while to get back the memory of a large frame (tens of
            // milliseconds for a tree of tens of megabytes): the writer lets go of it, and of
            // a reply in pieces' archive.
            if (front.rest) {
                --m_repliesInPieces;
                piecesDone = true;
            }
            if (front.rest || front.bytes.size() >= releaseOnWriter)
                m_writer.async([done = std::move(front)] {});
            m_outgoing.pop_front();
            continue;
        }
        const qsizetype length = qsizetype(qMin<qint64>(room, front.bytes.size() - front.from));
        m_socket->write(front.bytes.constData() + front.from, length);
        front.from += length;
        m_outgoingBytes -= length;
        m_bytesHanded += length;
        room -= length;
    }
    makeNextPieces();
    // Handed to the system now, so that what stays counts as not taken.
    m_socket->flush();
    // A socket the system takes nothing more from: what waits may pass the reply bound.
    if (m_socket->bytesToWrite() >= writeChunk && !keepsToReplyBound())
        return false;
    if (piecesDone && !isSendingInPieces() && !isPaused())
        emit readyForReplies();
    return true;
}

void CompanionConnection::makeNextPieces()
{
    if (m_outgoing.empty())
        return;
    Outgoing &front = m_outgoing.front();
    const qsizetype wanted = piecesAhead - qsizetype(front.next.size());
    if (front.making || front.unmade == 0 || wanted <= 0)
        return;
    front.making = true;
    const quint64 generation = *m_generation;
    // As with replies, the queue's job touches only the reader, which nothing else uses
    // while it makes the pieces.
    m_writer.async([this, reader = front.rest, unmade = front.unmade, wanted, generation,
                       current = m_generation] {
        if (*current != generation)
            return;
        const qint64 startedAt = PeerWork::threadCpuNanoseconds();
        QList<QByteArray> pieces;
        for (qint64 left = unmade; left > 0 && pieces.size() < wanted;) {
            QByteArray piece(qsizetype(qMin(left, writeChunk)), Qt::Uninitialized);
            piece.truncate(reader->read(piece.data(), piece.size()));
            if (piece.isEmpty())
                break;
            left -= piece.size();
            pieces.append(std::move(piece));
        }
        platform::dispatchToMain(
            this, [this, generation, pieces, spent = PeerWork::threadCpuNanoseconds() - startedAt] {
                chargeWork(spent);
                piecesMade(generation, pieces);
            });
    });
}

void CompanionConnection::piecesMade(quint64 generation, const QList<QByteArray> &pieces)
{
    if (generation != *m_generation || m_outgoing.empty())
        return;
    Outgoing &front = m_outgoing.front();
    front.making = false;
    // An archive that reads short would leave Ocellan waiting for the rest of the frame.
    if (pieces.isEmpty()) {
        PZLog(companionLog, QStringLiteral("Closing the connection: a reply was cut short"));
        close();
        return;
    }
    for (const QByteArray &piece : pieces) {
        front.unmade -= piece.size();
        m_outgoingBytes += piece.size();
        front.next.push_back(piece);
    }
    writeOutgoing();
}

// The socket holds no more than writeChunk, of the first reply or of those before it.
qint64 CompanionConnection::bytesWaitingBehind() const
{
    if (m_outgoing.empty())
        return 0;
    const Outgoing &front = m_outgoing.front();
    qint64 first = front.bytes.size() - front.from;
    for (const QByteArray &piece : front.next)
        first += piece.size();
    return m_outgoingBytes - first;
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
        if (*current != generation || !keepsToReplyBound())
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
