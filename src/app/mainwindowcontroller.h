#pragma once

#include "app/componentcontentcontrollerdelegate.h"
#include "app/componentoutlinecontroller.h"
#include "app/componentoutlinecontrollerdelegate.h"
#include "app/jumptoinstancesheetcontroller.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/servicedelegate.h"
#include "objectmodel/object.h"
#include "objectmodel/responder.h"
#include "platform/timer.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class PZComponentContentController;
class PZComponentOutlineController;
class PZComponentsInspector;
class PZContainerView;
class PZPrioritySplitViewDelegate;
class PZPrioritySplitViewItem;
class PZService;
class PZSplitView;
class QMainWindow;
class QMenuBar;

namespace platform {
class UndoManager;
}

// The main window and what it shows: the outline, content and inspector columns in a priority
// split view, and the listener to which the companion inside each target connects. Every
// accepted connection becomes an interface server; those whose companion has this
// application's version (and that are not this application itself) are the ready servers,
// one of which is selected and shown. The controller keeps the selected target's tree fresh
// (a one-shot refresh 2 s after each tree while automatic refresh is on), records an undo step
// for every value written to a target, and carries the window's menu commands. Created once by
// the application delegate, which keeps it for the life of the process.
class PZMainWindowController : public platform::Object,
                               public platform::Responder,
                               public platform::WindowDelegate,
                               public PZServiceDelegate,
                               public PZInterfaceServerDelegate,
                               public PZComponentOutlineControllerDelegate,
                               public PZComponentContentControllerDelegate,
                               public PZJumpToInstanceSheetControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(PZService *service READ service CONSTANT)
    Q_PROPERTY(QVariantList servers READ serversValue)
    Q_PROPERTY(QVariantList readyServers READ readyServersValue)
    Q_PROPERTY(PZInterfaceServer *selectedServer READ selectedServer WRITE setSelectedServer)
    Q_PROPERTY(QString windowTitle READ windowTitle)
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop)
    Q_PROPERTY(bool allowRemoteConnections READ allowRemoteConnections)
    Q_PROPERTY(bool automaticallyRefresh READ automaticallyRefresh)

public:
    // The outline shows this controller's servers and selection under the same names.
    struct Key
    {
        using Outline = PZComponentOutlineController::Key;
        static constexpr QLatin1StringView service = Outline::service;
        static constexpr QLatin1StringView servers = Outline::servers;
        static constexpr QLatin1StringView readyServers { "readyServers" };
        static constexpr QLatin1StringView selectedServer = Outline::selectedServer;
        static constexpr QLatin1StringView windowTitle { "windowTitle" };
        static constexpr QLatin1StringView allowRemoteConnections = Outline::allowRemoteConnections;
        static constexpr QLatin1StringView automaticallyRefresh { "automaticallyRefresh" };
        // Through the selected server.
        static constexpr QLatin1StringView selectedServerDisplayName {
            "selectedServer.displayName"
        };
        static constexpr QLatin1StringView selectedServerProcessIdentifier {
            "selectedServer.processIdentifier"
        };
        // Every listed target's: one's claim can change the others' titles.
        static constexpr QLatin1StringView readyServersProcessClaim { "readyServers.processClaim" };
        static constexpr QLatin1StringView selectedServerConnected
            = Outline::selectedServerConnected;
        static constexpr QLatin1StringView selectedServerSelectionMode {
            "selectedServer.selectionMode"
        };
        static constexpr QLatin1StringView selectedInterface = Outline::selectedInterface;
        static constexpr QLatin1StringView selectedTreeNodes = Outline::selectedTreeNodes;
        static constexpr QLatin1StringView imageResources {
            "selectedServer.interface.imageResources"
        };
        static constexpr QLatin1StringView soundResources {
            "selectedServer.interface.soundResources"
        };
    };

    // Seconds from a tree (or an edit) to the next refresh.
    static constexpr double RefreshInterval = 2.0;

    // Registers the defaults of its three preferences and reads them.
    explicit PZMainWindowController(QObject *parent = nullptr);
    ~PZMainWindowController() override;

    // The window, built on first use (windowDidLoad).
    QMainWindow *window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    // Shows the window and brings it to the front.
    void showWindow();

    PZService *service() const { return m_service.get(); }
    QList<PZInterfaceServer *> servers() const;
    QList<PZInterfaceServer *> readyServers() const;
    PZInterfaceServer *selectedServer() const { return m_selectedServer; }
    void setSelectedServer(PZInterfaceServer *server);
    // The person's own choice of target (the target list, the chooser, an attach they asked
    // for): selected, in selection mode when asked, and never replaced by an older choice still
    // awaiting a verified claim, which is dropped.
    void chooseServer(PZInterfaceServer *server, bool selectionMode);
    // Drops a choice still awaiting a verified claim, or about to be made: the person has made
    // a newer one (an attach under way, say).
    void dropAwaitedChoice();
    // The ready connection on this machine that stands for the process: one whose claim of it
    // is verified, else one the system cannot tell, else one still being checked; never one
    // whose claim was found false. Null when there is none.
    PZInterfaceServer *localConnectionOfProcess(qint64 processIdentifier) const;
    // The person's choice of a local process (the chooser, an attach, the frontmost
    // application). Its connection is chosen as chooseServer does once its claim is not in
    // doubt: one still being checked is awaited (within claimCheckTime), and when it is found
    // false, or goes, or the check does not end in time, noConnection runs instead, from a turn
    // of its own, unless the person has chosen otherwise meanwhile. Answers NO, running
    // nothing, when the process has no such connection now.
    bool chooseProcess(
        qint64 processIdentifier, bool selectionMode, std::function<void()> noConnection);
    // "Ocellan", or "Ocellan - <target> (<host>)" with a selected target.
    QString windowTitle() const;
    // The target as the target list names it, in the title and the window's messages alike: two
    // targets of one name differ by process id. A target not listed goes by its display name.
    QString targetTitle(const PZInterfaceServer *server) const;
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    bool allowRemoteConnections() const { return m_allowRemoteConnections; }
    bool automaticallyRefresh() const { return m_automaticallyRefresh; }

    // The selected target's undo history (each target has its own), or an empty one while
    // none is selected: Undo and Redo always act on the target the window shows.
    platform::UndoManager *undoManager() const override;
    // The undo history of the target's edits; null until it has one.
    platform::UndoManager *undoManagerOfServer(const PZInterfaceServer *server) const;
    PZComponentOutlineController *componentOutlineController() const
    {
        return m_componentOutlineController.get();
    }
    PZComponentContentController *componentContentController() const
    {
        return m_componentContentController.get();
    }
    PZComponentsInspector *componentsInspector() const { return m_componentsInspector.get(); }
    QToolButton *alwaysOnTopButton() const { return m_alwaysOnTopButton; }
    PZJumpToInstanceSheetController *jumpToInstanceSheetController() const
    {
        return m_jumpToInstanceSheetController.get();
    }
    // Whether a refresh is pending.
    bool isRefreshScheduled() const { return m_refreshTimer.isValid(); }

    PZInterfaceServer *interfaceServerForServer(PZServer *server) const;
    // Selects the ready target with the identifier that the target list may show (remote ones
    // only while remote connections are allowed) and, when a process id is given, that process,
    // never another of its name nor a connection whose claim of it was found false; preferring
    // one whose connection is not known to belong to another process than it claims, then one
    // whose claim is verified. Switches its selection mode on when asked. Answers whether there
    // was one. Asked by identifier alone when only targets whose claim was found false have it,
    // it chooses none of them but the first of the identifier whose claim is verified within
    // claimCheckTime (the real target may be restarting), and answers YES.
    bool connectToApplication(
        const QString &bundleIdentifier, bool selectionMode, qint64 processIdentifier = 0);
    // The ready targets a choice by identifier alone may take: those of the identifier that
    // the target list may show whose claim has not been found false. More than one, and
    // the identifier does not tell which is meant.
    QList<PZInterfaceServer *> applicationsAnswering(const QString &bundleIdentifier) const;
    // How long a choice by identifier alone, or of a process, awaits a verified claim.
    static constexpr double claimCheckTime = 5.0;
    // Whether a choice by identifier alone, or of a process, awaits a verified claim.
    bool isAwaitingClaim() const { return m_awaitedClaimTimer.isValid(); }

    // Menu commands and the refresh timer.
    void refresh();
    void scheduleRefresh();
    void stopRefreshTimer();
    void toggleAlwaysOnTop();
    void toggleAllowRemoteConnections();
    void toggleAutomaticRefresh();
    void jumpToInstance();
    // Whether the window system lets a window stay above the others.
    static bool canKeepWindowsOnTop();

    bool validateAction(const QString &action, QObject *item) const override;
    platform::UndoManager *windowWillReturnUndoManager(QWidget *window) override;

    void serviceDidConnectServer(PZService *service, PZServer *server) override;
    void interfaceServerDidEncounterError(
        PZInterfaceServer *server, const platform::Error &error) override;
    void interfaceServerDidDisconnect(PZInterfaceServer *server) override;
    void interfaceServerDidGetInfo(PZInterfaceServer *server) override;
    void interfaceServerDidRefreshInterface(PZInterfaceServer *server) override;
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *server, PZInterfaceComponent *component) override;
    void interfaceServerDidChangeValueForKey(PZInterfaceServer *server, const QString &key,
        const QVariantMap &change, PZInterfaceComponent *component, quint64 serial) override;
    void interfaceServerDidRefuseValueForKey(PZInterfaceServer *server, const QString &key,
        const QVariantMap &change, PZInterfaceComponent *component, quint64 serial,
        const PZEditRefusal &refusal) override;

    void componentOutlineControllerDidSelectServer(
        PZComponentOutlineController *controller, PZInterfaceServer *server) override;
    void componentOutlineControllerDidChooseServer(
        PZComponentOutlineController *controller, PZInterfaceServer *server) override;
    void componentOutlineControllerDidSelectTreeNodes(PZComponentOutlineController *controller,
        const PZInterfaceTreeNodeList &treeNodes) override;
    void componentContentControllerDidSelectTreeNode(
        PZComponentContentController *controller, PZInterfaceTreeNode *treeNode) override;
    void componentContentControllerDidChangeSelectionMode(
        PZComponentContentController *controller, bool selectionMode) override;
    void jumpToInstanceSheetControllerDidJumpToInstance(
        PZJumpToInstanceSheetController *controller, quint64 instance) override;

    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;

    // The last message shown in the window about a refused edit; empty when none.
    // The reason for the last refused edit while the status bar shows it.
    QString refusalMessage() const { return m_refusalMessage; }

Q_SIGNALS:
    // A target's component tree has been applied (after its refresh was asked for).
    void interfaceRefreshed(PZInterfaceServer *server);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void createPinButton();
    void createSplitView();
    // The outline's width the user left, or the default.
    static int initialOutlineWidth();
    void bindChildControllers();
    void updatedSelectedServer(PZInterfaceServer *oldServer);
    PZInterfaceServer *connectedApplication(
        const QString &bundleIdentifier, qint64 processIdentifier) const;
    void selectConnected(PZInterfaceServer *server, bool selectionMode);
    // Awaits a verified claim for a choice: `settled` answers, once the claim is no longer in
    // doubt, the target that stands for the choice (null for none), and nothing while it still
    // is. Past claimCheckTime the wait ends with none, and the late message is logged.
    void awaitClaim(std::function<std::optional<PZInterfaceServer *>()> settled, bool selectionMode,
        std::function<void()> noConnection, const QString &lateMessage);
    void chooseAwaitedClaim();
    void endAwaitedClaim(PZInterfaceServer *server);
    void applyWindowLevel();
    void showVersionWarning(PZInterfaceServer *server);
    void showRefusal(const QString &message);
    void clearRefusal();
    void dropUnplayableStep(PZInterfaceServer *server, const QString &key, const QString &title,
        const QString &shownName);
    void setServers(const QList<QPointer<PZInterfaceServer>> &servers);
    void setReadyServers(const QList<QPointer<PZInterfaceServer>> &servers);
    QVariantList serversValue() const;
    QVariantList readyServersValue() const;
    void registerActions();
    platform::UndoManager *undoManagerForEdits(const PZInterfaceServer *server);

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<PZService> m_service;
    std::unique_ptr<platform::UndoManager> m_undoManager;
    // One undo history per connected target, made by its first edit, gone with the target.
    std::unordered_map<const PZInterfaceServer *, std::unique_ptr<platform::UndoManager>>
        m_serverUndoManagers;
    std::unique_ptr<PZComponentOutlineController> m_componentOutlineController;
    std::unique_ptr<PZComponentContentController> m_componentContentController;
    std::unique_ptr<PZComponentsInspector> m_componentsInspector;
    std::unique_ptr<PZJumpToInstanceSheetController> m_jumpToInstanceSheetController;
    PZSplitView *m_splitView = nullptr;
    bool m_splitViewSized = false;
    PZPrioritySplitViewDelegate *m_splitViewDelegate = nullptr;
    QList<PZPrioritySplitViewItem *> m_splitViewItems;
    QPointer<QToolButton> m_alwaysOnTopButton;

    QList<QPointer<PZInterfaceServer>> m_servers;
    QList<QPointer<PZInterfaceServer>> m_readyServers;
    // Ready servers whose connection has ended, until they are released.
    QList<QPointer<PZInterfaceServer>> m_departedReadyServers;
    QPointer<PZInterfaceServer> m_selectedServer;
    bool m_alwaysOnTop = false;
    bool m_allowRemoteConnections = false;
    bool m_automaticallyRefresh = true;
    platform::Timer m_refreshTimer;
    // A choice by identifier alone, or of a process, that awaits a verified claim until the
    // timer fires: what settles it, and what the choice does when no target stands for it.
    struct AwaitedClaim
    {
        std::function<std::optional<PZInterfaceServer *>()> settled;
        bool selectionMode = false;
        std::function<void()> noConnection;
    };
    AwaitedClaim m_awaitedClaim;
    platform::Timer m_awaitedClaimTimer;
    // The awaited target's selection, made from a turn of its own once its claim is verified.
    platform::Timer m_awaitedChoice;

    // The undo action recorded for each edit, by server and edit number, until the target
    // refuses it or the server goes.
    QHash<QPair<const PZInterfaceServer *, quint64>, quint64> m_undoActions;
    // The target processes warned about a different companion version: identifier, host and
    // process id.
    QSet<QString> m_versionWarnings;
    QString m_refusalMessage;
    QPointer<QMessageBox> m_errorAlert;
};
