#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QVariant>

// Writes a value as a keyed archive in the platform archiver's binary property-list form,
// so that a peer built on the platform's own unarchiver reads it.
namespace platform {

// The domain of archiving failures, with code 1 for an archive that cannot be read and 2 for
// a value that cannot be archived.
QString archiveErrorDomain();
enum ArchiveErrorCode { ArchiveReadError = 1, ArchiveWriteError = 2 };

// The archive of the root value, or an empty array with the error set when some value in it
// has no archived form.
QByteArray archivedData(const QVariant &root, Error *error = nullptr);

} // namespace platform
