#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Random access to the objects of a binary property list ("bplist00"), for the keyed
// unarchiver. Every offset, count and reference is checked against the bytes before it is
// used, nothing is parsed recursively, and the bytes that parsing may hand out are budgeted,
// so a hostile list yields a failure, never a crash or runaway memory. Owned by one decoding.
namespace platform {

class BinaryPlistReader
{
public:
    enum class Kind { Null, Bool, Integer, Real, Date, Data, String, Uid, Array, Dictionary };

    // The references of a collection, read in place from the list's bytes when asked for.
    class Refs
    {
    public:
        Refs() = default;
        Refs(const uchar *bytes, int refSize, qsizetype count)
            : m_bytes(bytes)
            , m_refSize(refSize)
            , m_count(count)
        { }
        qsizetype size() const { return m_count; }
        quint64 at(qsizetype i) const;

    private:
        const uchar *m_bytes = nullptr;
        int m_refSize = 0;
        qsizetype m_count = 0;
    };

    struct Object
    {
        Kind kind = Kind::Null;
        bool boolValue = false;
        qint64 integer = 0; // Integer: the value, or its bits when isUnsigned
        bool isUnsigned = false; // an integer above the signed 64-bit range
        double real = 0.0; // Real; Date: seconds since 2001-01-01
        quint64 uid = 0;
        QByteArray data;
        QString string;
        Refs refs; // Array: the items; Dictionary: the keys, then the values
    };

    // An object as the list stores it, read without building anything: the bytes of a scalar
    // (its marker and length included, so that two scalars with the same bytes read the same),
    // the references of a collection, or the value of a UID.
    struct Raw
    {
        Kind kind = Kind::Null;
        QByteArrayView bytes;
        Refs refs;
        quint64 uid = 0;
    };

    // Checks the header and trailer; false with the reason in errorText when they are unusable
    // or the list holds more than maxObjects objects.
    bool open(const QByteArray &bytes, qsizetype maxObjects);
    // The bytes of objects that may still be read: each read spends what it reads, so that
    // objects overlapping each other cannot make the list read as much larger than it is.
    quint64 budget() const { return m_budget; }
    // Spends what another reader of the same list read; false when that is past the budget.
    bool spend(quint64 bytes);

    quint64 objectCount() const { return m_objectCount; }
    quint64 topObject() const { return m_topObject; }
    const QString &errorText() const { return m_errorText; }

    // The object with this index, or false with the reason in errorText.
    bool object(quint64 index, Object *object);
    // The object with this index as it is stored, or false with the reason in errorText. The
    // bytes of its data or text are budgeted as object() budgets them.
    bool raw(quint64 index, Raw *raw);
    // The UID an object holds, read without building the object; isUid is false for an
    // object of another kind.
    bool uid(quint64 index, quint64 *uid, bool *isUid);
    // The string an object holds (cached, for dictionary keys), or false.
    bool string(quint64 index, QString *string);
    // Whether the string an object holds is this key, compared in place; false when the
    // object is no string.
    bool keyEquals(quint64 index, QLatin1String key, bool *equal);

private:
    bool fail(const QString &text);
    bool offsetOf(quint64 index, qsizetype *offset);
    bool readCount(qsizetype *position, quint8 marker, quint64 *count);
    bool readInteger(qsizetype position, int byteCount, Object *object);
    bool readRefs(qsizetype position, quint64 count, Refs *refs);
    quint64 readUnsigned(qsizetype position, int byteCount) const;
    bool has(qsizetype position, quint64 length) const;

    QByteArray m_bytes;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    qsizetype m_offsetTable = 0;
    quint64 m_budget = 0;
    QHash<quint64, QString> m_strings;
    QString m_errorText;
};

} // namespace platform
