#pragma once

#include "uikit/view.h"

#include "uikit/viewcontroller.h"

#include <QList>
#include <QPointer>
#include <QString>

// Base of every node of an inspector tree: a view controller over one owner object, against
// which every key path of the node is evaluated. The owner is held weakly and must exist at
// creation; everything else is set by the builder afterwards, children last, as one ordered
// list. Containers forward refresh and prepareForReuse to their children, and commitEditing and
// discardEditing as their own rules say.
class PZInspectorNode : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    // Fails the assertion "owner" when there is none.
    explicit PZInspectorNode(QObject *owner);

    QObject *owner() const { return m_owner; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    virtual void refresh();
    virtual void prepareForReuse();

signals:
    void titleChanged();

protected:
    // The walks shared by containers: commit asks in order and stops at the first NO.
    template <typename Node> static void refreshAll(const QList<Node *> &nodes);
    template <typename Node> static void prepareAllForReuse(const QList<Node *> &nodes);
    template <typename Node> static bool commitAll(const QList<Node *> &nodes);
    template <typename Node> static void discardAll(const QList<Node *> &nodes);

private:
    QPointer<QObject> m_owner;
    QString m_title;
};

template <typename Node> void PZInspectorNode::refreshAll(const QList<Node *> &nodes)
{
    for (Node *node : nodes)
        if (node)
            node->refresh();
}

template <typename Node> void PZInspectorNode::prepareAllForReuse(const QList<Node *> &nodes)
{
    for (Node *node : nodes)
        if (node)
            node->prepareForReuse();
}

template <typename Node> bool PZInspectorNode::commitAll(const QList<Node *> &nodes)
{
    for (Node *node : nodes)
        if (node && !node->commitEditing())
            return false;
    return true;
}

template <typename Node> void PZInspectorNode::discardAll(const QList<Node *> &nodes)
{
    for (Node *node : nodes)
        if (node)
            node->discardEditing();
}
