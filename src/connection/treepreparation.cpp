#include "connection/treepreparation.h"

#include "wire/names.h"

namespace {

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
            if (!(before.value() == it.value()))
                changes->changed.insert(it.key());
            ++before;
        } else {
            changes->changed.insert(it.key());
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
