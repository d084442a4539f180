// Feeds arbitrary bytes to the keyed unarchiver, directly and as a stream of message frames.
// Whatever decodes must archive again and decode again. Built by scripts/fuzz.sh.
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "wire/messageframe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;
using namespace wire;

namespace {

void decode(const QByteArray &payload)
{
    // Small bounds keep each run fast; a shared container counts at every place it appears,
    // so what decodes also archives again quickly.
    ArchiveLimits limits;
    limits.maxObjects = 100'000;
    limits.maxValues = 200'000;
    Error error;
    const QVariant value = unarchivedObject(payload, &error, limits);
    if (error)
        return;
    const QByteArray again = archivedData(value, &error);
    if (error) {
        std::fprintf(stderr, "decoded value does not archive: %s\n",
            qPrintable(error.localizedDescription()));
        std::abort();
    }
    unarchivedObject(again, &error);
    if (error) {
        std::fprintf(stderr, "our own archive does not decode: %s\n",
            qPrintable(error.localizedDescription()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    decode(bytes);

    // The same bytes as frames, fed in two pieces, with a small bound on payload lengths.
    FrameDecoder frames(1 << 20);
    frames.feed(QByteArrayView(bytes).first(bytes.size() / 2));
    frames.feed(QByteArrayView(bytes).sliced(bytes.size() / 2));
    while (frames.hasPayload())
        decode(frames.takePayload());
    return 0;
}
