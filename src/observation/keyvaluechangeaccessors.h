#pragma once

#include "platform/indexset.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Typed reading of a key-value change dictionary (platform/keyvaluechange.h). The null object
// reads as nil. Sets are QVariantLists of distinct members (platform::isEqual); a missing set
// (nil) is std::nullopt.
//
//     if (PZKeyValueChanged(change))
//         update(PZKeyValueChangeNew(change));

// The kind entry as a number; 0 when absent.
quint64 PZKeyValueChangeKind(const QVariantMap &change);
QVariant PZKeyValueChangeNew(const QVariantMap &change);
QVariant PZKeyValueChangeOld(const QVariantMap &change);
std::optional<platform::IndexSet> PZKeyValueChangeIndexes(const QVariantMap &change);
// Whether old and new differ (PZObjectsDiffer).
bool PZKeyValueChanged(const QVariantMap &change);
// Members of the new value that the old value lacks, and the reverse. Each value is nil or a
// list; anything else is a programming error ("Unsupported type of value").
std::optional<QVariantList> PZKeyValueChangeAddedObjects(const QVariantMap &change);
std::optional<QVariantList> PZKeyValueChangeRemovedObjects(const QVariantMap &change);

// The members of the set that are not in the other set (the set itself when the other is nil or
// empty).
QVariantList PZSetByRemovingObjectsFromSet(
    const QVariantList &set, const std::optional<QVariantList> &other);

// The delivery rules the key-value observations share. The changed test (any bit of
// PZChangedObservingOption in the options) passes a change when its old and new values differ,
// an absent entry reading as nil; a change to nil that carries no old value always passes.
bool PZChangedTestPasses(quint64 options, const QVariantMap &change);
// Merges a change into the pending one of a delayed observation: kind, new value and prior flag
// of the latest change, indexes united, old value of the first.
void PZMergeKeyValueChange(std::optional<QVariantMap> &pending, const QVariantMap &change);
