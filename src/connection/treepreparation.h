#pragma once

#include "connection/server.h"

#include <QMetaType>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>

// What the decode queue of a channel learns of a component tree before the main thread applies
// it: which component dictionaries are new or differ from those of the tree decoded before it,
// and which of those are gone. The main thread then reads again only those dictionaries, when
// the tree before is the one it applied last; otherwise it reads them all.
struct PZTreeChanges
{
    // Counts the trees of one channel from 1.
    quint64 generation = 0;
    // The tree compared with; 0 when there was none.
    quint64 baseGeneration = 0;
    // Keys of the "components" dictionary.
    QSet<QString> changed;
    QStringList removed;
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
// dictionaries, which only the decode queue touches.
PZServer::Preparation PZTreePreparation();
