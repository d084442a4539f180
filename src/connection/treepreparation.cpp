#include "connection/treepreparation.h"

#include "connection/interfacecomponent.h"
#include "connection/interfacetreereader.h"
#include "platform/dispatch.h"
#include "wire/names.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

// Whether the title of a component may differ between the two dictionaries; nothing known of
// them (a new one, or one that is no dictionary) may.
bool titleMayDiffer(const std::optional<PZComponentChange> &change)
{
    if (!change || change->fields.contains(wire::key::className)
        || change->fields.contains(wire::key::types))
        return true;
    if (!change->properties)
        return change->fields.contains(wire::key::properties);
    return std::any_of(change->properties->cbegin(), change->properties->cend(),
        &PZInterfaceComponent::titleRestsOnProperty);
}

void noteFoldedTitle(
    QHash<QString, QString> &titles, const QString &key, const QVariant &dictionary)
{
    if (!isMap(dictionary))
        return;
    if (std::optional<QString> title
        = PZInterfaceComponent::foldedTitleOfDictionary(dictionary.toMap()))
        titles.insert(key, std::move(*title));
}

// A first tree at least this large has half its entries read on another thread.
constexpr qsizetype minRecordsInHalves = 2048;

// The first tree: every entry is new, and read whole here with its folded title, and storage
// made for the components of the entries that are components' dictionaries, the main thread
// only making them. A tree larger than a tree may be is not read.
void noteFirstTree(PZTreeChanges &changes, const QVariantMap &dictionaries)
{
    if (dictionaries.size() > PZInterfaceTreeReader::maxTreeComponents)
        return;
    const auto readRange = [](PZComponentRecords::iterator record, QVariantMap::const_iterator it,
                               QVariantMap::const_iterator end) {
        // The lists of one half share their text lists.
        PZComponentRecord::TextLists textLists;
        std::size_t components = 0;
        for (; it != end; ++it, ++record) {
            *record = PZComponentRecord::read(it.key(), *it, nullptr, textLists);
            if (record->entry != PZComponentRecord::Entry::component)
                continue;
            ++components;
            if (record->titleRead)
                record->foldedTitle = PZInterfaceComponent::foldedTitleOf(
                    record->className, record->types, record->properties);
        }
        auto storage = std::make_unique<platform::BulkStorage>(
            components * PZInterfaceTreeReader::componentBytes);
        storage->writeAhead();
        return storage;
    };
    changes.records.resize(std::size_t(dictionaries.size()));
    if (dictionaries.size() < minRecordsInHalves) {
        changes.componentStorage
            = readRange(changes.records.begin(), dictionaries.cbegin(), dictionaries.cend());
        return;
    }
    const qsizetype half = dictionaries.size() / 2;
    const auto middle = std::next(dictionaries.cbegin(), half);
    std::unique_ptr<platform::BulkStorage> first, second;
    platform::runBeside(
        [&] {
            second
                = readRange(std::next(changes.records.begin(), half), middle, dictionaries.cend());
        },
        [&] { first = readRange(changes.records.begin(), dictionaries.cbegin(), middle); });
    // A half that failed leaves no records: the main thread reads the tree itself.
    if (!second) {
        changes.records.clear();
        return;
    }
    first->append(std::move(*second));
    changes.componentStorage = std::move(first);
}

// What tells two payloads apart: their length and two hashes of their bytes.
struct PayloadDigest
{
    qsizetype length = 0;
    size_t first = 0;
    size_t second = 0;
    bool operator==(const PayloadDigest &) const = default;
};

PayloadDigest digestOf(const QByteArray &payload)
{
    const QByteArrayView bytes(payload);
    return { payload.size(), qHash(bytes, size_t(0x9e3779b97f4a7c15)),
        qHash(bytes, size_t(0xc2b2ae3d27d4eb4f)) };
}

struct PreparationState
{
    QVariantMap previous;
    quint64 generation = 0;
    // The digest of the payload being decoded, and the last tree with its payload's digest.
    std::optional<PayloadDigest> decoding;
    std::optional<PayloadDigest> previousDigest;
    QVariant previousMessage;
    // What decoding the last tree made, for the next tree's decoding, or what works it out.
    platform::ArchiveReusePtr reuse;
    platform::ArchiveReuseMaker makeReuse;
};

void makeReuse(PreparationState &state)
{
    if (state.makeReuse)
        state.reuse = std::exchange(state.makeReuse, nullptr)();
}

bool isTreeResult(const QVariant &object)
{
    if (object.metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariantMap message = object.toMap();
    const QVariant result = message.value(wire::key::result);
    return result.metaType().id() == QMetaType::QString
        && result.toString() == wire::command::getComponents
        && message.value(wire::key::components).metaType().id() == QMetaType::QVariantMap;
}

// Only a tree that is read leaves what it made for the next (a tree of more components than a
// tree may have is let go of at once): the messages between two trees take nothing from it and
// leave it as it is.
wire::Message decode(
    PreparationState &state, const QByteArray &payload, const platform::ArchiveLimits &limits)
{
    makeReuse(state);
    platform::ArchiveReuseMaker made;
    wire::Message message = wire::MessageReader::decode(payload, limits, state.reuse, &made);
    if (!message.error && isTreeResult(message.value)
        && message.value.toMap().value(wire::key::components).toMap().size()
            <= PZInterfaceTreeReader::maxTreeComponents)
        state.makeReuse = std::move(made);
    return message;
}

QVariant recognise(PreparationState &state, const QByteArray &payload)
{
    const PayloadDigest digest = digestOf(payload);
    state.decoding = digest;
    if (!state.previousDigest || !(*state.previousDigest == digest))
        return QVariant();
    auto changes = std::make_shared<PZTreeChanges>();
    changes->baseGeneration = state.generation;
    changes->generation = ++state.generation;
    return QVariant::fromValue(PZPreparedMessage { state.previousMessage, std::move(changes) });
}

// What differs from the tree before, each dictionary that changed having its folded title worked
// out again when its title may have changed.
void noteChanges(
    PZTreeChanges &changes, const QVariantMap &previous, const QVariantMap &dictionaries)
{
    // Both maps are sorted by key: one pass over the two side by side.
    auto before = previous.cbegin();
    const auto beforeEnd = previous.cend();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        while (before != beforeEnd && before.key() < it.key())
            changes.removed.append((before++).key());
        if (before != beforeEnd && before.key() == it.key()) {
            if (!(before.value() == it.value())) {
                std::optional<PZComponentChange> change = PZComponentChangeBetween(*before, *it);
                if (titleMayDiffer(change))
                    noteFoldedTitle(changes.foldedTitles, it.key(), *it);
                changes.changed.insert(it.key(), std::move(change));
            }
            ++before;
        } else {
            changes.changed.insert(it.key(), std::nullopt);
            noteFoldedTitle(changes.foldedTitles, it.key(), *it);
        }
    }
    for (; before != beforeEnd; ++before)
        changes.removed.append(before.key());
}

QVariant prepare(PreparationState &state, QVariant object)
{
    const std::optional<PayloadDigest> digest = std::exchange(state.decoding, std::nullopt);
    if (!isTreeResult(object))
        return object;
    const QVariantMap dictionaries = object.toMap().value(wire::key::components).toMap();
    auto changes = std::make_shared<PZTreeChanges>();
    changes->baseGeneration = state.generation;
    changes->generation = ++state.generation;
    if (changes->baseGeneration == 0)
        noteFirstTree(*changes, dictionaries);
    else
        noteChanges(*changes, state.previous, dictionaries);
    state.previous = dictionaries;
    state.previousDigest = digest;
    state.previousMessage = digest ? object : QVariant();
    return QVariant::fromValue(PZPreparedMessage { std::move(object), std::move(changes) });
}

} // namespace

PZServer::Preparation PZTreePreparation(
    PZServer::Recognition *recognition, PZServer::Decoding *decoding, PZServer::FollowUp *followUp)
{
    auto state = std::make_shared<PreparationState>();
    if (recognition) {
        *recognition = [state](const QByteArray &payload) { return recognise(*state, payload); };
    }
    if (decoding) {
        *decoding = [state](const QByteArray &payload, const platform::ArchiveLimits &limits) {
            return decode(*state, payload, limits);
        };
    }
    if (followUp)
        *followUp = [state] { makeReuse(*state); };
    return [state](QVariant object) { return prepare(*state, std::move(object)); };
}

std::optional<PZComponentChange> PZComponentChangeBetween(
    const QVariant &before, const QVariant &after)
{
    if (!isMap(before) || !isMap(after))
        return std::nullopt;
    const QVariantMap from = before.toMap();
    const QVariantMap to = after.toMap();
    PZComponentChange change;
    // Both maps are sorted by key: one pass over the two side by side.
    auto old = from.cbegin();
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        while (old != from.cend() && old.key() < it.key())
            change.fields.append((old++).key());
        if (old != from.cend() && old.key() == it.key()) {
            if (!(old.value() == it.value()))
                change.fields.append(it.key());
            ++old;
        } else {
            change.fields.append(it.key());
        }
    }
    for (; old != from.cend(); ++old)
        change.fields.append(old.key());
    const QVariant oldProperties = from.value(wire::key::properties);
    const QVariant newProperties = to.value(wire::key::properties);
    if (isMap(oldProperties) && isMap(newProperties)) {
        change.properties = change.fields.contains(wire::key::properties)
            ? PZInterfaceComponent::changedPropertyKeys(
                oldProperties.toMap(), newProperties.toMap())
            : QStringList();
    }
    return change;
}
