#include "wire/messageframe.h"

#include <QtEndian>

#include <cstring>

namespace wire {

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
    const quint64 missing = m_payloadLength - quint64(m_payload.size());
    const qsizetype used = qsizetype(qMin<quint64>(quint64(bytes.size()), missing));
    // The payload grows with what has arrived, never with what the header announced.
    m_payload.append(bytes.first(used));
    if (quint64(m_payload.size()) == m_payloadLength) {
        m_payloads.append(std::exchange(m_payload, QByteArray()));
        m_awaitingPayload = false;
    }
    return used;
}

qsizetype FrameDecoder::bufferedBytes() const
{
    // What the payload being filled has allocated, which grows ahead of what it holds.
    qsizetype total = m_payload.capacity();
    for (const QByteArray &payload : m_payloads)
        total += payload.size();
    return total;
}

QByteArray FrameDecoder::takePayload()
{
    if (m_payloads.isEmpty())
        return {};
    return m_payloads.takeFirst();
}

} // namespace wire
