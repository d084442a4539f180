#pragma once

#include "uikit/switchcontainerview.h"
#include "uikit/tabbar.h"

#include "inspector/inspectorplane.h"
#include "uikit/tabbardelegate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

#include "uikit/tabbaritem.h"

// The root of an inspector tree: a tab bar with one icon tab per pane (Ctrl-1, Ctrl-2, … in
// pane order) over a container that shows one pane. Leaving a pane by its tab needs the pane's
// edits to commit; the pane left is recycled and the pane shown refreshed.
class PZTabbedInspector : public PZInspectorNode, public PZTabBarDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString enabledKeyPath READ enabledKeyPath WRITE setEnabledKeyPath)

public:
    static constexpr int TabBarHeight = 22;

    explicit PZTabbedInspector(QObject *owner);
    ~PZTabbedInspector() override;

    QList<PZInspectorPlane *> panes() const;
    void setPanes(const QList<PZInspectorPlane *> &panes);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString enabledKeyPath() const { return m_enabledKeyPath; }
    void setEnabledKeyPath(const QString &keyPath) { m_enabledKeyPath = keyPath; }
    std::shared_ptr<platform::ValueTransformer> enabledValueTransformer() const
    {
        return m_enabledValueTransformer;
    }
    void setEnabledValueTransformer(const std::shared_ptr<platform::ValueTransformer> &transformer)
    {
        m_enabledValueTransformer = transformer;
    }

    PZTabBar *tabBar() const { return m_tabBar; }
    PZSwitchContainerView *containerView() const { return m_containerView; }
    PZInspectorPlane *currentInspector() const { return m_currentInspector; }
    int selectedPaneIndex() const { return m_selectedPaneIndex; }

    // Shows the pane at the index; an index outside the panes is ignored.
    void selectInspector(int index);

    std::optional<bool> tabBarShouldSelectItem(PZTabBar *tabBar, PZTabBarItem *item) override;
    void tabBarDidSelectItem(PZTabBar *tabBar, PZTabBarItem *item) override;

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QList<PZInspectorNode *> childNodes() const override;

signals:
    void enabledChanged();

protected:
    void loadView() override;

private:
    QList<QPointer<PZInspectorPlane>> m_panes;
    QList<PZTabBarItem *> m_items;
    bool m_enabled = true;
    QString m_enabledKeyPath;
    std::shared_ptr<platform::ValueTransformer> m_enabledValueTransformer;
    QPointer<PZTabBar> m_tabBar;
    QPointer<PZSwitchContainerView> m_containerView;
    QPointer<PZInspectorPlane> m_currentInspector;
    int m_selectedPaneIndex = 0;
};
