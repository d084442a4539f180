#pragma once

#include "connection/interfaceserver.h"
#include "connection/service.h"
#include "uikit/viewcontroller.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTreeView>
#include <QVariantList>

#include <memory>

class PZComponentOutlineControllerDelegate;
class QWidget;

namespace platform {
class TreeController;
class TreeItemModel;
}

// The left column of the main window: the connection bar with the list of targets, and the
// selected target's component tree. The main window controller binds "service",
// "allowRemoteConnections", "servers" (its ready servers) and "selectedServer"; the user's
// choices go back through the delegate. The tree rows follow the interface's filtered tree
// nodes without resets, and the rows the user selects become the interface's selection.
class PZComponentOutlineController : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(PZService *service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(bool allowRemoteConnections READ allowRemoteConnections WRITE
            setAllowRemoteConnections NOTIFY allowRemoteConnectionsChanged)
    Q_PROPERTY(QVariantList servers READ servers WRITE setServers NOTIFY serversChanged)
    Q_PROPERTY(PZInterfaceServer *selectedServer READ selectedServer WRITE setSelectedServer NOTIFY
            selectedServerChanged)

public:
    explicit PZComponentOutlineController(QObject *parent = nullptr);
    ~PZComponentOutlineController() override;

    PZComponentOutlineControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZComponentOutlineControllerDelegate *delegate) { m_delegate = delegate; }

    PZService *service() const { return m_service; }
    void setService(PZService *service);
    bool allowRemoteConnections() const { return m_allowRemoteConnections; }
    void setAllowRemoteConnections(bool allow);
    QVariantList servers() const { return m_servers; }
    void setServers(const QVariantList &servers);
    PZInterfaceServer *selectedServer() const { return m_selectedServer; }
    void setSelectedServer(PZInterfaceServer *server);

    // A control placed at the right end of the connection bar (the main window's pin).
    void setConnectionBarAccessory(QWidget *accessory);

    QComboBox *serversPopUpButton() const { return m_serversPopUpButton; }
    QTreeView *outlineView() const { return m_outlineView; }
    platform::TreeController *treeNodesController() const { return m_treeNodesController.get(); }

    void viewDidInstall() override;
    void viewWillUninstall() override;

signals:
    void serviceChanged();
    void allowRemoteConnectionsChanged();
    void serversChanged();
    void selectedServerChanged();

protected:
    void loadView() override;

private:
    void updateServersMenu();
    void updatedSelectedServer();
    void selectTarget(int row);
    void updateSelectedTreeNodes();
    void updateConnectedState();
    QList<PZInterfaceServer *> listedServers() const;

    PZComponentOutlineControllerDelegate *m_delegate = nullptr;
    QPointer<PZService> m_service;
    bool m_allowRemoteConnections = false;
    QVariantList m_servers;
    QPointer<PZInterfaceServer> m_selectedServer;
    bool m_updatingSelectedServer = false;
    bool m_updatingSelectedTreeNodes = false;

    std::unique_ptr<platform::TreeController> m_treeNodesController;
    std::unique_ptr<platform::TreeItemModel> m_treeModel;
    QPointer<QComboBox> m_serversPopUpButton;
    QPointer<QTreeView> m_outlineView;
    QPointer<QLabel> m_notConnectedLabel;
    QPointer<QWidget> m_connectionBar;
    QPointer<QWidget> m_accessory;
};
