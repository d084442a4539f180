#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>

// The types table as the connected Ocellan sent it with "set-types": for each type name its
// categories, property keys and child key paths. The companion reports only what this table
// asks for. Owned by the session of one connection.
namespace companion {

class TypesCatalog
{
public:
    struct Type
    {
        QStringList categories;
        QStringList properties;
        QStringList components;
    };

    // Replaces the table from the "types" value. Malformed entries are skipped and counted;
    // returns false with a reason when the value is not a list at all.
    bool load(const QVariant &types, QString *problem = nullptr);

    bool isEmpty() const { return m_types.isEmpty(); }
    bool contains(const QString &typeName) const { return m_types.contains(typeName); }

    // The names of the chain that the table knows, in chain order.
    QStringList knownTypes(const QStringList &chain) const;
    // The categories of those types, each once, in chain order.
    QStringList categories(const QStringList &chain) const;
    // The same as a list of values, shared by every caller with the same chain.
    QVariantList categoryValues(const QStringList &chain) const;
    // Their property keys, each once, in chain order and then table order.
    QStringList properties(const QStringList &chain) const;
    // The property keys of one type, in table order.
    QStringList propertyKeys(const QString &typeName) const
    {
        return m_types.value(typeName).properties;
    }
    // The child key paths of one type, in table order.
    QStringList componentPaths(const QString &typeName) const
    {
        return m_types.value(typeName).components;
    }

private:
    QHash<QString, Type> m_types;
    // Merged lists by chain, filled as components ask; emptied when the table changes.
    mutable QHash<QStringList, QStringList> m_categoriesByChain;
    mutable QHash<QStringList, QVariantList> m_categoryValuesByChain;
    mutable QHash<QStringList, QStringList> m_propertiesByChain;
};

} // namespace companion
