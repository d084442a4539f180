#include "connection/treenodepredicate.h"

#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"

PZTreeNodePredicate::PZTreeNodePredicate(Test test)
    : m_test(std::move(test))
{ }

PZTreeNodePredicatePtr PZTreeNodePredicate::nameContains(const QString &text)
{
    return std::make_shared<const PZTreeNodePredicate>(
        [folded = text.toCaseFolded()](const PZInterfaceTreeNode *node) {
            const PZInterfaceComponent *component = node->component().get();
            return component && component->foldedTitle().contains(folded);
        });
}

PZTreeNodePredicatePtr PZTreeNodePredicate::typeExcluded(const QString &typeName)
{
    return std::make_shared<const PZTreeNodePredicate>([typeName](const PZInterfaceTreeNode *node) {
        const PZInterfaceComponent *component = node->component().get();
        return !component || !component->types().contains(typeName);
    });
}

PZTreeNodePredicatePtr PZTreeNodePredicate::hidingConstraints()
{
    static const PZTreeNodePredicatePtr shared = typeExcluded(PZInterfaceComponent::constraintType);
    return shared;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::hidingCells()
{
    static const PZTreeNodePredicatePtr shared = typeExcluded(QStringLiteral("NSCell"));
    return shared;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::hidingLayers()
{
    static const PZTreeNodePredicatePtr shared = typeExcluded(QStringLiteral("CALayer"));
    return shared;
}

PZTreeNodePredicatePtr PZTreeNodePredicate::conjunction(
    const PZTreeNodePredicatePtr &first, const PZTreeNodePredicatePtr &second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    return std::make_shared<const PZTreeNodePredicate>(
        [first, second](const PZInterfaceTreeNode *node) {
            return first->evaluate(node) && second->evaluate(node);
        });
}

PZTreeNodePredicatePtr PZTreeNodePredicate::outlineFilter(
    const QString &name, bool hideConstraints, bool hideCells, bool hideLayers)
{
    PZTreeNodePredicatePtr predicate = name.isEmpty() ? nullptr : nameContains(name);
    if (hideConstraints)
        predicate = conjunction(predicate, hidingConstraints());
    if (hideCells)
        predicate = conjunction(predicate, hidingCells());
    if (hideLayers)
        predicate = conjunction(predicate, hidingLayers());
    return predicate;
}
