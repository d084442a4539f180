#include "platform/binaryplistwriter.h"

#include <cstring>
#include <limits>

namespace platform {

namespace {

void appendBigEndian(QByteArray *bytes, quint64 value, int byteCount)
{
    char buffer[8];
    for (int i = 0; i < byteCount; ++i)
        buffer[i] = char((value >> ((byteCount - 1 - i) * 8)) & 0xFF);
    bytes->append(buffer, byteCount);
}

char *writeBigEndian(char *out, quint64 value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out[i] = char((value >> ((byteCount - 1 - i) * 8)) & 0xFF);
    return out + byteCount;
}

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

// Non-negative integers take the fewest bytes; negative ones take eight, as readers of the
// format sign-extend only eight-byte integers.
QByteArray encodedInteger(qint64 value)
{
    QByteArray bytes;
    const int size = value < 0 ? 8 : bytesFor(quint64(value));
    bytes.append(char(0x10 | log2Of(size)));
    appendBigEndian(&bytes, quint64(value), size);
    return bytes;
}

// A marker whose low nibble holds the count, or 0xF followed by the count as an integer.
QByteArray encodedHeader(quint8 marker, quint64 count)
{
    if (count < 15)
        return QByteArray(1, char(marker | count));
    return QByteArray(1, char(marker | 0x0F)) + encodedInteger(qint64(count));
}

bool isAscii(const QString &string)
{
    for (const QChar c : string) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::append(const QByteArray &encoded)
{
    m_entries.append(Entry { m_bytes.size(), encoded.size(), 0, 0 });
    m_bytes.append(encoded);
    return Ref(m_entries.size() - 1);
}

// The reference already given for a key, or a new object with the encoding that make()
// returns.
template <typename Key, typename Make>
BinaryPlistWriter::Ref unique(QHash<Key, BinaryPlistWriter::Ref> *refs, const Key &key, Make make)
{
    const auto found = refs->constFind(key);
    if (found != refs->cend())
        return *found;
    const BinaryPlistWriter::Ref ref = make();
    refs->insert(key, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addBool(bool value)
{
    if (!m_hasBool[value]) {
        m_bools[value] = append(QByteArray(1, value ? char(0x09) : char(0x08)));
        m_hasBool[value] = true;
    }
    return m_bools[value];
}

BinaryPlistWriter::Ref BinaryPlistWriter::addInteger(qint64 value)
{
    return unique(&m_integers, value, [&] { return append(encodedInteger(value)); });
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUnsigned(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return addInteger(qint64(value));
    return unique(&m_unsigned, value, [&] {
        QByteArray bytes(1, char(0x14));
        appendBigEndian(&bytes, 0, 8);
        appendBigEndian(&bytes, value, 8);
        return append(bytes);
    });
}

BinaryPlistWriter::Ref BinaryPlistWriter::addReal(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return unique(&m_reals, bits, [&] {
        QByteArray bytes(1, char(0x23));
        appendBigEndian(&bytes, bits, 8);
        return append(bytes);
    });
}

BinaryPlistWriter::Ref BinaryPlistWriter::addString(const QString &string)
{
    const auto found = m_strings.constFind(string);
    if (found != m_strings.cend())
        return *found;
    QByteArray bytes;
    if (isAscii(string)) {
        bytes = encodedHeader(0x50, quint64(string.size()));
        bytes.append(string.toLatin1());
    } else {
        bytes = encodedHeader(0x60, quint64(string.size()));
        bytes.reserve(bytes.size() + string.size() * 2);
        for (const QChar c : string)
            appendBigEndian(&bytes, c.unicode(), 2);
    }
    const Ref ref = append(bytes);
    m_strings.insert(string, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addData(const QByteArray &data)
{
    return append(encodedHeader(0x40, quint64(data.size())) + data);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUid(quint64 uid)
{
    if (uid < quint64(m_uids.size()) && m_uids.at(qsizetype(uid)) != 0)
        return m_uids.at(qsizetype(uid));
    const int size = bytesFor(uid);
    QByteArray bytes(1, char(0x80 | (size - 1)));
    appendBigEndian(&bytes, uid, size);
    const Ref ref = append(bytes);
    // UIDs index $objects and come nearly in order, so a list keeps them.
    if (uid < quint64(m_uids.size()) + 1024) {
        if (uid >= quint64(m_uids.size()))
            m_uids.resize(qsizetype(uid) + 1);
        m_uids[qsizetype(uid)] = ref;
    }
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addArray(const QList<Ref> &items)
{
    const Ref ref = append(encodedHeader(0xA0, quint64(items.size())));
    m_entries.last().refStart = m_refs.size();
    m_entries.last().refCount = items.size();
    m_refs.append(items);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary(
    const QList<Ref> &keys, const QList<Ref> &values)
{
    const Ref ref = append(encodedHeader(0xD0, quint64(keys.size())));
    m_entries.last().refStart = m_refs.size();
    m_entries.last().refCount = keys.size() * 2;
    m_refs.append(keys);
    m_refs.append(values);
    return ref;
}

QByteArray BinaryPlistWriter::finish(Ref top) const
{
    const int refSize = bytesFor(quint64(m_entries.size()));
    const qsizetype tableOffset = 8 + m_bytes.size() + m_refs.size() * refSize;
    const int offsetSize = bytesFor(quint64(tableOffset));
    QByteArray out(tableOffset + m_entries.size() * offsetSize + 32, Qt::Uninitialized);
    std::memcpy(out.data(), "bplist00", 8);
    char *object = out.data() + 8;
    char *offset = out.data() + tableOffset;
    for (const Entry &entry : m_entries) {
        offset = writeBigEndian(offset, quint64(object - out.data()), offsetSize);
        std::memcpy(object, m_bytes.constData() + entry.start, size_t(entry.length));
        object += entry.length;
        for (qsizetype i = 0; i < entry.refCount; ++i)
            object = writeBigEndian(object, m_refs.at(entry.refStart + i), refSize);
    }
    std::memset(offset, 0, 6);
    offset[6] = char(offsetSize);
    offset[7] = char(refSize);
    offset = writeBigEndian(offset + 8, quint64(m_entries.size()), 8);
    offset = writeBigEndian(offset, top, 8);
    writeBigEndian(offset, quint64(tableOffset), 8);
    return out;
}

} // namespace platform
