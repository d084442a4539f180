#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QVariant>

// Reads a keyed archive back into values. Only the listed classes are admitted; anything
// else, and every malformed archive, is a failure with an error, never a crash.
namespace platform {

struct ArchiveLimits
{
    qsizetype maxObjects = 4'000'000; // entries of $objects
    int maxDepth = 512; // nesting of containers while decoding
};

// The root value, or nil with the error set.
QVariant unarchivedObject(const QByteArray &data, Error *error = nullptr,
                          const ArchiveLimits &limits = {});

} // namespace platform
