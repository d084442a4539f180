#include "wire/messageframe.h"

#include <QtEndian>

#include <cstring>

namespace wire {

// Small arrivals are gathered into pieces of up to this length.
static constexpr qsizetype payloadPieceLength = 256 * 1024;
// Arrivals shorter than this fill the last piece rather than take one of their own.
static constexpr qsizetype smallArrivalLength = 16 * 1024;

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
        qsizetype length = 0;
        char *space = room(bytes.size(), &length);
        std::memcpy(space, bytes.data(), size_t(length));
        commit(length);
        bytes = bytes.sliced(length);
    }
}

char *FrameDecoder::room(qsizetype maximum, qsizetype *length)
{
    commit(0);
    *length = 0;
    if (hasFailed() || maximum <= 0)
        return nullptr;
    if (!m_awaitingPayload) {
        *length = qMin(maximum, frameHeaderLength - m_headerFill);
        return m_header + m_headerFill;
    }
    const quint64 missing = m_payloadLength - m_payloadFill;
    const qsizetype wanted = qsizetype(qMin<quint64>(quint64(maximum), missing));
    // The payload grows with what has arrived, never with what the header announced, and in
    // pieces, so that no piece is copied again: an arrival of some size takes a piece of its
    // own. Small arrivals fill the last piece, doubling it up to the piece length, so that a
    // peer sending a byte at a time cannot make the pieces cost more than their bytes.
    QByteArray *last = m_payload.isEmpty() ? nullptr : &m_payload.last();
    const bool fills = last && last->size() < payloadPieceLength
        && (wanted <= last->capacity() - last->size() || wanted < smallArrivalLength);
    if (!fills) {
        m_payload.append(QByteArray(wanted, Qt::Uninitialized));
        m_roomStart = 0;
    } else {
        m_roomStart = last->size();
        if (m_roomStart + wanted > last->capacity())
            last->reserve(qMax(m_roomStart + wanted, qMin(2 * m_roomStart, payloadPieceLength)));
        last->resize(m_roomStart + wanted);
    }
    *length = wanted;
    return m_payload.last().data() + m_roomStart;
}

void FrameDecoder::commit(qsizetype length)
{
    if (!m_awaitingPayload) {
        m_headerFill += length;
        if (m_headerFill == frameHeaderLength)
            headerFilled();
        return;
    }
    if (m_roomStart < 0)
        return;
    QByteArray &piece = m_payload.last();
    piece.resize(std::exchange(m_roomStart, -1) + length);
    if (piece.isEmpty())
        m_payload.removeLast();
    else if (piece.capacity() > 2 * piece.size() + smallArrivalLength)
        piece.squeeze(); // far less came than there was room for
    m_payloadFill += quint64(length);
    if (m_payloadFill == m_payloadLength) {
        m_payloads.append(std::exchange(m_payload, {}));
        m_payloadFill = 0;
        m_awaitingPayload = false;
    }
}

void FrameDecoder::headerFilled()
{
    m_headerFill = 0;
    const quint64 length = qFromLittleEndian<quint64>(m_header);
    if (length == 0)
        return;
    if (length > m_maxPayloadLength) {
        m_rejectedLength = length;
        m_errorString = QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes")
                            .arg(length)
                            .arg(m_maxPayloadLength);
        return;
    }
    m_payloadLength = length;
    m_awaitingPayload = true;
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
