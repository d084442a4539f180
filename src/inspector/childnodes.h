#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// A node's children are held weakly (a child may be destroyed by its owner); these helpers
// answer the ones still alive and adopt a new list.
template <typename Node> QList<Node *> liveNodes(const QList<QPointer<Node>> &stored)
{
    QList<Node *> nodes;
    for (const QPointer<Node> &node : stored)
        if (node)
            nodes.append(node);
    return nodes;
}

// Replaces the stored children by the non-null nodes given, parented to the owner. Answers
// whether anything changed, so the caller announces it only then.
template <typename Node>
bool adoptNodes(QObject *owner, QList<QPointer<Node>> &stored, const QList<Node *> &nodes)
{
    if (nodes == liveNodes(stored))
        return false;
    stored.clear();
    for (Node *node : nodes) {
        if (!node)
            continue;
        node->setParent(owner);
        stored.append(node);
    }
    return true;
}
