#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The message frame shared by Ocellan and its companion: an 8-byte little-endian unsigned
// length of the payload alone, then the payload. Frames follow each other with nothing
// between them.
namespace wire {

inline constexpr qsizetype frameHeaderLength = 8;

// The bound a decoder puts on an announced payload length unless told otherwise.
inline constexpr quint64 defaultMaxFramePayloadLength = quint64(256) * 1024 * 1024;

// The 8-byte header announcing a payload of the given length.
QByteArray frameHeader(quint64 payloadLength);

// The header followed by the payload.
QByteArray encodeFrame(const QByteArray &payload);

// The pieces of a payload as one array; a payload of one piece is not copied.
QByteArray joinedPayload(const QList<QByteArray> &pieces);

// Cuts a byte stream into payloads, however the bytes are split across feed() calls.
// A header announcing an empty payload is skipped. A header announcing more than the bound
// stops the decoder with an error before anything of that size is allocated; it then ignores
// every further byte. Owned by whoever reads the stream.
class FrameDecoder
{
public:
    explicit FrameDecoder(quint64 maxPayloadLength = defaultMaxFramePayloadLength);

    quint64 maxPayloadLength() const { return m_maxPayloadLength; }
    void setMaxPayloadLength(quint64 length) { m_maxPayloadLength = length; }

    void feed(QByteArrayView bytes);
    // The same without a copy in between, for a reader that reads straight into the frame:
    // room for at most the given number of the next bytes (the rest of the header, or the end
    // of the payload being filled), which the reader fills from its start and then commits,
    // all or a part of it; nothing when the decoder has failed. Room asked for and not
    // committed is given up by the next call of either.
    char *room(qsizetype maximum, qsizetype *length);
    void commit(qsizetype length);

    bool hasPayload() const { return !m_payloads.isEmpty(); }
    // The oldest complete payload not taken yet, or an empty array when there is none.
    QByteArray takePayload();
    // The same payload in the pieces it arrived in, for a reader that joins them elsewhere:
    // a large payload is then never copied whole where the bytes are read.
    QList<QByteArray> takePayloadPieces();

    // Bytes held: the payload being filled and the complete ones not taken yet.
    qsizetype bufferedBytes() const;

    bool hasFailed() const { return !m_errorString.isEmpty(); }
    const QString &errorString() const { return m_errorString; }
    // The announced length that stopped the decoder (0 while it has not failed).
    quint64 rejectedLength() const { return m_rejectedLength; }

private:
    void headerFilled();

    quint64 m_maxPayloadLength;
    char m_header[frameHeaderLength] = {};
    qsizetype m_headerFill = 0;
    bool m_awaitingPayload = false;
    quint64 m_payloadLength = 0;
    quint64 m_payloadFill = 0;
    // Where the room last given starts in the last piece of the payload being filled.
    qsizetype m_roomStart = -1;
    QList<QByteArray> m_payload;
    QList<QList<QByteArray>> m_payloads;
    QString m_errorString;
    quint64 m_rejectedLength = 0;
};

} // namespace wire
