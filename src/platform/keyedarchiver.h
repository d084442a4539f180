#pragma once

#include "platform/binaryplistwriter.h"
#include "platform/error.h"

#include <QByteArray>
#include <QVariant>

#include <memory>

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

class Archiver;

// A finished archive kept as its objects, whose bytes are written a piece at a time: a large
// archive is sent without ever being held whole as bytes, nor twice. Unchanged once made, so
// that readers on any thread may share it, each reading with a Reader of its own.
class ArchiveBytes
{
public:
    explicit ArchiveBytes(BinaryPlistWriter list)
        : m_list(std::move(list))
    { }
    qint64 size() const { return m_list.size(); }
    // All of it at once.
    QByteArray all() const;

    // Reads the bytes in order; keeps the archive while it lives.
    class Reader
    {
    public:
        explicit Reader(std::shared_ptr<const ArchiveBytes> bytes)
            : m_bytes(std::move(bytes))
            , m_cursor(m_bytes->m_list)
        { }
        // The next `count` bytes into `out` (fewer only at the end); answers how many.
        qsizetype read(char *out, qsizetype count) { return m_cursor.read(out, count); }
        qint64 left() const { return m_cursor.left(); }

    private:
        std::shared_ptr<const ArchiveBytes> m_bytes;
        BinaryPlistWriter::Cursor m_cursor;
    };

private:
    BinaryPlistWriter m_list;
};

// Writes a keyed archive entry by entry, for values kept in records rather than in one value:
// it spares building the value only to archive it. Each call adds an entry of the archive's
// objects (strings and numbers are written once and shared) and answers its number, by which
// collections and the root name it; an entry may be named from many places, and decodes to the
// same value at each. A collection takes its number first and is given its contents after.
// Decoded, the archive is the value the same pieces given to archivedData() make.
class KeyedArchiveWriter
{
public:
    using Entry = quint64;

    KeyedArchiveWriter();
    ~KeyedArchiveWriter();
    KeyedArchiveWriter(const KeyedArchiveWriter &) = delete;
    KeyedArchiveWriter &operator=(const KeyedArchiveWriter &) = delete;

    // Makes room at once for about this many entries, for a large archive whose size the
    // caller can tell: its storage then grows without copying itself step by step.
    void reserveEntries(qsizetype count);

    // Any value archivedData() takes; nil becomes the null object, as in a collection.
    Entry value(const QVariant &value);
    Entry string(const QString &text);
    Entry string(QLatin1StringView text);
    Entry number(quint64 number);
    Entry boolean(bool value);
    // One null object, shared.
    Entry null();

    Entry reserve();
    void setArray(Entry at, const Entry *items, qsizetype count);
    void setDictionary(Entry at, const Entry *keys, const Entry *values, qsizetype count);

    // The archive with that entry at its root, or an empty array with the error set when a
    // value given could not be archived.
    QByteArray finish(Entry root, Error *error = nullptr);
    // The same kept as its objects, to be written a piece at a time; null with the error set
    // when a value given could not be archived. The writer is empty after either.
    std::shared_ptr<const ArchiveBytes> finishInPieces(Entry root, Error *error = nullptr);

private:
    std::unique_ptr<Archiver> m_archiver;
};

} // namespace platform
