/*
 * Computes a content digest for each archive entry reachable from the root, by depth-first
 * recursion. entry() tracks an entry's state and stores its result, while object() feeds one
 * property list object to the hasher and calls entry() for each reference. Digests are comparable
 * within one process only, as the seeds are random.
 */
#include "platform/archivedigests.h"

#include <QRandomGenerator>

#include <cstring>

namespace platform {

namespace {

// Collections nest within one entry only a step or two (a dictionary's array of references).
constexpr int maxLevelsWithinEntry = 4;

// Added ahead of the content, so that objects of different kinds with the same words feed the
// hasher differently.
enum Tag : quint64 { NilTag = 1, UidTag, ArrayTag, DictionaryTag, BytesTag };

quint64 mixed(quint64 x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Seeded per process, so that a peer cannot work out in advance two objects that collide.
quint64 seed(int lane)
{
    static const quint64 seeds[2]
        = { QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64() };
    return seeds[lane];
}

} // namespace

// Two independent 64-bit lanes over the words of an object.
class ArchiveDigests::Hasher
{
public:
    // A multiply and a shift a lane for each word: the digest mixes the lanes fully at the end.
    void add(quint64 word)
    {
        m_first = (m_first ^ word) * 0x9e3779b97f4a7c15ULL;
        m_first ^= m_first >> 29;
        m_second = (m_second + word) * 0xd6e8feb86659fd93ULL;
        m_second ^= m_second >> 32;
    }
    void addBytes(QByteArrayView bytes)
    {
        // The length goes in because the last word is padded with zeros: "ab" and "ab" followed by
        // a zero byte give the same word, but lengths 2 and 3.
        add(BytesTag);
        add(quint64(bytes.size()));
        const char *at = bytes.data();
        qsizetype left = bytes.size();
        for (; left >= 8; left -= 8, at += 8) {
            quint64 word;
            // Copied, as the bytes need not be aligned for a 64-bit read.
            std::memcpy(&word, at, 8);
            add(word);
        }
        if (left > 0) {
            quint64 word = 0;
            std::memcpy(&word, at, size_t(left));
            add(word);
        }
    }
    ArchiveDigest digest() const { return { mixed(m_first), mixed(m_second) }; }

private:
    quint64 m_first = seed(0);
    quint64 m_second = seed(1);
};

bool ArchiveDigests::compute(const QByteArray &data, qsizetype maxPlistObjects,
    const QList<quint64> &objects, quint64 rootUid, int maxDepth)
{
    m_objects = &objects;
    m_maxDepth = maxDepth;
    m_digests.assign(size_t(objects.size()), {});
    m_heights.assign(size_t(objects.size()), 0);
    m_states.assign(size_t(objects.size()), Untouched);
    // A root of 0 stands for nil and succeeds with no entry digested.
    if (m_reader.open(data, maxPlistObjects) && (rootUid == 0 || entry(rootUid, 0)))
        return true;
    // has() is then false for each uid, including entries finished before the failure.
    m_states.clear();
    return false;
}

bool ArchiveDigests::entry(quint64 uid, int depth)
{
    // Meeting an entry still in progress means that it refers to itself through a cycle.
    if (uid >= quint64(m_states.size()) || m_states[uid] == InProgress || depth > m_maxDepth)
        return false;
    if (m_states[uid] == Done)
        return true;
    m_states[uid] = InProgress;
    Hasher hasher;
    // Grows by one a reference: for A to B to C, where C refers to nothing, the heights are 2, 1
    // and 0.
    int height = 0;
    if (!object(m_objects->at(qsizetype(uid)), depth, 0, hasher, &height))
        return false;
    m_digests[uid] = hasher.digest();
    m_heights[uid] = height;
    m_states[uid] = Done;
    return true;
}

bool ArchiveDigests::object(quint64 ref, int depth, int level, Hasher &hasher, int *height)
{
    BinaryPlistReader::Raw raw;
    if (level > maxLevelsWithinEntry || !m_reader.raw(ref, &raw))
        return false;
    switch (raw.kind) {
    case BinaryPlistReader::Kind::Uid:
        if (raw.uid == 0) {
            hasher.add(NilTag);
            return true;
        }
        if (!entry(raw.uid, depth + 1))
            return false;
        hasher.add(UidTag);
        // The digest of the target goes in, not its uid, so equal content matches even where
        // archives number their entries differently.
        hasher.add(m_digests[raw.uid].first);
        hasher.add(m_digests[raw.uid].second);
        *height = std::max(*height, m_heights[raw.uid] + 1);
        return true;
    case BinaryPlistReader::Kind::Array:
    case BinaryPlistReader::Kind::Dictionary:
        hasher.add(raw.kind == BinaryPlistReader::Kind::Array ? ArrayTag : DictionaryTag);
        // The count marks where a collection ends, so that differently nested collections do not
        // feed the same words.
        hasher.add(quint64(raw.refs.size()));
        for (qsizetype i = 0; i < raw.refs.size(); ++i) {
            // Only the level grows here; the depth counts references between entries.
            if (!object(raw.refs.at(i), depth, level + 1, hasher, height))
                return false;
        }
        return true;
    default:
        hasher.addBytes(raw.bytes);
        return true;
    }
}

} // namespace platform
