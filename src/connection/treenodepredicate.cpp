/*
 * Builds the outline's node tests and works out when one is stricter than another. Each factory
 * pairs a lambda, which evaluate() runs on a node, with terms describing the same test, and
 * conjunction() joins both parts side by side. narrows() reads only the terms and never runs a
 * test, so a lambda changed without its terms would make it answer wrongly.
 */
#include "connection/treenodepredicate.h"

#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"

#include <algorithm>

PZTreeNodePredicate::PZTreeNodePredicate(Test test)
    : m_test(std::move(test))
{ }

PZTreeNodePredicate::PZTreeNodePredicate(Test test, Terms terms)
    : m_test(std::move(test))
    , m_terms(std::move(terms))
{ }

bool PZTreeNodePredicate::narrows(const PZTreeNodePredicate &other) const
{
    // A missing set of terms on either side means nothing can be proved, so the answer is no even
    // when a predicate is compared with itself.
    if (!m_terms || !other.m_terms)
        return false;
    const Terms &mine = *m_terms;
    const auto excludes
        = [&mine](const QString &type) { return mine.excludedTypes.contains(type); };
    const auto containsName = [&mine](const QString &name) {
        // One own name that contains the other's is enough: "button" narrows "but", since a title
        // containing "button" also contains "but", but not the other way round.
        return std::any_of(mine.foldedNames.cbegin(), mine.foldedNames.cend(),
            [&name](const QString &own) { return own.contains(name); });
    };
    return std::all_of(
               other.m_terms->excludedTypes.cbegin(), other.m_terms->excludedTypes.cend(), excludes)
        && std::all_of(
            other.m_terms->foldedNames.cbegin(), other.m_terms->foldedNames.cend(), containsName);
}

QString PZTreeNodePredicate::foldedCase(const QString &text)
{
    // Most titles are plain ASCII, whose folding is its lower case: one pass over the text
    // costs a fraction of the Unicode tables' walk.
    QString folded(text.size(), Qt::Uninitialized);
    const QChar *source = text.constData();
    QChar *target = folded.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = source[i].unicode();
        // The first character outside ASCII abandons the partly filled buffer and folds the whole
        // text anew.
        if (c >= 0x80)
            return text.toCaseFolded();
        target[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return folded;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::nameContains(const QString &text)
{
    const QString folded = foldedCase(text);
    // The constructor taking terms is private, so std::make_shared could not call it.
    return std::shared_ptr<const PZTreeNodePredicate>(new PZTreeNodePredicate(
        [folded](const PZInterfaceTreeNode *node) {
            // A node without a component fails a name test, whereas it passes typeExcluded().
            const PZInterfaceComponent *component = node->component().get();
            return component && component->foldedTitle().contains(folded);
        },
        Terms { { folded }, {} }));
}

PZTreeNodePredicatePtr PZTreeNodePredicate::typeExcluded(const QString &typeName)
{
    return std::shared_ptr<const PZTreeNodePredicate>(new PZTreeNodePredicate(
        [typeName](const PZInterfaceTreeNode *node) {
            const PZInterfaceComponent *component = node->component().get();
            return !component || !component->isKindOf(typeName);
        },
        Terms { {}, { typeName } }));
}

PZTreeNodePredicatePtr PZTreeNodePredicate::hidingConstraints()
{
    // The static keeps one object for all calls, so its identity stays the same from call to call.
    static const PZTreeNodePredicatePtr shared = typeExcluded(PZInterfaceComponent::constraintType);
    return shared;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::hidingCells()
{
    static const PZTreeNodePredicatePtr shared = typeExcluded(PZInterfaceComponent::cellType);
    return shared;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::hidingLayers()
{
    static const PZTreeNodePredicatePtr shared = typeExcluded(PZInterfaceComponent::layerType);
    return shared;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::conjunction(
    const PZTreeNodePredicatePtr &first, const PZTreeNodePredicatePtr &second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    Test test = [first, second](const PZInterfaceTreeNode *node) {
        return first->evaluate(node) && second->evaluate(node);
    };
    // With one side's terms unknown the joined predicate gets none: partial terms would let
    // narrows() claim too much about it.
    if (!first->m_terms || !second->m_terms)
        return std::make_shared<const PZTreeNodePredicate>(std::move(test));
    Terms terms = *first->m_terms;
    // Names are collected, not merged, because each must occur in the title. Repeated entries do
    // no harm, as narrows() only asks for containment.
    terms.foldedNames += second->m_terms->foldedNames;
    terms.excludedTypes += second->m_terms->excludedTypes;
    return std::shared_ptr<const PZTreeNodePredicate>(
        new PZTreeNodePredicate(std::move(test), std::move(terms)));
}

PZTreeNodePredicatePtr PZTreeNodePredicate::outlineFilter(
    const QString &name, bool hideConstraints, bool hideCells, bool hideLayers)
{
    // Starting from null lets conjunction() hand back the first active filter itself. Hiding cells
    // alone yields the shared object, while a name or two active filters yield a new one at each
    // call.
    PZTreeNodePredicatePtr predicate = name.isEmpty() ? nullptr : nameContains(name);
    if (hideConstraints)
        predicate = conjunction(predicate, hidingConstraints());
    if (hideCells)
        predicate = conjunction(predicate, hidingCells());
    if (hideLayers)
        predicate = conjunction(predicate, hidingLayers());
    return predicate;
}
