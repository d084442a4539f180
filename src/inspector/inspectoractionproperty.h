#pragma once

#include "inspector/inspectorproperty.h"

#include <QPointer>
#include <QPushButton>

// A push button titled with the editor's title, or with the owner's value at titleKeyPath; a
// click ends in the base's edit: the undo action name, then the owner's action. With a keyPath
// the button's state follows the owner's value there (on for a true value), and a click first
// writes the state it moves to, as a button bound to a value does; without one a click only
// sends the action.
class PZInspectorActionProperty : public PZInspectorProperty
{
    Q_OBJECT

public:
    using PZInspectorProperty::PZInspectorProperty;
    ~PZInspectorActionProperty() override;

    QPushButton *button() const { return m_button; }
    // The button's state: the owner's value at keyPath, as last observed.
    bool state() const { return m_state; }

    QWidget *viewForBaselineAlignment() override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;
    QStringList keyPathsForViewUpdate() const override;

protected:
    void loadView() override;
    void editorDidInstall() override;

private:
    void click();

    QPointer<QPushButton> m_button;
    bool m_state = false;
};
