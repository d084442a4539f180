#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Builds a binary property list ("bplist00") object by object, for the keyed archiver. Each
// add… call returns the new object's reference; strings, numbers and UIDs are written once
// and shared. Integers above the signed 64-bit range take the 16-byte form, as the platform's
// own writer gives them. Owned by one archiving.
namespace platform {

class BinaryPlistWriter
{
public:
    using Ref = quint64;

    Ref addBool(bool value);
    Ref addInteger(qint64 value);
    Ref addUnsigned(quint64 value);
    Ref addReal(double value);
    Ref addString(const QString &string);
    Ref addData(const QByteArray &data);
    Ref addUid(quint64 uid);
    Ref addArray(const QList<Ref> &items);
    Ref addDictionary(const QList<Ref> &keys, const QList<Ref> &values);

    // The whole list with this object at its top.
    QByteArray finish(Ref top) const;

private:
    // An object: its encoded bytes (a collection's marker and count) in m_bytes, then, for a
    // collection, its references in m_refs.
    struct Entry
    {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype refStart = 0;
        qsizetype refCount = 0;
    };

    Ref append(const QByteArray &encoded);

    QByteArray m_bytes;
    QList<Ref> m_refs;
    QList<Entry> m_entries;
    QHash<QString, Ref> m_strings;
    QHash<qint64, Ref> m_integers;
    QHash<quint64, Ref> m_unsigned; // above the signed range
    QHash<quint64, Ref> m_reals; // by their bits
    QList<Ref> m_uids; // by UID; 0 for none yet (object 0 is never a UID)
    Ref m_bools[2] = { 0, 0 };
    bool m_hasBool[2] = { false, false };
};

} // namespace platform
