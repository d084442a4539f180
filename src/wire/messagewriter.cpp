/*
 * Archives a message, traces it with the archive's size and puts the bytes behind a length header.
 */
#include "wire/messagewriter.h"

#include "platform/keyedarchiver.h"
#include "wire/messageframe.h"
#include "wire/wirelog.h"

namespace wire {

QByteArray encodeMessage(const QVariant &message, platform::Error *error)
{
    platform::Error archiveError;
    const QByteArray archive = platform::archivedData(message, &archiveError);
    // Assigned on success too, which clears an earlier error.
    if (error)
        *error = archiveError;
    if (archiveError)
        return {};
    traceFrame("sent", message, archive.size());
    return encodeFrame(archive);
}

} // namespace wire
