#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"

// Placeholder until the archiver lands; replaced by keyedarchiver.cpp and keyedunarchiver.cpp.
namespace platform {

QByteArray archivedData(const QVariant &, Error *error)
{
    if (error)
        *error = Error(QStringLiteral("OcellanArchive"), 1, QStringLiteral("Not implemented"));
    return {};
}

QVariant unarchivedObject(const QByteArray &, Error *error, const ArchiveLimits &)
{
    if (error)
        *error = Error(QStringLiteral("OcellanArchive"), 1, QStringLiteral("Not implemented"));
    return {};
}

} // namespace platform
