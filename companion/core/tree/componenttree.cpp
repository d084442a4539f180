/*
 * Holds the components of one read as plain records and turns them into the reply, either as a
 * variant map or as a keyed archive. add() fills a list in reading order and a hash from index to
 * position; both outputs then go through walk(), which makes a proper tree of whatever child lists
 * were read. result() and archiveInPieces() build the same message separately, so a key added to
 * one has to be added to the other. archive() only joins the pieces.
 */
#include "companion/core/tree/componenttree.h"

#include "platform/keyedarchiver.h"
#include "platform/value.h"
#include "wire/names.h"

#include <QSet>

#include <charconv>
#include <unordered_map>
#include <vector>

namespace companion {

ComponentTree::ComponentTree(quint64 rootIndex, qsizetype expected)
    : m_rootIndex(rootIndex)
{
    m_records.reserve(expected);
    m_positions.reserve(expected);
}

void ComponentTree::add(ComponentRecord record)
{
    // The size before the append is the position the record is about to take, and its index has to
    // be read before it is moved from. A second record with the same index takes over the
    // position, while the first stays in the list and still counts in size() and in comparisons.
    m_positions.insert(record.index, m_records.size());
    m_records.append(std::move(record));
}

QHash<quintptr, quint64> ComponentTree::viewIndexes() const
{
    QHash<quintptr, quint64> views;
    views.reserve(m_records.size());
    for (const ComponentRecord &record : m_records) {
        // Address 0 means no view and is left out, so a parentView of 0 finds no parent.
        if (record.view)
            views.insert(record.view, record.index);
    }
    return views;
}

void ComponentTree::walk(
    const std::function<void(const ComponentRecord &, const QList<quint64> &)> &visit) const
{
    // Children are claimed when their parent is visited. If 1 names 2 and 3, 2 names 4, and 3
    // names 4 and 5, the visits go 1, 2, 4, 3, 5 and 3 is given only 5. The root is placed from
    // the start, so a record naming it as a child cannot make a loop.
    QSet<quint64> placed { m_rootIndex };
    placed.reserve(m_records.size());
    QList<quint64> children;
    QList<quint64> pending;
    if (contains(m_rootIndex))
        pending.append(m_rootIndex);
    while (!pending.isEmpty()) {
        // The visitor gets references: it must not add to the tree, and must copy the child list
        // if it needs it later, as the list is cleared for the next record.
        const ComponentRecord &record = m_records.at(m_positions.value(pending.takeLast()));
        children.clear();
        for (quint64 child : record.children) {
            if (!contains(child) || placed.contains(child))
                continue;
            placed.insert(child);
            children.append(child);
        }
        // The last one pushed is taken first, so pushing in reverse visits the children in their
        // own order.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
        visit(record, children);
    }
}

QVariantMap ComponentTree::result() const
{
    QVariantMap components;
    const QVariant null = platform::nullObject();
    // The keys are made once per tree and shared by every entry (the names are Latin-1 views),
    // and each entry's are given in their sorted order, so that each goes at the end.
    const QString bundlePathKey = wire::key::bundlePath;
    const QString categoriesKey = wire::key::categories;
    const QString classKey = wire::key::className;
    const QString componentsKey = wire::key::components;
    const QString imageKey = wire::key::image;
    const QString indexKey = wire::key::index;
    const QString instanceKey = wire::key::instance;
    const QString layoutManagedKey = wire::key::layoutManaged;
    const QString parentKey = wire::key::parent;
    const QString propertiesKey = wire::key::properties;
    const QString superclassesKey = wire::key::superclasses;
    const QString typesKey = wire::key::types;
    // A frame is in the coordinates of the Qt parent widget, which is not always the tree
    // parent and may be a widget that is not reported: then none.
    const QHash<quintptr, quint64> views = viewIndexes();
    walk([&](const ComponentRecord &record, const QList<quint64> &childIndexes) {
        QVariantList children;
        children.reserve(childIndexes.size());
        for (quint64 child : childIndexes)
            children.append(child);
        const auto parent = views.constFind(record.parentView);
        QVariantMap entry;
        // The end is only a hint to the map: a key given out of order still lands in its place, at
        // the cost of a search.
        const auto add = [&entry](const QString &key, const QVariant &value) {
            entry.insert(entry.cend(), key, value);
        };
        add(bundlePathKey, record.kind->bundlePath);
        add(categoriesKey, record.kind->categories);
        add(classKey, record.kind->className);
        add(componentsKey, children);
        // Snapshots travel with "get-image" only, which keeps tree results small.
        add(imageKey, null);
        add(indexKey, record.index);
        add(instanceKey, record.instance);
        add(layoutManagedKey, record.layoutManaged);
        add(parentKey,
            record.parentView && parent != views.cend() ? QVariant(parent.value()) : null);
        add(propertiesKey, properties::dictionary(record.kind->keys, record.values));
        add(superclassesKey, record.kind->superclasses);
        add(typesKey, record.kind->types);
        components.insert(QString::number(record.index), entry);
    });
    return {
        { wire::key::result, wire::command::getComponents },
        { wire::key::rootComponents, QVariantList { m_rootIndex } },
        { wire::key::components, components },
    };
}

namespace {

using Entry = platform::KeyedArchiveWriter::Entry;

// The entries of what every component of one kind shares, written once per archive.
struct KindEntries
{
    // Entries belong to the writer that made them, so they cannot be kept for another archive.
    Entry bundlePath;
    Entry categories;
    Entry className;
    Entry superclasses;
    Entry types;
    std::vector<Entry> keys; // one per property key of the kind
};

} // namespace

QByteArray ComponentTree::archive(platform::Error *error) const
{
    const std::shared_ptr<const platform::ArchiveBytes> bytes = archiveInPieces(error);
    return bytes ? bytes->all() : QByteArray();
}

// The same walk as result(), each dictionary written as it is reached.
std::shared_ptr<const platform::ArchiveBytes> ComponentTree::archiveInPieces(
    platform::Error *error) const
{
    platform::KeyedArchiveWriter out;
    // Each component takes about five entries: itself, its key in the table, its index, its
    // address and its properties, and those of its own values.
    out.reserveEntries(m_records.size() * 6);
    // Reserved first and filled last, once their contents are known. Each reserved entry has to be
    // set before finishInPieces().
    const Entry root = out.reserve();
    const Entry table = out.reserve();
    // An entry's keys in their sorted order, as result() gives them.
    const Entry entryKeys[]
        = { out.string(wire::key::bundlePath), out.string(wire::key::categories),
              out.string(wire::key::className), out.string(wire::key::components),
              out.string(wire::key::image), out.string(wire::key::index),
              out.string(wire::key::instance), out.string(wire::key::layoutManaged),
              out.string(wire::key::parent), out.string(wire::key::properties),
              out.string(wire::key::superclasses), out.string(wire::key::types) };
    constexpr qsizetype entryKeyCount = qsizetype(std::size(entryKeys));
    const Entry null = out.null();
    // Looked up by address, not by content, so equal kinds held in two objects get entries of
    // their own. The records keep the kinds alive meanwhile, and references into this map survive
    // its growth, so the one returned below stays valid.
    std::unordered_map<const ComponentKind *, KindEntries> kinds;
    const auto kindEntries = [&](const ComponentKind &kind) -> const KindEntries & {
        auto found = kinds.find(&kind);
        if (found != kinds.end())
            return found->second;
        KindEntries entries { out.string(kind.bundlePath), out.value(kind.categories),
            out.string(kind.className), out.string(kind.superclasses), out.value(kind.types), {} };
        entries.keys.reserve(size_t(kind.keys.size()));
        for (const QString &key : kind.keys)
            entries.keys.push_back(out.string(key));
        return kinds.emplace(&kind, std::move(entries)).first->second;
    };

    const QHash<quintptr, quint64> views = viewIndexes();
    std::vector<Entry> tableKeys;
    std::vector<Entry> tableValues;
    tableKeys.reserve(size_t(m_records.size()));
    tableValues.reserve(size_t(m_records.size()));
    std::vector<Entry> items;
    std::vector<Entry> propertyKeys;
    Entry noChildren = 0; // made when first needed
    walk([&](const ComponentRecord &record, const QList<quint64> &children) {
        const Entry entry = out.reserve();
        // The largest 64-bit index has 20 digits, so the conversion always fits. It writes no
        // terminator; the view ends at written.ptr.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, record.index);
        tableKeys.push_back(out.string(QLatin1StringView(digits, written.ptr)));
        tableValues.push_back(entry);

        const KindEntries &kind = kindEntries(*record.kind);
        // The components without children (most of them) share one empty list.
        if (children.isEmpty() && noChildren == 0) {
            noChildren = out.reserve();
            out.setArray(noChildren, nullptr, 0);
        }
        const Entry childList = children.isEmpty() ? noChildren : out.reserve();
        if (!children.isEmpty()) {
            items.clear();
            for (quint64 child : children)
                items.push_back(out.number(child));
            out.setArray(childList, items.data(), qsizetype(items.size()));
        }

        const Entry properties = out.reserve();
        items.clear();
        propertyKeys.clear();
        // Keys and values pair by position. For keys a, b, c with values 5, invalid, 7, the
        // dictionary holds a and c only: an unanswered key is left out, not written as null. Keys
        // beyond the last value are left out too.
        const qsizetype valueCount = std::min(record.values.size(), qsizetype(kind.keys.size()));
        for (qsizetype i = 0; i < valueCount; ++i) {
            const QVariant &value = record.values.at(i);
            if (!value.isValid())
                continue;
            propertyKeys.push_back(kind.keys[size_t(i)]);
            items.push_back(out.value(value));
        }
        out.setDictionary(properties, propertyKeys.data(), items.data(), qsizetype(items.size()));

        const auto parent = views.constFind(record.parentView);
        const Entry values[] = { kind.bundlePath, kind.categories, kind.className, childList,
            // Snapshots travel with "get-image" only, which keeps tree results small.
            null, out.number(record.index), out.number(record.instance),
            out.boolean(record.layoutManaged),
            record.parentView && parent != views.cend() ? out.number(parent.value()) : null,
            properties, kind.superclasses, kind.types };
        // Catches a value added or dropped without its key, but not two in the wrong order: values
        // must follow entryKeys one for one.
        static_assert(std::size(values) == entryKeyCount);
        out.setDictionary(entry, entryKeys, values, entryKeyCount);
    });
    out.setDictionary(table, tableKeys.data(), tableValues.data(), qsizetype(tableKeys.size()));

    const Entry rootList = out.reserve();
    const Entry rootItem = out.number(m_rootIndex);
    out.setArray(rootList, &rootItem, 1);
    // These pairs are written in the order given here, whereas the map in result() sorts its own
    // keys.
    const Entry messageKeys[] = { out.string(wire::key::components), out.string(wire::key::result),
        out.string(wire::key::rootComponents) };
    const Entry messageValues[] = { table, out.string(wire::command::getComponents), rootList };
    out.setDictionary(root, messageKeys, messageValues, 3);
    // The error is handed over only here, so a value that could not be archived during the walk is
    // reported at the end.
    return out.finishInPieces(root, error);
}

} // namespace companion
