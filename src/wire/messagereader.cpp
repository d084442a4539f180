#include "wire/messagereader.h"

#include "wire/wirelog.h"

namespace wire {

MessageReader::MessageReader(quint64 maxPayloadLength, const platform::ArchiveLimits &limits)
    : m_frames(maxPayloadLength)
    , m_limits(limits)
{ }

void MessageReader::feed(QByteArrayView bytes)
{
    m_frames.feed(bytes);
}

Message MessageReader::takeMessage()
{
    return decode(m_frames.takePayload(), m_limits);
}

void MessageReader::reset()
{
    m_frames = FrameDecoder(m_frames.maxPayloadLength());
}

Message MessageReader::decode(const QByteArray &payload, const platform::ArchiveLimits &limits)
{
    Message message;
    message.value = platform::unarchivedObject(payload, &message.error, limits);
    traceFrame("received", message.value, payload.size());
    return message;
}

} // namespace wire
