#pragma once

#include "platform/error.h"
#include "platform/keyedunarchiver.h"
#include "wire/messageframe.h"

#include <QVariant>

// Reads the messages of one connection: cuts the incoming bytes into frames and decodes each
// payload, a keyed archive, within the reader's bounds. A payload that cannot be decoded gives
// an error for that message alone; a frame header announcing more than the bound stops the
// reader, since the stream cannot be trusted after it. Owned by whoever reads the connection.
namespace wire {

// One message from the wire: the decoded value, or the error that kept it from being read.
struct Message
{
    QVariant value;
    platform::Error error;
};

class MessageReader
{
public:
    explicit MessageReader(quint64 maxPayloadLength = defaultMaxFramePayloadLength,
        const platform::ArchiveLimits &limits = {});

    quint64 maxPayloadLength() const { return m_frames.maxPayloadLength(); }
    void setMaxPayloadLength(quint64 length) { m_frames.setMaxPayloadLength(length); }
    const platform::ArchiveLimits &limits() const { return m_limits; }

    void feed(QByteArrayView bytes);
    // Reading straight into the frame, as FrameDecoder::room() and commit().
    char *room(qsizetype maximum, qsizetype *length) { return m_frames.room(maximum, length); }
    void commit(qsizetype length) { m_frames.commit(length); }

    bool hasMessage() const { return m_frames.hasPayload(); }
    // The oldest complete message, decoded.
    Message takeMessage();
    // The oldest complete message still encoded, for a caller that decodes it elsewhere
    // with decode().
    QByteArray takePayload() { return m_frames.takePayload(); }
    // The same in the pieces it arrived in (see FrameDecoder), to be joined where it is
    // decoded.
    QList<QByteArray> takePayloadPieces() { return m_frames.takePayloadPieces(); }

    // Forgets every byte and the failure, keeping the bounds.
    void reset();

    // Bytes held: the frame being filled and the complete ones not taken yet.
    qsizetype bufferedBytes() const { return m_frames.bufferedBytes(); }

    bool hasFailed() const { return m_frames.hasFailed(); }
    const QString &errorString() const { return m_frames.errorString(); }

    // A payload decoded within the given bounds; safe on any thread.
    static Message decode(const QByteArray &payload, const platform::ArchiveLimits &limits);
    // The same, taking what the decoding before made (see platform::unarchivedObject()).
    static Message decode(const QByteArray &payload, const platform::ArchiveLimits &limits,
        const platform::ArchiveReusePtr &previous, platform::ArchiveReuseMaker *next);

private:
    FrameDecoder m_frames;
    platform::ArchiveLimits m_limits;
};

} // namespace wire
