/*
 * Keeps the indexes in one list, ascending and without duplicates. Membership tests, insertion and
 * removal find their place by binary search, and first() and last() read the ends, so each change
 * must keep that order. The constructors and the merging add() go through the single-index add(),
 * which upholds it.
 */
#include "platform/indexset.h"

#include <algorithm>

namespace platform {

IndexSet::IndexSet(std::initializer_list<qsizetype> indexes)
{
    for (qsizetype index : indexes)
        add(index);
}

IndexSet::IndexSet(qsizetype index)
{
    add(index);
}

IndexSet IndexSet::range(qsizetype start, qsizetype count)
{
    IndexSet set;
    // Consecutive values are already in order, so they are appended without a search. A count of
    // zero or less gives an empty set; start must not be negative, since add()'s check is not
    // applied here.
    for (qsizetype i = 0; i < count; ++i)
        set.m_indexes.append(start + i);
    return set;
}

void IndexSet::add(qsizetype index)
{
    // Negative indexes are ignored, which leaves -1 free to mean "empty" in first() and last().
    if (index < 0)
        return;
    const auto position = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
    // With 2, 5, 8 held, adding 6 finds the 8 and inserts before it; adding 5 finds the 5 and
    // changes nothing.
    if (position == m_indexes.end() || *position != index)
        m_indexes.insert(position, index);
}

void IndexSet::add(const IndexSet &other)
{
    for (qsizetype index : other.m_indexes)
        add(index);
}

void IndexSet::remove(qsizetype index)
{
    const auto position = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
    // The search gives the first index not below the one sought, so equality is checked before
    // erasing; an absent index changes nothing.
    if (position != m_indexes.end() && *position == index)
        m_indexes.erase(position);
}

bool IndexSet::contains(qsizetype index) const
{
    return std::binary_search(m_indexes.begin(), m_indexes.end(), index);
}

qsizetype IndexSet::first() const
{
    return m_indexes.isEmpty() ? -1 : m_indexes.first();
}

qsizetype IndexSet::last() const
{
    return m_indexes.isEmpty() ? -1 : m_indexes.last();
}

} // namespace platform
