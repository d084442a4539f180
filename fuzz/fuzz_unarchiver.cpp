// Feeds arbitrary bytes to the keyed unarchiver, directly and as a stream of message frames,
// with the bounds each end of the wire holds its peer to: Ocellan's (4 M objects, 16 M values,
// 256 MiB frames) and the companion's (250 k objects, 500 k values, 16 MiB frames). Whatever
// decodes within the companion's bounds must archive again and decode again.
#include "companion/core/base/peerlimits.h"
#include "companion/core/link/companionconnection.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "wire/messageframe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;
using namespace wire;

namespace {

[[noreturn]] void fail(const char *what, const Error &error)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(error.localizedDescription()));
    std::abort();
}

// Decoded values come back the same way through our own archiver. Only values within the
// companion's bounds go round: a tree of 16 M values takes seconds to archive.
void roundTrip(const QVariant &value)
{
    Error error;
    const QByteArray again = archivedData(value, &error);
    if (error)
        fail("decoded value does not archive", error);
    unarchivedObject(again, &error);
    if (error)
        fail("our own archive does not decode", error);
}

void decode(const QByteArray &payload, quint64 maxPayloadLength)
{
    Error error;
    if (quint64(payload.size()) > maxPayloadLength)
        return;
    const ArchiveLimits companionLimits = companion::limits::incomingArchiveLimits();
    const QVariant value = unarchivedObject(payload, &error, companionLimits);
    if (!error) {
        roundTrip(value);
        return;
    }
    if (maxPayloadLength > companion::CompanionConnection::maxPayloadLength)
        unarchivedObject(payload, &error, ArchiveLimits());
}

// The bytes as frames, fed in two pieces, with one end's bound on payload lengths.
void decodeFrames(QByteArrayView bytes, quint64 maxPayloadLength)
{
    FrameDecoder frames(maxPayloadLength);
    frames.feed(bytes.first(bytes.size() / 2));
    frames.feed(bytes.sliced(bytes.size() / 2));
    while (frames.hasPayload())
        decode(frames.takePayload(), maxPayloadLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    decode(bytes, defaultMaxFramePayloadLength);
    decodeFrames(bytes, defaultMaxFramePayloadLength);
    decodeFrames(bytes, companion::CompanionConnection::maxPayloadLength);
    return 0;
}
