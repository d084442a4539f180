/*
 * Builds a lookup table from a decoded list of type descriptions, keyed by class name, and answers
 * queries about a chain of class names from it. Loading fills a separate table first and assigns
 * it at the end, so a refused list leaves the earlier one in place. The queries walk the chain in
 * the order given, and a name the table lacks adds nothing.
 */
#include "companion/core/typescatalog.h"

namespace companion {

namespace {

// A missing key arrives as an invalid QVariant and fails here, so an entry must carry all three
// lists, even if empty. After a failure the output may hold the items before the bad one; load()
// discards that Type whole.
bool toStringList(const QVariant &value, QStringList *out)
{
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return false;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return false;
        out->append(item.toString());
    }
    return true;
}

void appendOnce(QStringList *list, const QStringList &items)
{
    for (const QString &item : items) {
        if (!list->contains(item))
            list->append(item);
    }
}

} // namespace

bool TypesCatalog::load(const QVariant &types, QString *problem)
{
    if (types.typeId() != QMetaType::QVariantList) {
        if (problem)
            *problem = QStringLiteral("\"types\" is not a list");
        return false;
    }
    QHash<QString, Type> loaded;
    int skipped = 0;
    for (const QVariant &entryValue : types.toList()) {
        const QVariantMap entry = entryValue.toMap();
        const QVariant className = entry.value(QStringLiteral("class"));
        Type type;
        const bool valid = className.typeId() == QMetaType::QString
            && toStringList(entry.value(QStringLiteral("categories")), &type.categories)
            && toStringList(entry.value(QStringLiteral("properties")), &type.properties)
            && toStringList(entry.value(QStringLiteral("components")), &type.components);
        if (!valid) {
            ++skipped;
            continue;
        }
        // A class listed twice keeps its later entry, as insert() replaces the value.
        loaded.insert(className.toString(), type);
    }
    m_types = loaded;
    // Skipped entries still count as success, so a caller can get true together with a message.
    if (problem && skipped)
        *problem = QStringLiteral("%1 malformed entries skipped").arg(skipped);
    return true;
}

QStringList TypesCatalog::knownTypes(const QStringList &chain) const
{
    QStringList known;
    for (const QString &name : chain) {
        if (m_types.contains(name))
            known.append(name);
    }
    return known;
}

QStringList TypesCatalog::categories(const QStringList &chain) const
{
    QStringList result;
    // Categories [a, b] followed by [b, c] give a, b, c: the first occurrence sets the position.
    for (const QString &name : chain)
        appendOnce(&result, m_types.value(name).categories);
    return result;
}

QStringList TypesCatalog::properties(const QStringList &chain) const
{
    QStringList result;
    for (const QString &name : chain)
        appendOnce(&result, m_types.value(name).properties);
    return result;
}

} // namespace companion
