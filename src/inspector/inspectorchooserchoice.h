#pragma once

#include "inspector/inspectornode.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QVariant>

// One alternative of a chooser: the pop-up item (title, image, hidden, enabled), the owner
// value that selects it, and its own rows (slivers and nested choosers).
class PZInspectorChooserChoice : public PZInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(bool hidden READ isHidden WRITE setHidden)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

public:
    explicit PZInspectorChooserChoice(QObject *owner);

    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    QList<PZInspectorNode *> sliversAndChoosers() const;
    void setSliversAndChoosers(const QList<PZInspectorNode *> &members);

    QList<PZInspectorNode *> childNodes() const override;

protected:
    void loadView() override;

private:
    QIcon m_image;
    QVariant m_value;
    bool m_hidden = false;
    bool m_enabled = true;
    QList<QPointer<PZInspectorNode>> m_members;
};
