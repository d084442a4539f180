#pragma once

#include "uikit/switchcontainerview.h"

#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/visiblenode.h"

#include <QList>
#include <QPointer>

// A labelled pop-up of alternatives with, under it, the rows of the one choice whose value
// equals the owner's value at keyPath. The chooser never writes that value itself: its pop-up
// does, and the owner's change switches the rows. A value that matches no choice shows no rows,
// also at the first install.
class PZInspectorChooser : public PZVisibleInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(QString keyPath READ keyPath WRITE setKeyPath NOTIFY keyPathChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString enabledKeyPath READ enabledKeyPath WRITE setEnabledKeyPath NOTIFY
            enabledKeyPathChanged)
    Q_PROPERTY(QString actionName READ actionName WRITE setActionName NOTIFY actionNameChanged)
    Q_PROPERTY(QString actionSelector READ actionSelector WRITE setActionSelector)

public:
    explicit PZInspectorChooser(QObject *owner);
    ~PZInspectorChooser() override;

    QString keyPath() const { return m_keyPath; }
    void setKeyPath(const QString &keyPath);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString enabledKeyPath() const { return m_enabledKeyPath; }
    void setEnabledKeyPath(const QString &keyPath);
    QString actionName() const { return m_actionName; }
    void setActionName(const QString &name);
    QString actionSelector() const { return m_actionSelector; }
    void setActionSelector(const QString &selector) { m_actionSelector = selector; }
    QList<PZInspectorChooserChoice *> choices() const;
    void setChoices(const QList<PZInspectorChooserChoice *> &choices);

    PZInspectorSliver *sliver() const { return m_sliver; }
    PZInspectorTextEnumerationProperty *property() const { return m_property; }
    PZSwitchContainerView *containerView() const { return m_containerView; }
    PZInspectorChooserChoice *currentChoice() const { return m_currentChoice; }

    // The first choice whose value equals the argument; none when no choice's does.
    PZInspectorChooserChoice *choiceForValue(const QVariant &value) const;
    void updateContentView();

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QList<PZInspectorNode *> childNodes() const override;
    QList<PZInspectorNode *> editingChildNodes() const override;

signals:
    void keyPathChanged();
    void enabledChanged();
    void enabledKeyPathChanged();
    void actionNameChanged();

protected:
    void loadView() override;

private:
    QString m_keyPath;
    bool m_enabled = true;
    QString m_enabledKeyPath;
    QString m_actionName;
    QString m_actionSelector;
    QList<QPointer<PZInspectorChooserChoice>> m_choices;
    QPointer<PZInspectorSliver> m_sliver;
    QPointer<PZInspectorTextEnumerationProperty> m_property;
    QPointer<PZSwitchContainerView> m_containerView;
    QPointer<PZInspectorChooserChoice> m_currentChoice;
};
