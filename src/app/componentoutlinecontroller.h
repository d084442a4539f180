#pragma once

#include "app/outlinefilter.h"
#include "app/outlineselectionread.h"
#include "app/outlinetargetbar.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/service.h"
#include "connection/treenodepredicate.h"
#include "platform/guard.h"
#include "platform/passes.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/outlineview.h"
#include "uikit/viewcontroller.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <QVariantList>

#include <memory>
#include <optional>
#include <utility>

class PZComponentOutlineControllerDelegate;
class PZOutlineExpansion;
class PZOutlineRows;
class QWidget;

namespace platform {
class TreeController;
class TreeItemModel;
class TreeNode;
}

// The left column of the main window: the connection bar with the list of targets
// (PZOutlineTargetBar), the selected target's component tree, and the search field with its
// three kind filters (PZOutlineFilter). The main window controller binds "service",
// "allowRemoteConnections", "servers" (its ready servers) and "selectedServer"; the user's
// choices go back through the delegate.
//
// The rows follow the interface's filtered tree nodes without resets, so expansion (kept by
// PZOutlineExpansion), selection and scroll position survive every refresh; only a change of
// the search text, after which every row opens afresh, resets them. The rows the user
// selects become the interface's selection (which the server sends to the target), and the
// interface's selection, however it changed, is shown as the rows' selection. This controller
// ties the parts together: the target, the filters applied to the interface, the expansion
// around them, and the selection both ways.
class PZComponentOutlineController : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(PZService *service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(bool allowRemoteConnections READ allowRemoteConnections WRITE
            setAllowRemoteConnections NOTIFY allowRemoteConnectionsChanged)
    Q_PROPERTY(QVariantList servers READ servers WRITE setServers NOTIFY serversChanged)
    Q_PROPERTY(PZInterfaceServer *selectedServer READ selectedServer WRITE setSelectedServer NOTIFY
            selectedServerChanged)
    Q_PROPERTY(bool started READ isStarted WRITE setStarted)
    Q_PROPERTY(bool connected READ isConnected)

public:
    struct Key
    {
        static constexpr QLatin1StringView service { "service" };
        static constexpr QLatin1StringView allowRemoteConnections { "allowRemoteConnections" };
        static constexpr QLatin1StringView servers { "servers" };
        static constexpr QLatin1StringView selectedServer { "selectedServer" };
        static constexpr QLatin1StringView started { "started" };
        static constexpr QLatin1StringView connected { "connected" };
        // Through the service and the selected server.
        static constexpr QLatin1StringView serviceStarted { "service.started" };
        static constexpr QLatin1StringView selectedServerConnected { "selectedServer.connected" };
        static constexpr QLatin1StringView selectedInterface { "selectedServer.interface" };
        static constexpr QLatin1StringView serversProcessClaim { "servers.processClaim" };
        static constexpr QLatin1StringView hasTreeNodes { "selectedServer.interface.hasTreeNodes" };
        static constexpr QLatin1StringView selectedTreeNodes {
            "selectedServer.interface.selectedTreeNodes"
        };
        static constexpr QLatin1StringView filteredTreeNodes {
            "selectedServer.interface.filteredTreeNodes"
        };
        // Of each row's tree node.
        static constexpr QLatin1StringView nodeHidden { "component.componentHidden" };
        static constexpr QLatin1StringView nodeCanHide { "component.componentCanHide" };
    };

    // Reads the filters stored by the last run.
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
    // Whether the listener runs. Writing it does nothing: only the connect toggle's action
    // starts and stops the listener.
    bool isStarted() const;
    // A large selection of the user's is still being read; the interface gets it at the end.
    bool isReadingSelection() const { return m_selectionRead.isReading(); }
    void setStarted(bool) { }
    bool isConnected() const;

    bool constraintsFilter() const { return m_filter->constraintsFilter(); }
    bool cellsFilter() const { return m_filter->cellsFilter(); }
    bool layersFilter() const { return m_filter->layersFilter(); }
    QString filterString() const { return m_filter->text(); }
    // The filter last built from the four filters; null when none is on.
    PZTreeNodePredicatePtr filterPredicate() const { return m_filter->predicate(); }

    // The kind filters' menu commands: each turns its filter over and stores it.
    void filterConstraints() { m_filter->toggleConstraints(); }
    void filterCells() { m_filter->toggleCells(); }
    void filterLayers() { m_filter->toggleLayers(); }
    // Adopts the search field's text as the name filter and stores it.
    void searchTextChanged(const QString &text) { m_filter->setText(text); }
    // The rows a filter change showed are still to open, in a later turn of the event loop;
    // the outline is not painted until they have.
    bool isOpeningRows() const;

    // A control placed at the right end of the connection bar (the main window's pin).
    void setConnectionBarAccessory(QWidget *accessory) { m_targetBar->setAccessory(accessory); }

    // The action bars above and below the outline.
    PZActionBar *connectionBar() const { return m_targetBar->actionBar(); }
    PZActionBar *searchBar() const { return m_filter->searchBar(); }
    QComboBox *serversPopUpButton() const { return m_targetBar->popUpButton(); }
    QToolButton *connectedButton() const { return m_targetBar->connectedButton(); }
    QLabel *notConnectedLabel() const { return m_notConnectedLabel; }
    PZOutlineView *outlineView() const { return m_outlineView; }
    QLineEdit *searchField() const { return m_filter->searchField(); }
    // The search field's menu of kind filters, and the action that opens it.
    QMenu *filterMenu() const { return m_filter->menu(); }
    QAction *filterMenuAction() const { return m_filter->menuAction(); }
    platform::TreeController *treeNodesController() const { return m_treeNodesController.get(); }
    platform::TreeItemModel *treeModel() const { return m_treeModel.get(); }
    // The row of a tree node; invalid when the filters hide it or there is no such row.
    QModelIndex indexOfTreeNode(const PZInterfaceTreeNode *node) const;
    QModelIndexList indexesOfTreeNodes(const PZInterfaceTreeNodeList &nodes) const;
    PZInterfaceTreeNode *treeNodeAtIndex(const QModelIndex &index) const;

    void viewDidInstall() override;
    void viewWillUninstall() override;

    // The outline's two columns.
    enum Column { NameColumn = 0, HiddenColumn = 1 };

signals:
    void serviceChanged();
    void allowRemoteConnectionsChanged();
    void serversChanged();
    void selectedServerChanged();

protected:
    void loadView() override;

private:
    QWidget *createOutline();
    void updateServersMenu();
    void chooseTarget();
    void updatedSelectedServer();
    void selectTarget(PZInterfaceServer *server);
    void selectConnect(bool on);
    void updateConnectedState();
    void updatedInterface();
    void updatedTreeNodes(const QVariantMap &change);
    void expandFirstTree();
    void showTargetExpansion();
    void updateFilterPredicate();
    void updateSelectedTreeNodes(qsizetype rowsAtMost);
    void readSelectionLater(PZInterface *model);
    // A pass of the read; answers whether it goes on in a later pass.
    bool readSelectionPass(platform::TimedPass &pass);
    void takeSelectedRows(const QModelIndexList &rows);
    PZOutlineSelectionRead::NodeAt nodeAtRow() const;
    void selectTreeNodes(const PZInterfaceTreeNodeList &nodes);
    void dropSelectionRead();
    void updateControllerSelection();
    void setLargeSelectionAside();
    bool rowsStillChanging() const;
    // Shows the interface's selection now, or once the rows have settled.
    void showInterfaceSelection();
    // Answers whether the interface's selection waits for the rows to settle.
    bool selectInterfaceRows();
    QList<PZInterfaceServer *> listedServers() const;
    PZInterface *interface() const;

    PZComponentOutlineControllerDelegate *m_delegate = nullptr;
    QPointer<PZService> m_service;
    bool m_allowRemoteConnections = false;
    QVariantList m_servers;
    QPointer<PZInterfaceServer> m_selectedServer;
    platform::Guard m_updatingSelectedServer;
    platform::Guard m_updatingSelectedTreeNodes;
    // Rows are being inserted, removed or moved: the view's own changes of its selection then
    // are not the user's.
    int m_applyingRows = 0;
    // Bumped whenever rows are about to come, go or move.
    quint64 m_rowChanges = 0;
    // Bumped whenever the interface's selection changes.
    quint64 m_selectionChanges = 0;
    // The rows and the selection as they were when the rows last showed the interface's
    // selection; none once the view's selection changed by itself or was set aside.
    using ShownSelection = std::pair<quint64, quint64>;
    std::optional<ShownSelection> m_shownSelection;
    // A large selection of the user's read over turns of the event loop: its rows become the
    // interface's selection once read.
    PZOutlineSelectionRead m_selectionRead;
    platform::Passes m_selectionReadPasses;
    // A large selection waits to be shown until the rows below it are made: a pass a turn
    // tries again.
    platform::Passes m_interfaceSelectionPasses;

    PZOutlineTargetBar *m_targetBar;
    PZOutlineFilter *m_filter;
    std::unique_ptr<platform::TreeController> m_treeNodesController;
    std::unique_ptr<platform::TreeItemModel> m_treeModel;
    std::unique_ptr<PZOutlineRows> m_rows;
    std::unique_ptr<PZOutlineExpansion> m_expansion;
    QPointer<PZOutlineView> m_outlineView;
    QPointer<QLabel> m_notConnectedLabel;
};
