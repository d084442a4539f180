#pragma once

#include "platform/binaryplistreader.h"

#include <QByteArray>
#include <QList>

#include <vector>

// Digests of the objects of a keyed archive, worked out from its bytes alone, so that a decoding
// can tell which of its objects a decoding before it already made: two objects, of one archive or
// of two, whose digests are equal are stored alike, with everything they refer to, and so decode
// to equal values. Owned by one decoding.
namespace platform {

struct ArchiveDigest
{
    quint64 first = 0;
    quint64 second = 0;
    friend bool operator==(const ArchiveDigest &, const ArchiveDigest &) = default;
};

inline size_t qHash(const ArchiveDigest &digest, size_t seed = 0)
{
    return size_t(digest.first) ^ seed;
}

class ArchiveDigests
{
public:
    // Works out the digest of each entry of $objects (given as references into the list) that
    // the root reaches; false when one cannot be: a reference out of range or in a cycle, nesting
    // deeper than maxDepth, a malformed object or more bytes read than the list's budget. Then no
    // digest is known. Each entry is read once, however often it is referred to.
    bool compute(const QByteArray &data, qsizetype maxPlistObjects, const QList<quint64> &objects,
        quint64 rootUid, int maxDepth);

    bool has(quint64 uid) const { return uid < m_states.size() && m_states[uid] == Done; }
    // Only for an entry that has one.
    const ArchiveDigest &digest(quint64 uid) const { return m_digests[uid]; }
    // The longest chain of references from the entry down.
    int height(quint64 uid) const { return m_heights[uid]; }

private:
    class Hasher;
    enum State : quint8 { Untouched, InProgress, Done };

    bool entry(quint64 uid, int depth);
    bool object(quint64 ref, int depth, int level, Hasher &hasher, int *height);

    BinaryPlistReader m_reader;
    const QList<quint64> *m_objects = nullptr;
    int m_maxDepth = 0;
    std::vector<ArchiveDigest> m_digests;
    std::vector<qint32> m_heights;
    std::vector<quint8> m_states;
};

} // namespace platform
