#pragma once

#include "connection/componentrecord.h"
#include "connection/server.h"
#include "platform/bulkstorage.h"
#include "platform/largetables.h"

#include <QHash>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// What differs in one component's dictionary from its dictionary in the tree before, so that
// the main thread sets only that. A component that is new, or whose dictionaries are not both
// dictionaries, has no such record and is read whole.
struct PZComponentChange
{
    // The keys of the dictionary whose values differ or are there in one of the two only.
    QStringList fields;
    // When both "properties" are dictionaries: the property keys whose values differ, as
    // PZInterfaceComponent::changedPropertyKeys() finds them.
    std::optional<QStringList> properties;
};

// The records of a large tree lie where the system can back them with huge pages: made afresh
// for each first tree, they would otherwise fault page by page.
using PZComponentRecords
    = std::vector<PZComponentRecord, platform::LargeTableAllocator<PZComponentRecord>>;

// What the decode queue of a channel learns of a component tree before the main thread applies
// it: which component dictionaries are new or differ from those of the tree decoded before it,
// and which of those are gone. The main thread then reads again only those dictionaries, and of
// them only what differs, when the tree before is the one it applied last; otherwise it reads
// them all.
struct PZTreeChanges
{
    // Counts the trees of one channel from 1.
    quint64 generation = 0;
    // The tree compared with; 0 when there was none.
    quint64 baseGeneration = 0;
    // Keys of the "components" dictionary, with what differs when the tree before had the key;
    // none for the first tree (baseGeneration 0), which is read whole.
    QHash<QString, std::optional<PZComponentChange>> changed;
    QStringList removed;
    // The folded titles of the components whose dictionaries differ in what a title reads from
    // those of the tree before, as PZInterfaceComponent::foldedTitleOfDictionary() finds them
    // (none for a dictionary whose fields the reading skips): a component read from its
    // dictionary takes its title from here, so that the first search over a new tree works out
    // no titles.
    QHash<QString, QString> foldedTitles;
    // The first tree (baseGeneration 0): every entry of its "components" dictionary read, in the
    // order of the keys, each with its folded title; the main thread only makes the components.
    // None for a tree of more components than a tree may have, which is not read.
    PZComponentRecords records;
    // Storage for the components of those records and their nodes, written to on the decode
    // queue, so that the main thread makes them without fresh heap.
    std::shared_ptr<platform::BulkStorage> componentStorage;
};
using PZTreeChangesPtr = std::shared_ptr<const PZTreeChanges>;

// A decoded message with what its preparation found. Archives never decode to this type, so
// a peer cannot hand one over.
struct PZPreparedMessage
{
    QVariant message;
    PZTreeChangesPtr treeChanges;
};
Q_DECLARE_METATYPE(PZPreparedMessage)

// The preparation an interface server gives its channel: "get-components" results become
// prepared messages; every other message passes unchanged. It keeps the last tree's
// dictionaries, which only the decode queue touches. Given a recognition to fill, it also
// recognises a payload that is byte for byte the last tree's (a target where nothing changed
// answers each refresh with the same bytes): that payload is not decoded again, and becomes the
// last tree once more, with nothing changed. Given a decoding to fill, it also decodes each
// payload taking from the last tree decoded the dictionaries and lists stored alike (most of a
// refresh's tree), so that they are neither made again nor compared value by value; given a
// follow-up to fill as well, it works out what a tree's decoding made once the tree is on its
// way, rather than before.
PZServer::Preparation PZTreePreparation(PZServer::Recognition *recognition = nullptr,
    PZServer::Decoding *decoding = nullptr, PZServer::FollowUp *followUp = nullptr);

// What differs between two dictionaries of one component; nothing when either is no dictionary.
std::optional<PZComponentChange> PZComponentChangeBetween(
    const QVariant &before, const QVariant &after);
