#pragma once

#include <QList>
#include <QMetaType>

// An ordered set of non-negative indexes, as a to-many change names the positions it touched.
// A small value type: copied freely, compared by content, carried in a QVariant.
//
//     IndexSet indexes{2, 5};
//     indexes.add(IndexSet::range(7, 2)); // 2, 5, 7, 8
namespace platform {

class IndexSet
{
public:
    IndexSet() = default;
    IndexSet(std::initializer_list<qsizetype> indexes);
    explicit IndexSet(qsizetype index);
    // The indexes from start to start + count - 1.
    static IndexSet range(qsizetype start, qsizetype count);

    void add(qsizetype index);
    void add(const IndexSet &other);
    void remove(qsizetype index);
    bool contains(qsizetype index) const;

    bool isEmpty() const { return m_indexes.isEmpty(); }
    qsizetype count() const { return m_indexes.size(); }
    // The smallest and the largest index; -1 when empty.
    qsizetype first() const;
    qsizetype last() const;
    // The indexes in ascending order.
    const QList<qsizetype> &toList() const { return m_indexes; }

    bool operator==(const IndexSet &other) const = default;

private:
    QList<qsizetype> m_indexes;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::IndexSet)
