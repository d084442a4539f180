#include "connection/treepreparation.h"

#include "connection/interfacecomponent.h"
#include "wire/names.h"

#include <algorithm>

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

void noteFoldedTitle(PZTreeChanges &changes, const QString &key, const QVariant &dictionary)
{
    if (!isMap(dictionary))
        return;
    if (std::optional<QString> title
        = PZInterfaceComponent::foldedTitleOfDictionary(dictionary.toMap()))
        changes.foldedTitles.insert(key, std::move(*title));
}

struct PreparationState
{
    QVariantMap previous;
    quint64 generation = 0;
};

QVariant prepare(PreparationState &state, QVariant object)
{
    if (object.metaType().id() != QMetaType::QVariantMap)
        return object;
    const QVariantMap message = object.toMap();
    const QVariant result = message.value(wire::key::result);
    const QVariant components = message.value(wire::key::components);
    if (result.metaType().id() != QMetaType::QString
        || result.toString() != wire::command::getComponents
        || components.metaType().id() != QMetaType::QVariantMap)
        return object;
    const QVariantMap dictionaries = components.toMap();
    auto changes = std::make_shared<PZTreeChanges>();
    changes->baseGeneration = state.generation;
    changes->generation = ++state.generation;
    // Both maps are sorted by key: one pass over the two side by side.
    auto before = state.previous.cbegin();
    const auto beforeEnd = state.previous.cend();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        while (before != beforeEnd && before.key() < it.key())
            changes->removed.append((before++).key());
        if (before != beforeEnd && before.key() == it.key()) {
            if (!(before.value() == it.value())) {
                std::optional<PZComponentChange> change = PZComponentChangeBetween(*before, *it);
                if (titleMayDiffer(change))
                    noteFoldedTitle(*changes, it.key(), *it);
                changes->changed.insert(it.key(), std::move(change));
            }
            ++before;
        } else {
            changes->changed.insert(it.key(), std::nullopt);
            noteFoldedTitle(*changes, it.key(), *it);
        }
    }
    for (; before != beforeEnd; ++before)
        changes->removed.append(before.key());
    state.previous = dictionaries;
    return QVariant::fromValue(PZPreparedMessage { std::move(object), std::move(changes) });
}

} // namespace

PZServer::Preparation PZTreePreparation()
{
    return [state = std::make_shared<PreparationState>()](
               QVariant object) { return prepare(*state, std::move(object)); };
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
