#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PZInterfaceTreeNode;
class PZTreeNodePredicate;

using PZTreeNodePredicatePtr = std::shared_ptr<const PZTreeNodePredicate>;

// The filter of the component outline: a test of one tree node that reads the title and the
// types of the node's component (the interface model refilters when those change in place).
// Immutable and shared; the interface model compares predicates by identity, so making a new
// one (even an equal one) refilters the tree while handing the same one again does nothing.
// Made by the shell from its filter controls with the factories below.
//
// A predicate made by the factories also knows its terms (the name text and the excluded
// types), so that it can tell whether it narrows another one: the model then tests again only
// the nodes that passed before.
class PZTreeNodePredicate
{
public:
    using Test = std::function<bool(const PZInterfaceTreeNode *node)>;

    // A test of its own: it narrows no other predicate.
    explicit PZTreeNodePredicate(Test test);

    bool evaluate(const PZInterfaceTreeNode *node) const { return m_test(node); }

    // Whether every node that passes this predicate passes the other one as well, as far as
    // their terms tell: the same or more excluded types, and a name text that contains the
    // other's (or the other tests no name).
    bool narrows(const PZTreeNodePredicate &other) const;

    // Nodes whose component title contains the text, ignoring case.
    static PZTreeNodePredicatePtr nameContains(const QString &text);
    // Nodes whose component is not of the type ("NSLayoutConstraint", "NSCell", "CALayer" …).
    static PZTreeNodePredicatePtr typeExcluded(const QString &typeName);
    // The three kind filters of the outline, made once and shared.
    static PZTreeNodePredicatePtr hidingConstraints();
    static PZTreeNodePredicatePtr hidingCells();
    static PZTreeNodePredicatePtr hidingLayers();
    // Both tests; either may be null, and the other one is then answered.
    static PZTreeNodePredicatePtr conjunction(
        const PZTreeNodePredicatePtr &first, const PZTreeNodePredicatePtr &second);
    // The outline's filter from its controls: the name (none when empty) and the kinds to hide,
    // joined in the order name, constraints, cells, layers; null when no filter is on.
    static PZTreeNodePredicatePtr outlineFilter(
        const QString &name, bool hideConstraints, bool hideCells, bool hideLayers);

    // The text as names are compared: case-folded. Titles and name texts are folded alike.
    static QString foldedCase(const QString &text);

private:
    // What a predicate made by the factories tests: every name text is contained in the
    // folded title, and the component is of none of the types.
    struct Terms
    {
        QStringList foldedNames;
        QStringList excludedTypes;
    };

    PZTreeNodePredicate(Test test, Terms terms);

    Test m_test;
    std::optional<Terms> m_terms;
};

Q_DECLARE_METATYPE(PZTreeNodePredicatePtr)
