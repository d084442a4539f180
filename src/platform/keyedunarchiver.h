#pragma once

#include "platform/error.h"
#include "platform/keyedarchiver.h"

#include <QByteArray>
#include <QVariant>

#include <functional>
#include <memory>

// Reads a keyed archive back into values. Only these classes are admitted, mutable forms
// alike: NSDictionary, NSArray, NSString, NSData, NSNull, NSDate, NSColor, NSFont, NSValue,
// NSAttributedString, NSParagraphStyle (with NSTextTab tab stops). Anything else, and every
// malformed archive, is a failure with an error, never a crash.
namespace platform {

struct ArchiveLimits
{
    qsizetype maxObjects = 4'000'000; // entries of $objects; the property list may hold 4x
    int maxDepth = 512; // nesting of containers while decoding
    // Values of the decoded tree, a shared one counted at every place it appears, so that a
    // few shared containers cannot stand for an exponentially large tree.
    qint64 maxValues = 16'000'000;
};

// A failure's error tells, besides its description, the bare reason under this key of its user
// info, and under the next the path to the value that failed: the dictionary keys and array
// indexes (as decimal text) from the root down ({"components", "17", "properties", "font"}),
// at most eight steps, empty when the failure is not inside a collection. The description ends
// with the path, each step cut and escaped.
inline constexpr QLatin1StringView archiveErrorReasonKey("reason");
inline constexpr QLatin1StringView archiveErrorKeyPathKey("keyPath");
// And under this one, for each step of the path, the texts of the dictionary it is a key of that
// were read before the failure (up to eight string values by their keys; none for an array),
// so that the error can name what holds the value: the class of a component, say.
inline constexpr QLatin1StringView archiveErrorTextsKey("keyPathTexts");

// The root value, or nil with the error set. Dictionaries come out as QVariantMap; keys that
// are numbers, as in the table of components keyed by index, become their decimal text.
// Strings, numbers and the value kinds keep their kind; nil inside a collection becomes the
// null object.
QVariant unarchivedObject(
    const QByteArray &data, Error *error = nullptr, const ArchiveLimits &limits = {});

// What one decoding leaves for a later one of a similar archive (the next tree of the same
// target): the collections it made, known by a digest of how they were stored. Unchanged once
// made.
struct ArchiveReuse;
using ArchiveReusePtr = std::shared_ptr<const ArchiveReuse>;

// Works out, when called (once), what a decoding made: the work it takes may wait until the
// decoded value is on its way. It keeps the decoding's state meanwhile.
using ArchiveReuseMaker = std::function<ArchiveReusePtr()>;

// The same decoding, which takes from the one before (when given) the collections stored alike,
// rather than making them again: the value, and every failure, are what the decoding above gives.
// Leaves in `next` (when given) what works out what this decoding made, for the one after; null
// after a failure.
QVariant unarchivedObject(const QByteArray &data, Error *error, const ArchiveLimits &limits,
    const ArchiveReusePtr &previous, ArchiveReuseMaker *next);
// The same, working out at once what this decoding made.
QVariant unarchivedObject(const QByteArray &data, Error *error, const ArchiveLimits &limits,
    const ArchiveReusePtr &previous, ArchiveReusePtr *next);

} // namespace platform
