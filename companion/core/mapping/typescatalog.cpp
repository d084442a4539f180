/*
 * Turns the "types" value into a table by class name and answers lookups that merge the entries
 * along a type chain. A load fills a new table aside, then puts it in place and empties the three
 * caches, whose merges came from the old one. The lookups are const yet fill those caches on first
 * use, so concurrent calls would need a lock.
 */
#include "companion/core/mapping/typescatalog.h"

#include "wire/fields.h"
#include "wire/names.h"

#include <QSet>

namespace companion {

namespace {

// The lists of the chain's types joined in order, each entry once.
template <typename Part>
QStringList mergedLists(
    const QHash<QString, TypesCatalog::Type> &types, const QStringList &chain, Part part)
{
    QStringList result;
    // Keeps the first place of an item: lists [x, y] and [y, z] give [x, y, z].
    QSet<QString> seen;
    for (const QString &name : chain) {
        const auto type = types.constFind(name);
        if (type == types.cend())
            continue;
        for (const QString &item : (*type).*part) {
            if (!seen.contains(item)) {
                seen.insert(item);
                result.append(item);
            }
        }
    }
    return result;
}

} // namespace

bool TypesCatalog::load(const QVariant &types, QString *problem)
{
    // A value of another kind leaves the present table and its caches untouched.
    if (types.typeId() != QMetaType::QVariantList) {
        if (problem)
            *problem = QStringLiteral("\"types\" is not a list");
        return false;
    }
    QHash<QString, Type> loaded;
    int skipped = 0;
    for (const QVariant &entryValue : types.toList()) {
        const QVariantMap entry = entryValue.toMap();
        const QVariant className = entry.value(wire::key::className);
        const std::optional<QStringList> categories
            = wire::textList(entry.value(wire::key::categories));
        const std::optional<QStringList> properties
            = wire::textList(entry.value(wire::key::properties));
        const std::optional<QStringList> components
            = wire::textList(entry.value(wire::key::components));
        // One unusable list drops the whole entry. An entry that is no map becomes an empty one,
        // has no class name and is dropped here too.
        if (className.typeId() != QMetaType::QString || !categories || !properties || !components) {
            ++skipped;
            continue;
        }
        // A class name sent twice keeps the later entry, since insert replaces.
        loaded.insert(className.toString(), { *categories, *properties, *components });
    }
    m_types = loaded;
    m_categoriesByChain.clear();
    m_categoryValuesByChain.clear();
    m_propertiesByChain.clear();
    // A load that skips entries still succeeds, so callers must go by the result, not by whether
    // there is text in problem.
    if (problem && skipped)
        *problem = QStringLiteral("%1 malformed entries skipped").arg(skipped);
    return true;
}

QStringList TypesCatalog::knownTypes(const QStringList &chain) const
{
    // Unlike the merged lists, a name repeated in the chain is repeated here.
    QStringList known;
    for (const QString &name : chain) {
        if (m_types.contains(name))
            known.append(name);
    }
    return known;
}

// Every component of a type asks for the same chain: each chain is merged once per table.
QStringList TypesCatalog::categories(const QStringList &chain) const
{
    auto cached = m_categoriesByChain.constFind(chain);
    if (cached == m_categoriesByChain.cend())
        cached = m_categoriesByChain.insert(chain, mergedLists(m_types, chain, &Type::categories));
    return *cached;
}

QVariantList TypesCatalog::categoryValues(const QStringList &chain) const
{
    auto cached = m_categoryValuesByChain.constFind(chain);
    if (cached == m_categoryValuesByChain.cend()) {
        // Built from categories(), so the merge itself runs once for both caches.
        const QStringList names = categories(chain);
        cached = m_categoryValuesByChain.insert(chain, QVariantList(names.begin(), names.end()));
    }
    return *cached;
}

QStringList TypesCatalog::properties(const QStringList &chain) const
{
    auto cached = m_propertiesByChain.constFind(chain);
    if (cached == m_propertiesByChain.cend())
        cached = m_propertiesByChain.insert(chain, mergedLists(m_types, chain, &Type::properties));
    return *cached;
}

} // namespace companion
