#include "wire/messageframe.h"

#include <QtEndian>

#include <cstring>

namespace wire {

// Arrivals are gathered into pieces of at least this length.
static constexpr qsizetype payloadPieceLength = 256 * 1024;

QByteArray frameHeader(quint64 payloadLength)
{
    QByteArray header(frameHeaderLength, Qt::Uninitialized);
    qToLittleEndian<quint64>(payloadLength, header.data());
    return header;
}

QByteArray encodeFrame(const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(frameHeaderLength + payload.size());
    frame.append(frameHeader(quint64(payload.size())));
    frame.append(payload);
    return frame;
}

FrameDecoder::FrameDecoder(quint64 maxPayloadLength)
    : m_maxPayloadLength(maxPayloadLength)
{ }

void FrameDecoder::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !hasFailed()) {
        const qsizetype used = m_awaitingPayload ? feedPayload(bytes) : feedHeader(bytes);
        bytes = bytes.sliced(used);
    }
}

qsizetype FrameDecoder::feedHeader(QByteArrayView bytes)
{
    const qsizetype used = qMin(bytes.size(), frameHeaderLength - m_headerFill);
    std::memcpy(m_header + m_headerFill, bytes.data(), size_t(used));
    m_headerFill += used;
    if (m_headerFill < frameHeaderLength)
        return used;

    m_headerFill = 0;
    const quint64 length = qFromLittleEndian<quint64>(m_header);
    if (length == 0)
        return used;
    if (length > m_maxPayloadLength) {
        m_rejectedLength = length;
        m_errorString = QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes")
                            .arg(length)
                            .arg(m_maxPayloadLength);
        return used;
    }
    m_payloadLength = length;
    m_awaitingPayload = true;
    return used;
}

qsizetype FrameDecoder::feedPayload(QByteArrayView bytes)
{
    const quint64 missing = m_payloadLength - m_payloadFill;
    const qsizetype used = qsizetype(qMin<quint64>(quint64(bytes.size()), missing));
    // The payload grows with what has arrived, never with what the header announced, and in
    // pieces, so that no full piece is copied again. Small arrivals fill the last piece, so
    // that a peer sending a byte at a time cannot make the pieces cost more than their bytes.
    if (!m_payload.isEmpty() && m_payload.constLast().size() < payloadPieceLength)
        m_payload.last().append(bytes.first(used));
    else
        m_payload.append(bytes.first(used).toByteArray());
    m_payloadFill += quint64(used);
    if (m_payloadFill == m_payloadLength) {
        m_payloads.append(std::exchange(m_payload, {}));
        m_payloadFill = 0;
        m_awaitingPayload = false;
    }
    return used;
}

qsizetype FrameDecoder::bufferedBytes() const
{
    // What the payload being filled has allocated, which grows ahead of what it holds.
    qsizetype total = 0;
    for (const QByteArray &piece : m_payload)
        total += piece.capacity();
    for (const QList<QByteArray> &payload : m_payloads) {
        for (const QByteArray &piece : payload)
            total += piece.size();
    }
    return total;
}

QByteArray FrameDecoder::takePayload()
{
    return joinedPayload(takePayloadPieces());
}

QList<QByteArray> FrameDecoder::takePayloadPieces()
{
    if (m_payloads.isEmpty())
        return {};
    return m_payloads.takeFirst();
}

QByteArray joinedPayload(const QList<QByteArray> &pieces)
{
    if (pieces.size() == 1)
        return pieces.constFirst();
    qsizetype length = 0;
    for (const QByteArray &piece : pieces)
        length += piece.size();
    QByteArray payload;
    payload.reserve(length);
    for (const QByteArray &piece : pieces)
        payload.append(piece);
    return payload;
}

} // namespace wire
