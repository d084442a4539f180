#pragma once

#include "companion/core/keys/propertymapping.h"
#include "platform/error.h"
#include "platform/keyedarchiver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// The components one "get-components" read from the live objects, as plain values only: it
// is filled on the GUI thread and turned into the result on the connection's thread, so it
// holds no object, only numbers, strings and values that Qt shares safely between threads.
// Shared by the session that fills it and the reply that sends it.
namespace companion {

// What every component of one class in one role shares under one types table: worked out once
// and shared by their records, so that reading a component copies none of it.
struct ComponentKind
{
    QString className;
    QString superclasses;
    QString bundlePath;
    QVariant types;
    QVariant categories;
    // The property keys the kind may answer, in order; a record holds one value for each.
    QStringList keys;

    bool operator==(const ComponentKind &) const = default;
};

struct ComponentRecord
{
    quint64 index = 0;
    quint64 instance = 0;
    std::shared_ptr<const ComponentKind> kind;
    // One per key of the kind, in its order; an invalid value where the object did not answer.
    QList<QVariant> values;
    QList<quint64> children;
    bool layoutManaged = false;
    // The addresses of the widget reported as itself and of its Qt parent widget: compared
    // only, never followed, to give each frame the index of the widget it is measured in.
    quintptr view = 0;
    quintptr parentView = 0;

    // Kinds made under another types table may still be the same.
    bool operator==(const ComponentRecord &other) const
    {
        return index == other.index && instance == other.instance
            && (kind == other.kind || (kind && other.kind && *kind == *other.kind))
            && values == other.values && children == other.children
            && layoutManaged == other.layoutManaged && view == other.view
            && parentView == other.parentView;
    }
};

} // namespace companion

// Moved as bytes when the tree's list grows.
Q_DECLARE_TYPEINFO(companion::ComponentRecord, Q_RELOCATABLE_TYPE);

namespace companion {

class ComponentTree
{
public:
    // Room is made for the given count of components at once (that of the tree before).
    explicit ComponentTree(quint64 rootIndex, qsizetype expected = 0);

    bool contains(quint64 index) const { return m_positions.contains(index); }
    void add(ComponentRecord record);
    // Where the component read under that index is in the order of the tree; -1 when it was not
    // read.
    qsizetype positionOf(quint64 index) const { return m_positions.value(index, -1); }
    const ComponentRecord &at(qsizetype position) const { return m_records.at(position); }
    qsizetype size() const { return m_records.size(); }

    // The "get-components" result. Whatever happened to the objects while they were read,
    // it is a tree: every child named has its own entry, and each entry is named once.
    QVariantMap result() const;
    // The keyed archive of result(), written from the records without building it: what every
    // component of one kind shares is written once and named by each. Empty, with the error
    // set, when a value cannot be archived.
    QByteArray archive(platform::Error *error = nullptr) const;
    // The same kept as its objects, to be written a piece at a time; null with the error set.
    std::shared_ptr<const platform::ArchiveBytes> archiveInPieces(
        platform::Error *error = nullptr) const;
    // Whether the two read the same components with the same values, in the same order: then
    // their results are the same.
    bool operator==(const ComponentTree &other) const
    {
        return m_rootIndex == other.m_rootIndex && m_records == other.m_records;
    }

private:
    // The index of the component of each reported view.
    QHash<quintptr, quint64> viewIndexes() const;
    // Depth first from the root, each record with the children placed under it; an entry reached
    // a second time (an object moved while the tree was read) stays with the parent that named
    // it first.
    void walk(
        const std::function<void(const ComponentRecord &, const QList<quint64> &)> &visit) const;

    quint64 m_rootIndex;
    QList<ComponentRecord> m_records;
    QHash<quint64, qsizetype> m_positions;
};

} // namespace companion
