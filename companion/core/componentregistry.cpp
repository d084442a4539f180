#include "companion/core/componentregistry.h"

#include <QWidget>

namespace companion {

QWidget *ComponentRef::widget() const
{
    return qobject_cast<QWidget *>(object.data());
}

quint64 ComponentRegistry::indexOf(QObject *object, Role role, int part)
{
    const ComponentKey key { object, role, part };
    const auto found = m_indexes.constFind(key);
    if (found != m_indexes.constEnd() && m_refs.value(found.value()).isValid())
        return found.value();
    if (found != m_indexes.constEnd())
        m_refs.remove(found.value());
    const quint64 index = m_nextIndex++;
    m_indexes.insert(key, index);
    m_refs.insert(index, ComponentRef { object, role, part });
    return index;
}

ComponentRef ComponentRegistry::find(quint64 index) const
{
    const ComponentRef ref = m_refs.value(index);
    return ref.isValid() ? ref : ComponentRef();
}

void ComponentRegistry::purge()
{
    for (auto it = m_indexes.begin(); it != m_indexes.end();) {
        if (m_refs.value(it.value()).isValid()) {
            ++it;
            continue;
        }
        m_refs.remove(it.value());
        it = m_indexes.erase(it);
    }
}

} // namespace companion
