#pragma once

#include "inspector/inspectorproperty.h"

#include <QPointer>
#include <QPushButton>

// A push button titled with the editor's title, or with the owner's value at titleKeyPath; a
// click ends in the base's edit: the undo action name, then the owner's action.
class PZInspectorActionProperty : public PZInspectorProperty
{
    Q_OBJECT

public:
    using PZInspectorProperty::PZInspectorProperty;
    ~PZInspectorActionProperty() override;

    QPushButton *button() const { return m_button; }

    QWidget *viewForBaselineAlignment() override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;
    QStringList keyPathsForViewUpdate() const override;

protected:
    void loadView() override;

private:
    QPointer<QPushButton> m_button;
};
