/*
 * Decodes a binary property list one object at a time, by index, straight from the list's bytes.
 * open() has to succeed first: it reads the trailer, fixes the bounds and sets the read budget
 * that the other methods share. Each lookup then goes through offsetOf(), which turns an index
 * into a checked position, and the marker byte found there selects the decoding. Collections come
 * back as references for the caller to look up in turn, so nested lists never deepen the stack. A
 * failure travels up as false, with its reason left in m_errorText.
 */
#include "platform/binaryplistreader.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Eight bytes is the length of the "bplist00" that open() looks for, so no object may start at an
// offset below 8.
constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// Parsing may hand out this many times the list's own size (plus a little), which well-formed
// lists never reach: each of their objects is read about once. Objects that overlap each
// other, as only a forged list has, would otherwise multiply memory.
constexpr quint64 budgetFactor = 4;
// Keeps small lists from running out: a list of 1000 bytes may spend 4 * 1000 + 65536 = 69536
// bytes.
constexpr quint64 budgetSlack = 64 * 1024;

} // namespace

// Returns false so that callers can record the reason and leave in a single return statement.
bool BinaryPlistReader::fail(const QString &text)
{
    m_errorText = text;
    return false;
}

// Tests that the range lies between the header and the offset table. The position is compared
// first, so the subtraction cannot go negative, and a huge length cannot wrap as it would in
// position + length. With the table at 100, position 90 allows at most 10 bytes; a length of zero
// passes even at 100.
bool BinaryPlistReader::has(qsizetype position, quint64 length) const
{
    return position >= headerSize && position <= m_offsetTable
        && length <= quint64(m_offsetTable - position);
}

// A big-endian unsigned integer of 1 to 8 bytes.
static quint64 bigEndianUnsigned(const uchar *bytes, int byteCount)
{
    switch (byteCount) {
    case 1:
        return bytes[0];
    case 2:
        return qFromBigEndian<quint16>(bytes);
    case 4:
        return qFromBigEndian<quint32>(bytes);
    case 8:
        return qFromBigEndian<quint64>(bytes);
    default:
        break;
    }
    // Widths without a matching integer type, such as three bytes: 01 02 03 builds up as 0x01,
    // 0x0102, 0x010203.
    quint64 value = 0;
    for (int i = 0; i < byteCount; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Checks no bounds itself: the caller must already have shown, through has() or the checks in
// open(), that the bytes exist.
quint64 BinaryPlistReader::readUnsigned(qsizetype position, int byteCount) const
{
    return bigEndianUnsigned(
        reinterpret_cast<const uchar *>(m_bytes.constData()) + position, byteCount);
}

bool BinaryPlistReader::open(const QByteArray &bytes, qsizetype maxObjects)
{
    // Holding the QByteArray keeps alive the bytes that Refs and Raw point into, so those last
    // only until the next open() or the end of the reader. The cached strings are keyed by the old
    // list's indexes and have to go with it.
    m_bytes = bytes;
    m_strings.clear();
    // The minimum of 8 + 1 + 32 = 41 bytes also guarantees that the fixed trailer positions read
    // below exist.
    if (bytes.size() < headerSize + 1 + trailerSize || !bytes.startsWith("bplist00"))
        return fail(QStringLiteral("not a binary property list"));
    const qsizetype trailer = bytes.size() - trailerSize;
    m_offsetSize = quint8(bytes.at(trailer + 6));
    m_refSize = quint8(bytes.at(trailer + 7));
    m_offsetTable = trailer; // bounds for the checks below
    m_objectCount = readUnsigned(trailer + 8, 8);
    m_topObject = readUnsigned(trailer + 16, 8);
    const quint64 tableOffset = readUnsigned(trailer + 24, 8);
    // Checked before first use: m_offsetSize is a divisor below, and a width above eight would not
    // fit the quint64 that readUnsigned() returns.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return fail(QStringLiteral("property list trailer is corrupt"));
    if (m_objectCount == 0 || m_topObject >= m_objectCount)
        return fail(QStringLiteral("property list trailer is corrupt"));
    if (m_objectCount > quint64(maxObjects))
        return fail(QStringLiteral("too many objects (%1)").arg(m_objectCount));
    // Divides the room instead of multiplying the count, which could overflow. With the trailer at
    // 100, the table at 90 and two-byte offsets, (100 - 90) / 2 = 5 objects fit. The table is
    // compared with the trailer first, so the subtraction cannot wrap.
    if (tableOffset < quint64(headerSize) || tableOffset > quint64(trailer)
        || m_objectCount > (quint64(trailer) - tableOffset) / quint64(m_offsetSize))
        return fail(QStringLiteral("property list offset table is out of range"));
    // From here on has() stops at the table instead of the trailer, so no object can reach into
    // the offsets.
    m_offsetTable = qsizetype(tableOffset);
    m_budget = quint64(bytes.size()) * budgetFactor + budgetSlack;
    return true;
}

// The table entry needs no has(), because open() made sure that m_objectCount entries fit before
// the trailer. An accepted offset lies below the table, so callers may read the marker byte there
// without another test.
bool BinaryPlistReader::offsetOf(quint64 index, qsizetype *offset)
{
    if (index >= m_objectCount)
        return fail(QStringLiteral("reference out of range"));
    const quint64 value
        = readUnsigned(m_offsetTable + qsizetype(index) * m_offsetSize, m_offsetSize);
    if (value < quint64(headerSize) || value >= quint64(m_offsetTable))
        return fail(QStringLiteral("object offset out of range"));
    *offset = qsizetype(value);
    return true;
}

bool BinaryPlistReader::spend(quint64 bytes)
{
    // Comparing before subtracting keeps the unsigned budget from wrapping; a refused request
    // leaves it unchanged.
    if (bytes > m_budget)
        return fail(QStringLiteral("property list objects overlap beyond its size"));
    m_budget -= bytes;
    return true;
}

// The length of a data, string or collection object: the low nibble, or an integer after it.
bool BinaryPlistReader::readCount(qsizetype *position, quint8 marker, quint64 *count)
{
    // The position arrives just past the marker and moves only if the count is stored separately.
    // For 5F 10 14 the nibble is 15, the integer marker 0x10 means 1 << 0 = 1 byte, the count is
    // 20 and the position advances by 2. Callers still have to compare the count with the bytes
    // that remain.
    if ((marker & 0x0F) != 0x0F) {
        *count = marker & 0x0F;
        return true;
    }
    if (!has(*position, 1))
        return fail(QStringLiteral("truncated object"));
    const quint8 intMarker = quint8(m_bytes.at(*position));
    // The low nibble is a power of two, so 3 is the largest that keeps the count within eight
    // bytes.
    if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
        return fail(QStringLiteral("bad object length"));
    const int size = 1 << (intMarker & 0x0F);
    if (!has(*position + 1, size))
        return fail(QStringLiteral("truncated object"));
    *count = readUnsigned(*position + 1, size);
    *position += 1 + size;
    return true;
}

bool BinaryPlistReader::readInteger(qsizetype position, int byteCount, Object *object)
{
    if (!has(position, byteCount))
        return fail(QStringLiteral("truncated integer"));
    object->kind = Kind::Integer;
    // The conversion keeps the bits: eight bytes of 0xFF become -1, while a single 0xFF stays 255.
    if (byteCount <= 8) {
        // One to four bytes are unsigned, eight bytes signed.
        object->integer = qint64(readUnsigned(position, byteCount));
        return true;
    }
    // A sixteen-byte integer is accepted only if its value fits in 64 bits, signed or unsigned. A
    // zero high half leaves the value to the low half, and isUnsigned tells the caller when that
    // is past the signed range.
    const quint64 high = readUnsigned(position, 8);
    const quint64 low = readUnsigned(position + 8, 8);
    const bool lowNegative = low > quint64(std::numeric_limits<qint64>::max());
    if (high == 0) {
        object->integer = qint64(low);
        object->isUnsigned = lowNegative;
        return true;
    }
    // A high half of all ones is the sign extension of a negative number, but only if the low half
    // has its top bit set too. Without that test a number below the qint64 range would come out as
    // a positive one.
    if (high == std::numeric_limits<quint64>::max() && lowNegative) {
        object->integer = qint64(low);
        return true;
    }
    return fail(QStringLiteral("integer out of range"));
}

// Only the place of the references is checked here, not their values: a bad one fails in
// offsetOf() once it is looked up.
bool BinaryPlistReader::readRefs(qsizetype position, quint64 count, Refs *refs)
{
    // Capping the count first keeps its product with the reference width, at most eight, from
    // wrapping.
    if (count > quint64(m_offsetTable) || !has(position, count * quint64(m_refSize)))
        return fail(QStringLiteral("truncated collection"));
    // Budgeted as though copied, which bounds the work a forged list can cause.
    if (!spend(count * quint64(m_refSize)))
        return false;
    *refs = Refs(reinterpret_cast<const uchar *>(m_bytes.constData()) + position, m_refSize,
        qsizetype(count));
    return true;
}

// Expects i to be below size() and does not check it. With two-byte references, item 3 starts at
// byte 6.
quint64 BinaryPlistReader::Refs::at(qsizetype i) const
{
    return bigEndianUnsigned(m_bytes + i * m_refSize, m_refSize);
}

// The result is reset only once the index has proved valid, and a later failure can leave it
// partly filled, so it means something only when true is returned. Cases that find a bad width or
// too few bytes break out to the common failure at the end.
bool BinaryPlistReader::object(quint64 index, Object *object)
{
    qsizetype position = 0;
    if (!offsetOf(index, &position))
        return false;
    *object = Object();
    const quint8 marker = quint8(m_bytes.at(position++));
    const int low = marker & 0x0F;
    switch (marker >> 4) {
    case 0x0:
        if (marker == 0x08 || marker == 0x09) {
            object->kind = Kind::Bool;
            object->boolValue = marker == 0x09;
            return true;
        }
        // Null is the default kind, so there is nothing to set.
        if (marker == 0x00)
            return true;
        break;
    case 0x1:
        if (low <= 4)
            return readInteger(position, 1 << low, object);
        break;
    case 0x2:
        if (low == 2 && has(position, 4)) {
            float value;
            // readUnsigned() has already put the bits in host order; memcpy then reinterprets them
            // without breaking the aliasing rules.
            const quint32 bits = quint32(readUnsigned(position, 4));
            std::memcpy(&value, &bits, sizeof value);
            object->kind = Kind::Real;
            object->real = value;
            return true;
        }
        if (low == 3 && has(position, 8)) {
            const quint64 bits = readUnsigned(position, 8);
            std::memcpy(&object->real, &bits, sizeof bits);
            object->kind = Kind::Real;
            return true;
        }
        break;
    case 0x3:
        if (marker == 0x33 && has(position, 8)) {
            const quint64 bits = readUnsigned(position, 8);
            std::memcpy(&object->real, &bits, sizeof bits);
            object->kind = Kind::Date;
            return true;
        }
        break;
    case 0x4: {
        quint64 count = 0;
        if (!readCount(&position, marker, &count))
            return false;
        if (!has(position, count))
            return fail(QStringLiteral("truncated data"));
        // Spent after the bounds check but before mid() allocates the copy.
        if (!spend(count))
            return false;
        object->kind = Kind::Data;
        object->data = m_bytes.mid(position, qsizetype(count));
        return true;
    }
    case 0x5:
    case 0x6: {
        quint64 count = 0;
        if (!readCount(&position, marker, &count))
            return false;
        const bool utf16 = (marker >> 4) == 0x6;
        // The count is capped before it is doubled; otherwise the product could wrap to a small
        // number and pass has().
        if (count > quint64(m_offsetTable) || !has(position, utf16 ? count * 2 : count))
            return fail(QStringLiteral("truncated string"));
        // A QString takes two bytes a character, so single-byte text is charged double as well: 10
        // characters cost 20.
        if (!spend(count * 2))
            return false;
        object->kind = Kind::String;
        if (!utf16) {
            object->string = QString::fromLatin1(m_bytes.constData() + position, qsizetype(count));
            return true;
        }
        object->string.resize(qsizetype(count));
        // Copies code units as they stand; each half of a surrogate pair is one unit and counts as
        // one.
        for (qsizetype i = 0; i < qsizetype(count); ++i)
            object->string[i] = QChar(char16_t(readUnsigned(position + 2 * i, 2)));
        return true;
    }
    case 0x8:
        if (low < 8 && has(position, low + 1)) {
            object->kind = Kind::Uid;
            object->uid = readUnsigned(position, low + 1);
            return true;
        }
        break;
    case 0xA: {
        quint64 count = 0;
        if (!readCount(&position, marker, &count))
            return false;
        object->kind = Kind::Array;
        return readRefs(position, count, &object->refs);
    }
    case 0xD: {
        quint64 count = 0;
        if (!readCount(&position, marker, &count))
            return false;
        // The count is in pairs and is capped before doubling. Three pairs give six references:
        // keys at 0 to 2, values at 3 to 5.
        if (count > quint64(m_offsetTable))
            return fail(QStringLiteral("truncated collection"));
        object->kind = Kind::Dictionary;
        return readRefs(position, count * 2, &object->refs);
    }
    default:
        break;
    }
    return fail(QStringLiteral("unsupported or truncated object (marker 0x%1)")
                    .arg(marker, 2, 16, QLatin1Char('0')));
}

// Follows the same markers as object(). Scalars leave the switch for the common bounds check at
// the end, while UIDs and collections return early with bytes left empty.
bool BinaryPlistReader::raw(quint64 index, Raw *raw)
{
    qsizetype start = 0;
    if (!offsetOf(index, &start))
        return false;
    *raw = Raw();
    qsizetype position = start + 1;
    const quint8 marker = quint8(m_bytes.at(start));
    const int low = marker & 0x0F;
    quint64 length = 0; // after the marker
    Kind kind = Kind::Null;
    switch (marker >> 4) {
    case 0x0:
        if (marker == 0x00 || marker == 0x08 || marker == 0x09) {
            kind = marker == 0x00 ? Kind::Null : Kind::Bool;
            break;
        }
        return fail(QStringLiteral("unsupported object (marker 0x%1)")
                        .arg(marker, 2, 16, QLatin1Char('0')));
    case 0x1:
        if (low > 4)
            return fail(QStringLiteral("unsupported integer"));
        kind = Kind::Integer;
        length = quint64(1) << low;
        break;
    case 0x2:
        if (low != 2 && low != 3)
            return fail(QStringLiteral("unsupported real"));
        kind = Kind::Real;
        length = low == 2 ? 4 : 8;
        break;
    case 0x3:
        if (marker != 0x33)
            return fail(QStringLiteral("unsupported date"));
        kind = Kind::Date;
        length = 8;
        break;
    case 0x4:
    case 0x5:
    case 0x6: {
        quint64 count = 0;
        if (!readCount(&position, marker, &count))
            return false;
        if (count > quint64(m_offsetTable))
            return fail(QStringLiteral("truncated object"));
        length = (marker >> 4) == 0x6 ? count * 2 : count;
        if (!spend(length))
            return false;
        kind = (marker >> 4) == 0x4 ? Kind::Data : Kind::String;
        // Adds the separately stored count to the length and steps back to just after the marker,
        // so that the last check and the view cover the whole encoding. For 5F 10 14 and 20
        // characters that is 20 + 2 = 22, and the view holds 23 bytes with the marker.
        length += quint64(position - start - 1);
        position = start + 1;
        break;
    }
    case 0x8:
        if (low >= 8)
            return fail(QStringLiteral("unsupported UID"));
        if (!has(position, quint64(low) + 1))
            return fail(QStringLiteral("truncated UID"));
        raw->kind = Kind::Uid;
        raw->uid = readUnsigned(position, low + 1);
        return true;
    case 0xA:
    case 0xD: {
        quint64 count = 0;
        if (!readCount(&position, marker, &count))
            return false;
        if (count > quint64(m_offsetTable))
            return fail(QStringLiteral("truncated collection"));
        raw->kind = (marker >> 4) == 0xA ? Kind::Array : Kind::Dictionary;
        return readRefs(position, raw->kind == Kind::Array ? count : count * 2, &raw->refs);
    }
    default:
        return fail(QStringLiteral("unsupported object (marker 0x%1)")
                        .arg(marker, 2, 16, QLatin1Char('0')));
    }
    // Null and booleans have length 0 and pass even as the last object before the table.
    if (!has(position, length))
        return fail(QStringLiteral("truncated object"));
    raw->kind = kind;
    raw->bytes = QByteArrayView(m_bytes.constData() + start, qsizetype(length) + 1);
    return true;
}

bool BinaryPlistReader::uid(quint64 index, quint64 *uid, bool *isUid)
{
    qsizetype position = 0;
    if (!offsetOf(index, &position))
        return false;
    const quint8 marker = quint8(m_bytes.at(position));
    const int length = (marker & 0x0F) + 1;
    if ((marker >> 4) == 0x8 && length <= 8 && has(position + 1, quint64(length))) {
        *uid = readUnsigned(position + 1, length);
        *isUid = true;
        return true;
    }
    // Everything but a well-formed UID takes the long way: object() supplies the error for a
    // broken one, and charges the budget if this turns out to be data or text.
    Object other;
    if (!object(index, &other))
        return false;
    *isUid = other.kind == Kind::Uid;
    *uid = other.uid;
    return true;
}

bool BinaryPlistReader::keyEquals(quint64 index, QLatin1String key, bool *equal)
{
    qsizetype position = 0;
    if (!offsetOf(index, &position))
        return false;
    const quint8 marker = quint8(m_bytes.at(position++));
    // UTF-16 text is decoded through string(), which caches it and fails for an object that is no
    // string.
    if ((marker >> 4) != 0x5) {
        QString text;
        if (!string(index, &text))
            return false;
        *equal = text == key;
        return true;
    }
    quint64 count = 0;
    if (!readCount(&position, marker, &count))
        return false;
    // Nothing is copied, so nothing is spent. object() decodes these bytes as Latin-1, so
    // comparing them with a Latin-1 key gives the same answer as comparing the decoded text.
    if (!has(position, count))
        return fail(QStringLiteral("truncated string"));
    *equal = count == quint64(key.size())
        && std::memcmp(m_bytes.constData() + position, key.data(), size_t(count)) == 0;
    return true;
}

bool BinaryPlistReader::string(quint64 index, QString *string)
{
    // A hit spends nothing, so a key that many dictionaries share is decoded and charged once.
    const auto cached = m_strings.constFind(index);
    if (cached != m_strings.cend()) {
        *string = *cached;
        return true;
    }
    Object key;
    if (!object(index, &key))
        return false;
    if (key.kind != Kind::String)
        return fail(QStringLiteral("dictionary key is not a string"));
    m_strings.insert(index, key.string);
    *string = key.string;
    return true;
}

} // namespace platform
