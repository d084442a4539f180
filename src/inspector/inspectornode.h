#pragma once

#include "uikit/view.h"

#include "uikit/viewcontroller.h"

#include <QList>
#include <QPointer>
#include <QString>

// Base of every node of an inspector tree: a view controller over one owner object, against
// which every key path of the node is evaluated. The owner is held weakly and must exist at
// creation; everything else is set by the builder afterwards, children last, as one ordered
// list. A container names its children (childNodes); the node forwards refresh and
// prepareForReuse to them, and commitEditing and discardEditing to those that edit.
class PZInspectorNode : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView title { "title" };
    };

    // Fails the assertion "owner" when there is none.
    explicit PZInspectorNode(QObject *owner);

    QObject *owner() const { return m_owner; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Forwarded to childNodes in order.
    virtual void refresh();
    virtual void prepareForReuse();
    // Forwarded to editingChildNodes in order (commit stops at the first NO), then the node's own.
    bool commitEditing() override;
    void discardEditing() override;

    // The children of a container; none for a leaf.
    virtual QList<PZInspectorNode *> childNodes() const { return {}; }
    // The children whose editing a commit or discard reaches: by default all.
    virtual QList<PZInspectorNode *> editingChildNodes() const { return childNodes(); }

signals:
    void titleChanged();

protected:
    template <typename Node> static QList<PZInspectorNode *> nodeList(const QList<Node *> &nodes)
    {
        return QList<PZInspectorNode *>(nodes.cbegin(), nodes.cend());
    }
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
