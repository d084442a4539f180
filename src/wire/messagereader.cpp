#include "wire/messagereader.h"

#include "platform/peertext.h"
#include "wire/names.h"
#include "wire/wirelog.h"

#include <QStringList>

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

namespace {

// Keys and indexes come from the peer: an error shows no more of each.
constexpr qsizetype shownKeyLength = 64;

// A value of a component that cannot be read is named by the component and key it belongs to,
// so that whoever reads the error knows where in the target to look.
platform::Error namingTheComponent(const platform::Error &error)
{
    const QStringList path
        = error.userInfo().value(platform::archiveErrorKeyPathKey).toStringList();
    if (path.size() < 3 || path.at(0) != key::components)
        return error;
    const QString &propertyKey
        = path.size() > 3 && path.at(2) == key::properties ? path.at(3) : path.at(2);
    const QString reason = error.userInfo().value(platform::archiveErrorReasonKey).toString();
    // The component's class, one of the texts of the dictionary that holds "properties", is
    // there when it was read before them.
    const QString className = error.userInfo()
                                  .value(platform::archiveErrorTextsKey)
                                  .toList()
                                  .value(2)
                                  .toMap()
                                  .value(key::className)
                                  .toString();
    QString component = platform::escapedText(path.at(1), shownKeyLength);
    if (!className.isEmpty())
        component += QStringLiteral(" (%1)").arg(platform::escapedText(className, shownKeyLength));
    return platform::Error(error.domain(), error.code(),
        QStringLiteral("%1, in the value of \"%2\" of component %3")
            .arg(reason, platform::escapedText(propertyKey, shownKeyLength), component),
        error.userInfo());
}

} // namespace

Message MessageReader::decode(const QByteArray &payload, const platform::ArchiveLimits &limits)
{
    return decode(payload, limits, nullptr, nullptr);
}

Message MessageReader::decode(const QByteArray &payload, const platform::ArchiveLimits &limits,
    const platform::ArchiveReusePtr &previous, platform::ArchiveReuseMaker *next)
{
    Message message;
    message.value = previous || next
        ? platform::unarchivedObject(payload, &message.error, limits, previous, next)
        : platform::unarchivedObject(payload, &message.error, limits);
    if (message.error)
        message.error = namingTheComponent(message.error);
    traceFrame("received", message.value, payload.size());
    return message;
}

} // namespace wire
