/*
 * Reads the entries of a key-value change and works out from them what was added, what was removed
 * and whether the value differs. Null objects become nil on reading, so a null and an absent value
 * are treated alike. The added and removed sets are found by dropping duplicates and then
 * subtracting one side from the other. PZChangedTestPasses() and PZMergeKeyValueChange() build on
 * the same readers to decide on delivery and to fold several changes into one.
 */
#include "observation/keyvaluechangeaccessors.h"

#include "objectmodel/keyvaluechange.h"
#include "observation/objectsequal.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/value.h"

using namespace platform;

namespace {

// Keeps the first of equal members, in order: [1, 2, 2, 1] becomes [1, 2]. Each element is
// compared with those already kept, so for distinct members the cost grows with the square of the
// length. Nil stays distinct from an empty list.
std::optional<QVariantList> asSet(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    PZAssert(value.metaType().id() == QMetaType::QVariantList,
        QStringLiteral("Illegal state: Unsupported type of value"));
    QVariantList members;
    for (const QVariant &element : value.toList()) {
        const bool known = std::any_of(members.cbegin(), members.cend(),
            [&](const QVariant &m) { return isEqual(m, element); });
        if (!known)
            members.append(element);
    }
    return members;
}

std::optional<QVariantList> difference(
    const std::optional<QVariantList> &set, const std::optional<QVariantList> &other)
{
    // A nil source gives nil, while a nil other set removes nothing.
    if (!set)
        return std::nullopt;
    return PZSetByRemovingObjectsFromSet(*set, other);
}

} // namespace

quint64 PZKeyValueChangeKind(const QVariantMap &change)
{
    return unsignedLongLongValue(change.value(KeyValueChangeKindKey));
}

QVariant PZKeyValueChangeNew(const QVariantMap &change)
{
    return nilForNull(change.value(KeyValueChangeNewKey));
}

QVariant PZKeyValueChangeOld(const QVariantMap &change)
{
    return nilForNull(change.value(KeyValueChangeOldKey));
}

std::optional<IndexSet> PZKeyValueChangeIndexes(const QVariantMap &change)
{
    const QVariant indexes = change.value(KeyValueChangeIndexesKey);
    // An absent entry and one of another type both read as no indexes.
    if (indexes.metaType() != QMetaType::fromType<IndexSet>())
        return std::nullopt;
    return indexes.value<IndexSet>();
}

bool PZKeyValueChanged(const QVariantMap &change)
{
    return PZObjectsDiffer(PZKeyValueChangeOld(change), PZKeyValueChangeNew(change));
}

std::optional<QVariantList> PZKeyValueChangeAddedObjects(const QVariantMap &change)
{
    // With old [1, 2] and new [2, 3, 3] the added set is [3], and the removed set is [1].
    const auto added = asSet(PZKeyValueChangeNew(change));
    return difference(added, asSet(PZKeyValueChangeOld(change)));
}

std::optional<QVariantList> PZKeyValueChangeRemovedObjects(const QVariantMap &change)
{
    const auto removed = asSet(PZKeyValueChangeOld(change));
    return difference(removed, asSet(PZKeyValueChangeNew(change)));
}

QVariantList PZSetByRemovingObjectsFromSet(
    const QVariantList &set, const std::optional<QVariantList> &other)
{
    if (!other || other->isEmpty())
        return set;
    QVariantList result;
    for (const QVariant &member : set) {
        const bool removed = std::any_of(
            other->cbegin(), other->cend(), [&](const QVariant &m) { return isEqual(m, member); });
        if (!removed)
            result.append(member);
    }
    return result;
}

bool PZChangedTestPasses(quint64 options, const QVariantMap &change)
{
    if (!(options & PZChangedObservingOption))
        return true;
    // A change to nil reported to an observer of new values alone would compare equal to the
    // old value it lacks, and such a change is never lost.
    if (!change.contains(KeyValueChangeOldKey) && change.contains(KeyValueChangeNewKey)
        && !PZKeyValueChangeNew(change).isValid())
        return true;
    return PZKeyValueChanged(change);
}

void PZMergeKeyValueChange(std::optional<QVariantMap> &pending, const QVariantMap &change)
{
    if (!pending) {
        pending = change;
        return;
    }
    // The old value is not among these keys, so the first one stays: "a" to "b" followed by "b" to
    // "c" merges into old "a", new "c".
    for (QLatin1StringView key :
        { KeyValueChangeKindKey, KeyValueChangeNewKey, KeyValueChangeNotificationIsPriorKey }) {
        // An entry that the later change lacks keeps its pending value.
        if (change.contains(key))
            pending->insert(key, change.value(key));
    }
    const auto indexes = PZKeyValueChangeIndexes(change);
    if (indexes) {
        // Indexes {1} and then {3} give {1, 3}; if the pending change had none, the union starts
        // from an empty set.
        IndexSet united = PZKeyValueChangeIndexes(*pending).value_or(IndexSet());
        united.add(*indexes);
        pending->insert(KeyValueChangeIndexesKey, QVariant::fromValue(united));
    }
}
