#pragma once

#include "inspector/inspectornode.h"
#include "objectmodel/valuetransformer.h"
#include "observation/observations.h"

#include <memory>

// A node whose visibility follows an owner value: visible exactly while the value at
// visibleKeyPath, after visibleValueTransformer, is not nil, not a selection marker and reads as
// true. Without a key path, visible keeps what it was last set to. The node's view hides while
// it is invisible and the stacks around it close up.
class PZVisibleInspectorNode : public PZInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString visibleKeyPath READ visibleKeyPath WRITE setVisibleKeyPath NOTIFY
            visibleKeyPathChanged)

public:
    struct Key : PZInspectorNode::Key
    {
        static constexpr QLatin1StringView visible { "visible" };
        static constexpr QLatin1StringView visibleKeyPath { "visibleKeyPath" };
    };

    using Transformer = std::shared_ptr<platform::ValueTransformer>;

    explicit PZVisibleInspectorNode(QObject *owner);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    QString visibleKeyPath() const { return m_visibleKeyPath; }
    void setVisibleKeyPath(const QString &keyPath);
    Transformer visibleValueTransformer() const { return m_visibleValueTransformer; }
    void setVisibleValueTransformer(const Transformer &transformer);

    // Applies the visibility rule now.
    void updateVisible();

    // The rule itself, for a value already read and transformed.
    static bool isVisibleValue(const QVariant &value);

signals:
    void visibleChanged();
    void visibleKeyPathChanged();

protected:
    // Filed by the node under the context: the owner observation of visibleKeyPath (when there
    // is one), then one evaluation.
    void followVisibility(PZObservationContext context);
    // Filed by the node under the context: the view hidden exactly while the node is invisible.
    void bindHiddenToVisible(QWidget *view, PZObservationContext context);

    // For nodes that follow visibility from creation on: the owner observation and the
    // observation of the node's own key path, which renews them; ended at destruction.
    void bindAndConfigure();
    void unbindAndTearDown();

private:
    bool m_visible = true;
    QString m_visibleKeyPath;
    Transformer m_visibleValueTransformer;
};

// Puts the views of the nodes that have one or are visible into the container, in node order,
// and takes out every other view it holds. Each view shows as its node's visibility says: a view
// given a new parent is hidden, and the hidden binding it gets on reinstallation must not be
// overruled here. Nothing changes when the container already holds exactly those views.
void placeNodeViews(QWidget *container, const QList<PZVisibleInspectorNode *> &nodes);

// The view hidden exactly while the target's boolean key is false, filed by the owner.
void bindHiddenToNegatedKey(QObject *owner, QWidget *view, QObject *target, const QString &key,
    PZObservationContext context);
