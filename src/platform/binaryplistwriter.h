#pragma once

#include "platform/largetables.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// Builds a binary property list ("bplist00") object by object, for the keyed archiver. Each
// add… call returns the new object's reference; strings, numbers, data and UIDs are written
// once and shared. Integers above the signed 64-bit range take the 16-byte form, as the
// platform's own writer gives them. References and offsets take the fewest bytes that hold
// them, three included (readers of the format take any width). Owned by one archiving; once
// closed, it may be read from any thread.
namespace platform {

class BinaryPlistWriter
{
public:
    using Ref = quint64;

    BinaryPlistWriter();

    // Makes room at once for about this many objects, references between them, bytes of their
    // encodings and UIDs: a large list then grows without copying itself step by step. Only
    // what is used is ever touched.
    void reserve(qsizetype objects, qsizetype references, qsizetype bytes, qsizetype uids);

    Ref addBool(bool value);
    Ref addInteger(qint64 value);
    Ref addUnsigned(quint64 value);
    Ref addReal(double value);
    Ref addString(QStringView string);
    Ref addString(QLatin1String string);
    Ref addData(QByteArrayView data);
    Ref addUid(quint64 uid)
    {
        // UIDs index $objects, so a list by UID keeps them.
        if (uid < m_uids.size() && m_uids[uid] != 0)
            return m_uids[uid] - 1;
        return addNewUid(uid);
    }
    Ref addArray(const Ref *items, qsizetype count);
    Ref addArray(const QList<Ref> &items) { return addArray(items.constData(), items.size()); }
    // The same, or an array of the same items written before by this call: for the keys of
    // dictionaries, which many share. A reader reads a shared array once for each object that
    // refers to it, so it is meant for arrays that each referring object pairs with as large an
    // array of its own, which bounds what sharing makes a reader do by what it reads anyway.
    Ref addSharedArray(const Ref *items, qsizetype count);
    Ref addDictionary(const Ref *keys, const Ref *values, qsizetype count);
    Ref addDictionary(const QList<Ref> &keys, const QList<Ref> &values);

    // The whole list with this object at its top; more may be added after.
    QByteArray finish(Ref top);

    // Fixes this object as the list's top: nothing is added after. The list's bytes are then
    // written whole by finish() or a piece at a time by a Cursor, never held twice.
    void close(Ref top);
    // The length of the closed list.
    qint64 size() const { return m_size; }

    // Writes the bytes of a closed list in order, as many at a time as asked for. The list
    // must outlive it and stay unchanged; each cursor is used by one thread at a time.
    class Cursor
    {
    public:
        explicit Cursor(const BinaryPlistWriter &list)
            : m_list(list)
        { }
        // The next `count` bytes (fewer only at the end) into `out`; answers how many.
        qsizetype read(char *out, qsizetype count);
        qint64 left() const { return m_list.m_size - m_written; }

    private:
        // Where the next bytes come from: the header, an object (from m_inObject of its
        // encoding on), the offset table, the trailer.
        enum class Part { Header, Objects, Offsets, Trailer };
        qsizetype readObjects(char *out, qsizetype count);
        qsizetype readOffsets(char *out, qsizetype count);

        const BinaryPlistWriter &m_list;
        Part m_part = Part::Header;
        qint64 m_written = 0;
        size_t m_entry = 0;
        qint64 m_inObject = 0;
        qint64 m_objectStart = 8; // where the object of m_entry begins in the list
        qint64 m_inPart = 0; // bytes of the header, the offset table or the trailer written
    };

private:
    template <typename T> using Table = std::vector<T, LargeTableAllocator<T>>;

    // An object: its encoded bytes (a collection's marker and count) from start in m_bytes up
    // to the next object's start, then, for a collection, its references in m_refs from
    // refStart up to the next object's.
    struct Entry
    {
        qsizetype start;
        qsizetype refStart;
    };
    // The lengths of an entry as written: its encoded bytes, and those with its references.
    struct EntryLength
    {
        qint64 bytes;
        qint64 whole;
    };
    EntryLength lengthOf(size_t entry) const;
    // A slot of the table of shared objects: the hash of the encoded bytes and the reference
    // plus one, 0 for an empty slot.
    struct Slot
    {
        quint32 hash;
        quint32 refPlusOne;
    };

    // Works out the widths, the offset table's place and the length for this top.
    void layOut(Ref top);
    Ref addNewUid(quint64 uid);
    char *grow(qsizetype count);
    Ref commit(qsizetype start);
    Ref commitShared(qsizetype start);
    static void growTable(Table<Slot> &table);
    // The entry of the table that `same` takes for the one being written, or else the one `add`
    // writes, entered in the table.
    template <typename Same, typename Add>
    Ref sharedEntry(
        Table<Slot> &table, qsizetype &entered, quint32 hash, const Same &same, const Add &add);
    void appendHeader(quint8 marker, quint64 count);
    void appendInteger(qint64 value);
    Ref addCollection(quint8 marker, quint64 count, const Ref *first, qsizetype firstCount,
        const Ref *second, qsizetype secondCount);

    Table<char> m_bytes;
    Table<quint32> m_refs; // as the table's, a list has fewer than 2^32 objects
    Table<Entry> m_entries;
    // Open addressing over strings, numbers and booleans, keyed by their encoded bytes.
    Table<Slot> m_table;
    qsizetype m_shared = 0;
    // The same over the arrays added with addSharedArray(), keyed by their references; empty
    // until the first.
    Table<Slot> m_arrayTable;
    qsizetype m_sharedArrays = 0;
    Table<Ref> m_uids; // by UID: its reference plus one, or 0 for none yet
    // Set by close(): the top, the widths of references and offsets, where the offset table
    // starts and the whole length.
    Ref m_top = 0;
    int m_refSize = 0;
    int m_offsetSize = 0;
    qint64 m_tableOffset = 0;
    qint64 m_size = 0;
};

} // namespace platform
