#include "companion/core/mapping/componentregistry.h"

#include <QWidget>

#include <algorithm>

namespace companion {

QWidget *ComponentRef::widget() const
{
    return qobject_cast<QWidget *>(object.data());
}

ComponentKey ComponentRegistry::unplacedKey(const ComponentRef &ref)
{
    return ComponentKey { ref.object.data(), ref.role, ref.part, ref.holder.data() };
}

quint64 ComponentRegistry::indexOf(const ComponentRef &ref)
{
    const ComponentKey key { ref.object.data(), ref.role, ref.part, ref.holder.data(), ref.place };
    const auto found = m_indexes.constFind(key);
    if (found != m_indexes.constEnd()) {
        if (found->isValid(key.role))
            return found->index;
        forget(key, found->index);
        m_indexes.remove(key);
    } else if (ref.place == 0) {
        if (const quint64 first = firstPlaced(key))
            return first;
    }
    const quint64 index = m_nextIndex++;
    m_indexes.insert(key, Indexed { index, ref.object, ref.holder });
    m_refs.insert(index, ref);
    if (ref.place != 0) {
        Places &places = m_places[unplacedKey(ref)];
        ++places.count;
        if (places.first == 0)
            places.first = index;
    }
    return index;
}

// The first place may have gone while others stay: the next one listed takes its part.
quint64 ComponentRegistry::firstPlaced(const ComponentKey &unplaced)
{
    const auto places = m_places.find(unplaced);
    if (places == m_places.end())
        return 0;
    if (places->first != 0 && find(places->first).isValid())
        return places->first;
    places->first = 0;
    for (auto it = m_refs.cbegin(); it != m_refs.cend(); ++it) {
        if (it->place != 0 && it->isValid() && unplacedKey(*it) == unplaced
            && (places->first == 0 || it.key() < places->first))
            places->first = it.key();
    }
    return places->first;
}

bool ComponentRegistry::admitsPlace(const ComponentRef &ref) const
{
    const ComponentKey unplaced = unplacedKey(ref);
    const ComponentKey key { unplaced.object, unplaced.role, unplaced.part, unplaced.holder,
        ref.place };
    if (const auto found = m_indexes.constFind(key);
        found != m_indexes.cend() && found->isValid(key.role))
        return true;
    if (m_places.value(unplaced).count >= maxPlaces)
        return false;
    // Each place was given its index before what is listed under it, so the walk up ends.
    for (quint64 place = ref.place; place != 0;) {
        const auto above = m_refs.constFind(place);
        if (above == m_refs.cend())
            break;
        if (unplacedKey(*above) == unplaced)
            return false;
        place = above->place;
    }
    return true;
}

// The key is the one the index was given under: its object may have gone.
void ComponentRegistry::forget(const ComponentKey &key, quint64 index)
{
    if (key.place != 0) {
        const auto places
            = m_places.find(ComponentKey { key.object, key.role, key.part, key.holder });
        if (places != m_places.end() && --places->count <= 0)
            m_places.erase(places);
        else if (places != m_places.end() && places->first == index)
            places->first = 0;
    }
    m_refs.remove(index);
}

// Looked up in place: a copy of a reference costs two atomic operations, which a tree of tens
// of thousands of components feels.
ComponentRef ComponentRegistry::find(quint64 index) const
{
    const auto found = m_refs.constFind(index);
    return found != m_refs.cend() && found->isValid() ? *found : ComponentRef();
}

void ComponentRegistry::purge()
{
    for (auto it = m_indexes.begin(); it != m_indexes.end();) {
        if (it->isValid(it.key().role)) {
            ++it;
            continue;
        }
        forget(it.key(), it->index);
        it = m_indexes.erase(it);
    }
    m_countAfterPurge = m_refs.size();
}

void ComponentRegistry::purgeWhenGrown()
{
    constexpr qsizetype least = 256;
    if (m_refs.size() >= m_countAfterPurge + std::max(m_countAfterPurge / 4, least))
        purge();
}

} // namespace companion
