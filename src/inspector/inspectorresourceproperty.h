#pragma once

#include "inspector/inspectorproperty.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

// The name of a resource of the inspected application (an image, a sound) in a combo box that
// completes typed text from the names the owner offers at resourcesKeyPath (the interface
// model's image or sound resources) and follows that list as it changes. Any name may be typed;
// the list only offers. Return, a pick or leaving the field writes the name when it differs.
// Nothing selected disables the box; over objects that disagree it shows "Multiple Values" and
// writes only a name the user typed or picked.
class PZInspectorResourceProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
    Q_PROPERTY(QString resourcesKeyPath READ resourcesKeyPath WRITE setResourcesKeyPath)

public:
    explicit PZInspectorResourceProperty(QObject *owner);
    ~PZInspectorResourceProperty() override;

    // What the box shows for a nil name.
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }
    // Owner key path of the list of names; read at install.
    QString resourcesKeyPath() const { return m_resourcesKeyPath; }
    void setResourcesKeyPath(const QString &keyPath) { m_resourcesKeyPath = keyPath; }

    QComboBox *comboBox() const { return m_comboBox; }
    QLabel *label() const { return m_label; }

    QWidget *viewForBaselineAlignment() override;
    void updateView() override;
    // Writes the box's name when it differs from the value, then ends the edit.
    void userDidChangeValue(QObject *sender) override;
    QWidget *captionView() const override;
    QStringList keyPathsForViewUpdate() const override;

protected:
    void loadView() override;

private:
    void updateNames();

    QString m_placeholder;
    QString m_resourcesKeyPath;
    QPointer<QComboBox> m_comboBox;
    QPointer<QLabel> m_label;
    QStringList m_names;
};
