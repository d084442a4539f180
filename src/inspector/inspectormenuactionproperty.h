#pragma once

#include "inspector/inspectorproperty.h"

#include <QPointer>

#include <QPushButton>

class QAction;
class QMenu;

// A pull-down button offering commands of the owner: the closed button shows the editor's
// title (or the owner's value at titleKeyPath, read at each rebuild), and its menu lists the
// actions the owner holds at menuItemsKeyPath, each running its own command. It edits no
// value. An action sits in one menu at a time: the editor that rebuilt last holds the owner's
// actions. The menu is rebuilt at install and once per burst of changes of the owner's list.
// Each time the menu opens, the items that send a responder action (platform::itemAction) are
// enabled or disabled by the responder chain from the button.
class PZInspectorMenuActionProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString menuItemsKeyPath READ menuItemsKeyPath WRITE setMenuItemsKeyPath NOTIFY
            menuItemsKeyPathChanged)

public:
    explicit PZInspectorMenuActionProperty(QObject *owner);
    ~PZInspectorMenuActionProperty() override;

    QString menuItemsKeyPath() const { return m_menuItemsKeyPath; }
    void setMenuItemsKeyPath(const QString &keyPath);

    QPushButton *popUpButton() const { return m_popUpButton; }
    QMenu *menu() const;
    // The first action of the menu whose data equals the value; null when none does.
    QAction *menuItemForValue(const QVariant &value) const;

    void updateView() override;
    QWidget *viewForBaselineAlignment() override;
    QList<QWidget *> enabledControls() const override;
    QStringList keyPathsForViewUpdate() const override;

signals:
    void menuItemsKeyPathChanged();

protected:
    void loadView() override;

private:
    QString currentTitle() const;

    QString m_menuItemsKeyPath;
    QPointer<QPushButton> m_popUpButton;
};
