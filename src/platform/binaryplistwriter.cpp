/*
 * Builds a binary property list in memory and writes it out in pieces. The add methods append an
 * object's encoding to m_bytes, record it in m_entries and return its index, which collections
 * then take as a reference; equal scalars are found through a hash table and stored once.
 * References wait as plain numbers in m_refs until layOut() knows how many objects there are and
 * can choose the widths. A Cursor then produces header, objects, offset table and trailer in turn.
 * Objects therefore come first, then close() or finish(), and nothing may be added while a cursor
 * is reading.
 */
#include "platform/binaryplistwriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Returns the position after the written bytes so that calls can be chained. The value 0x0102 in
// three bytes becomes 00 01 02; higher bytes that do not fit are dropped, so the caller must pick
// a sufficient width.
char *writeBigEndian(char *out, quint64 value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out[i] = char((value >> ((byteCount - 1 - i) * 8)) & 0xFF);
    return out + byteCount;
}

// Only powers of two, since an integer's marker stores the width as an exponent: 255 takes one
// byte, 256 two and 65536 four.
int bytesFor(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFu)
        return 4;
    return 8;
}

int log2Of(int byteCount)
{
    return byteCount == 1 ? 0 : byteCount == 2 ? 1 : byteCount == 4 ? 2 : 3;
}

// The width of references and offsets: as bytesFor(), with three bytes between two and four,
// which a large list's references and offsets take.
int widthFor(quint64 value)
{
    return value > 0xFFFF && value <= 0xFFFFFF ? 3 : bytesFor(value);
}

// A quick hash of a few encoded bytes, eight at a time.
quint32 hashOf(const char *bytes, size_t length)
{
    // Mixing in the length tells apart inputs that differ only in trailing zero bytes, as the last
    // partial word is padded with zeros. The words are read in host byte order, which does no harm
    // because the hash is never written out.
    quint64 hash = 0x9E3779B97F4A7C15ull ^ length;
    while (length >= 8) {
        quint64 word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
        bytes += 8;
        length -= 8;
    }
    if (length > 0) {
        quint64 word = 0;
        std::memcpy(&word, bytes, length);
        hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    hash ^= hash >> 29;
    return quint32(hash);
}

// Has to be a power of two, as sharedEntry() masks the hash with the size minus one. Doubling in
// growTable() keeps it so.
constexpr qsizetype initialTableSize = 64;

} // namespace

BinaryPlistWriter::BinaryPlistWriter()
{
    m_bytes.reserve(512);
    m_entries.reserve(64);
    m_refs.reserve(64);
    m_table.resize(initialTableSize);
}

void BinaryPlistWriter::reserve(
    qsizetype objects, qsizetype references, qsizetype bytes, qsizetype uids)
{
    m_entries.reserve(size_t(objects));
    m_refs.reserve(size_t(references));
    m_bytes.reserve(size_t(bytes));
    m_uids.reserve(size_t(uids));
}

// Makes room at the end of m_bytes and returns a pointer to it, to be filled before anything else
// is appended, as the next append may move the buffer.
char *BinaryPlistWriter::grow(qsizetype count)
{
    const size_t at = m_bytes.size();
    m_bytes.resize(at + size_t(count));
    return m_bytes.data() + at;
}

// Stores only where the object's bytes and references begin; they end where the next entry begins.
// Entries must therefore be committed in the order of their bytes, with no stray bytes in between.
BinaryPlistWriter::Ref BinaryPlistWriter::commit(qsizetype start)
{
    m_entries.push_back(Entry { start, qsizetype(m_refs.size()) });
    return Ref(m_entries.size() - 1);
}

// Linear probing: starts at the hash's slot and walks on until it meets an equal object or an
// empty slot, where add() creates a new one. The table must not be empty, and the walk ends
// because more than half of it is never left occupied. References are stored plus one so that 0
// can mark an empty slot.
template <typename Same, typename Add>
BinaryPlistWriter::Ref BinaryPlistWriter::sharedEntry(
    Table<Slot> &table, qsizetype &entered, quint32 hash, const Same &same, const Add &add)
{
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = table[i];
        if (slot.refPlusOne == 0) {
            const Ref ref = add();
            table[i] = Slot { hash, quint32(ref + 1) };
            // With 64 slots the 33rd entry gives 66 > 64 and doubles the table. It grows after the
            // slot is filled, so the index i is still valid when it is used.
            if (++entered * 2 > qsizetype(table.size()))
                growTable(table);
            return ref;
        }
        if (slot.hash == hash && same(Ref(slot.refPlusOne - 1)))
            return slot.refPlusOne - 1;
    }
}

// The object whose encoding was just appended from start, or an equal one written before, in
// which case the new bytes are dropped.
BinaryPlistWriter::Ref BinaryPlistWriter::commitShared(qsizetype start)
{
    const char *encoded = m_bytes.data() + start;
    const size_t length = m_bytes.size() - size_t(start);
    bool added = false;
    const Ref ref = sharedEntry(
        m_table, m_shared, hashOf(encoded, length),
        [&](Ref other) {
            // The newest entry ends at start and not at the end of m_bytes, because the encoding
            // being looked up already sits behind it.
            const qsizetype otherStart = m_entries[other].start;
            const qsizetype otherEnd
                = other + 1 < m_entries.size() ? m_entries[other + 1].start : qsizetype(start);
            return size_t(otherEnd - otherStart) == length
                && std::memcmp(m_bytes.data() + otherStart, encoded, length) == 0;
        },
        [&] {
            added = true;
            return commit(start);
        });
    // After a second addInteger(5) the bytes 10 05 are cut off again and the first reference is
    // returned.
    if (!added)
        m_bytes.resize(size_t(start));
    return ref;
}

void BinaryPlistWriter::growTable(Table<Slot> &table)
{
    Table<Slot> old(table.size() * 2, Slot { 0, 0 });
    old.swap(table);
    const size_t mask = table.size() - 1;
    // The entries are known to differ, so each only needs a free slot, found by its stored hash
    // without reading the objects again.
    for (const Slot &slot : old) {
        if (slot.refPlusOne == 0)
            continue;
        size_t i = slot.hash & mask;
        while (table[i].refPlusOne != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
}

// Non-negative integers take the fewest bytes; negative ones take eight, as readers of the
// format sign-extend only eight-byte integers.
void BinaryPlistWriter::appendInteger(qint64 value)
{
    // 300 becomes 11 01 2C, while -1 becomes 13 and eight bytes of 0xFF.
    const int size = value < 0 ? 8 : bytesFor(quint64(value));
    char *out = grow(1 + size);
    out[0] = char(0x10 | log2Of(size));
    writeBigEndian(out + 1, quint64(value), size);
}

// A marker whose low nibble holds the count, or 0xF followed by the count as an integer.
void BinaryPlistWriter::appendHeader(quint8 marker, quint64 count)
{
    // 15 itself is the sign that an integer follows, so 14 is the largest count the nibble can
    // hold. A string of 20 characters starts with 5F 10 14.
    if (count < 15) {
        m_bytes.push_back(char(marker | count));
        return;
    }
    m_bytes.push_back(char(marker | 0x0F));
    appendInteger(qint64(count));
}

BinaryPlistWriter::Ref BinaryPlistWriter::addBool(bool value)
{
    const qsizetype start = qsizetype(m_bytes.size());
    m_bytes.push_back(value ? char(0x09) : char(0x08));
    return commitShared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addInteger(qint64 value)
{
    const qsizetype start = qsizetype(m_bytes.size());
    appendInteger(value);
    return commitShared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUnsigned(quint64 value)
{
    // Values in the signed range go through addInteger(), so that equal numbers share one object
    // whichever method added them.
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return addInteger(qint64(value));
    const qsizetype start = qsizetype(m_bytes.size());
    // Larger values take the sixteen-byte form with a zero high half; in eight bytes they would
    // read back as negative.
    char *out = grow(17);
    out[0] = char(0x14);
    out = writeBigEndian(out + 1, 0, 8);
    writeBigEndian(out, value, 8);
    return commitShared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addReal(double value)
{
    // Sharing goes by bit pattern, so 0.0 and -0.0 remain two objects.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const qsizetype start = qsizetype(m_bytes.size());
    char *out = grow(9);
    out[0] = char(0x23);
    writeBigEndian(out + 1, bits, 8);
    return commitShared(start);
}

// ASCII text is written a byte a character, other text as big-endian UTF-16.
BinaryPlistWriter::Ref BinaryPlistWriter::addString(QStringView string)
{
    const qsizetype start = qsizetype(m_bytes.size());
    const char16_t *chars = string.utf16();
    const qsizetype size = string.size();
    // The OR of all units is at most 0x7F exactly when each of them is, so one comparison after
    // the loop decides. An empty string leaves 0 and is written as ASCII.
    char16_t any = 0;
    for (qsizetype i = 0; i < size; ++i)
        any |= chars[i];
    if (any <= 0x7F) {
        appendHeader(0x50, quint64(size));
        char *out = grow(size);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = char(chars[i]);
    } else {
        // The count is in UTF-16 units, not bytes: a lone U+00E9 is written as 61 00 E9.
        appendHeader(0x60, quint64(size));
        char *out = grow(size * 2);
        for (qsizetype i = 0; i < size; ++i) {
            out[2 * i] = char(chars[i] >> 8);
            out[2 * i + 1] = char(chars[i] & 0xFF);
        }
    }
    return commitShared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addString(QLatin1String string)
{
    const qsizetype start = qsizetype(m_bytes.size());
    const char *chars = string.data();
    const qsizetype size = string.size();
    // Chooses the form by the same rule as the QStringView overload, so the same text gives the
    // same bytes and is shared between the two.
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = uchar(chars[i]) <= 0x7F;
    if (ascii) {
        appendHeader(0x50, quint64(size));
        if (size > 0)
            std::memcpy(grow(size), chars, size_t(size));
    } else {
        appendHeader(0x60, quint64(size));
        char *out = grow(size * 2);
        for (qsizetype i = 0; i < size; ++i) {
            // A Latin-1 character has the code of its Unicode counterpart, so its high byte is 0.
            out[2 * i] = 0;
            out[2 * i + 1] = chars[i];
        }
    }
    return commitShared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addData(QByteArrayView data)
{
    const qsizetype start = qsizetype(m_bytes.size());
    appendHeader(0x40, quint64(data.size()));
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!data.isEmpty())
        std::memcpy(grow(data.size()), data.data(), size_t(data.size()));
    return commitShared(start);
}

// Adds an object without looking for an equal one and records it in m_uids under its value. The
// low nibble of the marker is the byte count minus one, so 300 becomes 81 01 2C.
BinaryPlistWriter::Ref BinaryPlistWriter::addNewUid(quint64 uid)
{
    const int size = bytesFor(uid);
    const qsizetype start = qsizetype(m_bytes.size());
    char *out = grow(1 + size);
    out[0] = char(0x80 | (size - 1));
    writeBigEndian(out + 1, uid, size);
    const Ref ref = commit(start);
    // m_uids is indexed by the UID itself, so it grows with the largest UID and not with their
    // number. It at least doubles: from 6 slots, UID 6 leads to 12 and UID 20 to 21.
    if (uid >= m_uids.size())
        m_uids.resize(uid + 1 > m_uids.size() * 2 ? uid + 1 : m_uids.size() * 2);
    m_uids[uid] = ref + 1;
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addCollection(quint8 marker, quint64 count,
    const Ref *first, qsizetype firstCount, const Ref *second, qsizetype secondCount)
{
    const qsizetype start = qsizetype(m_bytes.size());
    appendHeader(marker, count);
    // Committed before the references are added, so that the entry's refStart is where they begin.
    // Swapping the two would credit them to the object before. The count in the header is in pairs
    // for a dictionary, half the number of references.
    const Ref ref = commit(start);
    m_refs.insert(m_refs.end(), first, first + firstCount);
    m_refs.insert(m_refs.end(), second, second + secondCount);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addArray(const Ref *items, qsizetype count)
{
    return addCollection(0xA0, quint64(count), items, count, nullptr, 0);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addSharedArray(const Ref *items, qsizetype count)
{
    // The table is made on first use, since sharedEntry() cannot work with an empty one; 16 is
    // again a power of two.
    if (m_arrayTable.empty())
        m_arrayTable.resize(16);
    return sharedEntry(
        m_arrayTable, m_sharedArrays,
        hashOf(reinterpret_cast<const char *>(items), size_t(count) * sizeof(Ref)),
        [&](Ref other) {
            // Compares the references only: the table holds nothing but arrays from this method,
            // so equal references mean equal arrays. Arrays added through addArray() are not found
            // here.
            const qsizetype start = m_entries[other].refStart;
            const qsizetype end = other + 1 < m_entries.size() ? m_entries[other + 1].refStart
                                                               : qsizetype(m_refs.size());
            return end - start == count
                && std::equal(items, items + count, m_refs.cbegin() + start);
        },
        [&] { return addArray(items, count); });
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary(
    const Ref *keys, const Ref *values, qsizetype count)
{
    return addCollection(0xD0, quint64(count), keys, count, values, count);
}

// Both lists must have the same length, as the header's count comes from the keys alone.
BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary(
    const QList<Ref> &keys, const QList<Ref> &values)
{
    return addCollection(0xD0, quint64(keys.size()), keys.constData(), keys.size(),
        values.constData(), values.size());
}

// Fixes the layout and frees what only adding needs; the bytes, entries and references stay for a
// Cursor to read. Sharing has no table afterwards, so no more objects may be added.
void BinaryPlistWriter::close(Ref top)
{
    layOut(top);
    // The table that shares objects is needed no more.
    m_table = {};
    m_arrayTable = {};
    m_uids = {};
}

void BinaryPlistWriter::layOut(Ref top)
{
    m_top = top;
    // The order matters: the reference width determines where the table starts, and that start,
    // which no object's offset reaches, determines the offset width. With 10 objects, 50 bytes and
    // 4 references, the table starts at 8 + 50 + 4 = 62, offsets take one byte and the size is 62
    // + 10 + 32 = 104.
    m_refSize = widthFor(quint64(m_entries.size()));
    m_tableOffset = 8 + qint64(m_bytes.size()) + qint64(m_refs.size()) * m_refSize;
    m_offsetSize = widthFor(quint64(m_tableOffset));
    m_size = m_tableOffset + qint64(m_entries.size()) * m_offsetSize + 32;
}

QByteArray BinaryPlistWriter::finish(Ref top)
{
    layOut(top);
    QByteArray out(m_size, Qt::Uninitialized);
    Cursor(*this).read(out.data(), out.size());
    return out;
}

// Fills the buffer as far as the list reaches and remembers the part and the place in it, so the
// next call goes on from there. A piece may end anywhere, even inside a number.
qsizetype BinaryPlistWriter::Cursor::read(char *out, qsizetype count)
{
    const qsizetype wanted = qsizetype(qMin<qint64>(count, left()));
    qsizetype done = 0;
    while (done < wanted) {
        qsizetype step = 0;
        switch (m_part) {
        case Part::Header:
            step = qsizetype(qMin<qint64>(wanted - done, 8 - m_inPart));
            std::memcpy(out + done, "bplist00" + m_inPart, size_t(step));
            m_inPart += step;
            if (m_inPart == 8) {
                m_part = m_list.m_entries.empty() ? Part::Offsets : Part::Objects;
                m_inPart = 0;
            }
            break;
        case Part::Objects:
            step = readObjects(out + done, wanted - done);
            break;
        case Part::Offsets:
            step = readOffsets(out + done, wanted - done);
            break;
        case Part::Trailer: {
            // Built anew on each pass, so a trailer cut between two pieces needs no state beyond
            // m_inPart. No part follows it; the loop ends because wanted is limited by left().
            char trailer[32] = {};
            trailer[6] = char(m_list.m_offsetSize);
            trailer[7] = char(m_list.m_refSize);
            char *at = writeBigEndian(trailer + 8, quint64(m_list.m_entries.size()), 8);
            at = writeBigEndian(at, m_list.m_top, 8);
            writeBigEndian(at, quint64(m_list.m_tableOffset), 8);
            step = qsizetype(qMin<qint64>(wanted - done, 32 - m_inPart));
            std::memcpy(out + done, trailer + m_inPart, size_t(step));
            m_inPart += step;
            break;
        }
        }
        done += step;
    }
    m_written += done;
    return done;
}

// Relies on the reference width from layOut(). An array of three two-byte references has 1 encoded
// byte and 1 + 3 * 2 = 7 as a whole.
BinaryPlistWriter::EntryLength BinaryPlistWriter::lengthOf(size_t entry) const
{
    const bool last = entry + 1 == m_entries.size();
    const qsizetype end = last ? qsizetype(m_bytes.size()) : m_entries[entry + 1].start;
    const qsizetype refEnd = last ? qsizetype(m_refs.size()) : m_entries[entry + 1].refStart;
    const qint64 bytes = end - m_entries[entry].start;
    return { bytes, bytes + qint64(refEnd - m_entries[entry].refStart) * m_refSize };
}

// Each object is its encoded bytes, then, for a collection, its references: whole objects are
// copied straight, the one cut by the end of a piece through a small buffer.
qsizetype BinaryPlistWriter::Cursor::readObjects(char *out, qsizetype count)
{
    const BinaryPlistWriter &list = m_list;
    const size_t entryCount = list.m_entries.size();
    const int refSize = list.m_refSize;
    qsizetype done = 0;
    while (done < count && m_entry < entryCount) {
        const Entry &entry = list.m_entries[m_entry];
        const auto [byteLength, length] = list.lengthOf(m_entry);
        const qint64 wanted = qMin<qint64>(count - done, length - m_inObject);
        // Both positions count from the start of the object: below byteLength they fall in its
        // encoded bytes, from there on in its references.
        qint64 from = m_inObject;
        const qint64 until = m_inObject + wanted;
        if (from < byteLength) {
            const qint64 bytes = qMin(until, byteLength) - from;
            std::memcpy(out + done, list.m_bytes.data() + entry.start + from, size_t(bytes));
            done += qsizetype(bytes);
            from += bytes;
        }
        while (from < until) {
            // With three-byte references, one encoded byte and from at 5, inRefs is 4: reference 4
            // / 3 = 1, of which 4 % 3 = 1 byte is already out and two remain.
            const qint64 inRefs = from - byteLength;
            const quint64 ref = list.m_refs[size_t(entry.refStart + inRefs / refSize)];
            const qint64 inRef = inRefs % refSize;
            if (inRef == 0 && until - from >= refSize) {
                writeBigEndian(out + done, ref, refSize);
                done += refSize;
                from += refSize;
                continue;
            }
            char buffer[8];
            writeBigEndian(buffer, ref, refSize);
            const qint64 bytes = qMin<qint64>(until - from, refSize - inRef);
            std::memcpy(out + done, buffer + inRef, size_t(bytes));
            done += qsizetype(bytes);
            from += bytes;
        }
        m_inObject = from;
        if (m_inObject == length) {
            m_objectStart += length;
            m_inObject = 0;
            ++m_entry;
        }
    }
    if (m_entry == entryCount) {
        m_part = Part::Offsets;
        m_entry = 0;
        // The offset table walks the entries again from the first, which sits right behind the
        // eight header bytes.
        m_objectStart = 8;
        m_inPart = 0;
    }
    return done;
}

// The offset of each object, found again from the lengths of the objects before it.
qsizetype BinaryPlistWriter::Cursor::readOffsets(char *out, qsizetype count)
{
    const BinaryPlistWriter &list = m_list;
    const size_t entryCount = list.m_entries.size();
    const int offsetSize = list.m_offsetSize;
    qsizetype done = 0;
    while (done < count && m_entry < entryCount) {
        char buffer[8];
        writeBigEndian(buffer, quint64(m_objectStart), offsetSize);
        const qsizetype bytes = qMin<qsizetype>(count - done, offsetSize - m_inPart);
        std::memcpy(out + done, buffer + m_inPart, size_t(bytes));
        done += bytes;
        m_inPart += bytes;
        // Moves on only once the whole offset is out, so a cut one is built again from the same
        // m_objectStart. Objects 2 and 7 bytes long give the offsets 8 and 10, and a third object
        // would start at 17.
        if (m_inPart == offsetSize) {
            m_objectStart += list.lengthOf(m_entry).whole;
            m_inPart = 0;
            ++m_entry;
        }
    }
    if (m_entry == entryCount) {
        m_part = Part::Trailer;
        m_inPart = 0;
    }
    return done;
}

} // namespace platform
