#include "app/mainwindowcontroller.h"

#include "app/applog.h"

#include "app/appresources.h"
#include "app/componentcontentcontroller.h"
#include "app/componentoutlinecontroller.h"
#include "app/componentsinspector.h"
#include "app/mainmenu.h"
#include "app/preferencekeys.h"
#include "app/refusaltext.h"
#include "app/targettitles.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/server.h"
#include "connection/service.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/undomanager.h"
#include "observation/observations.h"
#include "observation/transformers.h"
#include "observation/window.h"
#include "platform/connectentry.h"
#include "platform/log.h"
#include "platform/timer.h"
#include "platform/userdefaults.h"
#include "platform/value.h"
#include "uikit/alert.h"
#include "uikit/bartogglebutton.h"
#include "uikit/containerview.h"
#include "uikit/prioritysplitviewdelegate.h"
#include "uikit/prioritysplitviewitem.h"
#include "uikit/splitview.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {

const char bindingsContext = 0;

// Wide enough for the outline's usual class names and the inspector's longest checkbox texts.
constexpr int defaultWindowWidth = 1180;
constexpr int defaultOutlineWidth = 320;
constexpr int defaultInspectorWidth = 340;

namespace action = PZMainMenu::action;

platform::UserDefaults *defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

template <typename T> QVariantList objectList(const QList<QPointer<T>> &objects)
{
    QVariantList list;
    for (const QPointer<T> &object : objects) {
        if (object)
            list.append(platform::fromObject(object.data()));
    }
    return list;
}

template <typename T> QList<T *> liveObjects(const QList<QPointer<T>> &objects)
{
    QList<T *> list;
    for (const QPointer<T> &object : objects) {
        if (object)
            list.append(object.data());
    }
    return list;
}

void setChecked(QObject *item, bool checked)
{
    if (auto *menuItem = qobject_cast<QAction *>(item)) {
        menuItem->setCheckable(true);
        menuItem->setChecked(checked);
    }
}

} // namespace

PZMainWindowController::PZMainWindowController(QObject *parent)
    : platform::Object(parent)
{
    PZRegisterAppResources();
    PZRegisterValueTransformers();
    defaults()->registerDefaults({ { PZAlwaysOnTopKey, false },
        { PZAllowRemoteConnectionsKey, false }, { PZAutomaticallyRefreshKey, true } });
    m_automaticallyRefresh = defaults()->boolForKey(PZAutomaticallyRefreshKey);
    m_allowRemoteConnections = defaults()->boolForKey(PZAllowRemoteConnectionsKey);
    m_alwaysOnTop = defaults()->boolForKey(PZAlwaysOnTopKey);
    registerActions();
}

PZMainWindowController::~PZMainWindowController()
{
    stopRefreshTimer();
    removeAllObservationsForContext(this, &bindingsContext);
    // The servers go without reporting back: a report would select and refresh another target
    // in a controller that is going. The selected one is told first, so that its target leaves
    // selection mode.
    const QList<PZInterfaceServer *> servers = liveObjects(m_servers);
    for (PZInterfaceServer *server : servers)
        server->setDelegate(nullptr);
    if (m_selectedServer)
        m_selectedServer->closeConnection();
    if (m_service && m_service->isStarted())
        m_service->stop();
    m_selectedServer = nullptr;
    m_readyServers.clear();
    m_servers.clear();
    if (m_window)
        platform::setWindowController(m_window.get(), nullptr);
    // The window's containers show the child controllers' views: the views go with the window,
    // and with them what they observe of the servers.
    m_window.reset();
    qDeleteAll(servers);
}

void PZMainWindowController::registerActions()
{
    setAction(action::alwaysOnTop, [this](QObject *) { toggleAlwaysOnTop(); });
    setAction(action::toggleAllowRemoteConnections,
        [this](QObject *) { toggleAllowRemoteConnections(); });
    setAction(action::refresh, [this](QObject *) { refresh(); });
    setAction(action::toggleAutomaticRefresh, [this](QObject *) { toggleAutomaticRefresh(); });
    setAction(action::showIdentityInspector,
        [this](QObject *) { m_componentsInspector->selectInspectorWithIndex(0); });
    setAction(action::showAttributesInspector,
        [this](QObject *) { m_componentsInspector->selectInspectorWithIndex(1); });
    setAction(action::showSizeInspector,
        [this](QObject *) { m_componentsInspector->selectInspectorWithIndex(2); });
    setAction(action::jumpToInstance, [this](QObject *) { jumpToInstance(); });
}

QMainWindow *PZMainWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

void PZMainWindowController::showWindow()
{
    QMainWindow *mainWindow = window();
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
}

void PZMainWindowController::windowDidLoad()
{
    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(PZMainWindowIdentifier);
    m_window->setMinimumSize(640, 400);
    m_window->resize(defaultWindowWidth, 700);
    m_window->installEventFilter(this);
    PZDisplayCheckpointFilter::install(m_window.get());
    platform::setWindowController(m_window.get(), this);
    PZMainMenu::install(m_window.get());
    m_window->setStatusBar(new QStatusBar);

    m_undoManager = std::make_unique<platform::UndoManager>();
    m_componentOutlineController = std::make_unique<PZComponentOutlineController>();
    m_componentOutlineController->setDelegate(this);
    m_componentContentController = std::make_unique<PZComponentContentController>();
    m_componentContentController->setDelegate(this);
    m_componentsInspector = std::make_unique<PZComponentsInspector>();
    createPinButton();
    createSplitView();

    m_service = std::make_unique<PZService>();
    m_service->setDelegate(this);
    m_service->setRefusesRemoteConnections(!m_allowRemoteConnections);
    m_service->start();
    if (!m_service->isStarted())
        PZLog(appLog, QStringLiteral("Could not listen for targets"));

    bindChildControllers();
    applyWindowLevel();
}

// The pin: a toggle at the right end of the connection bar. The title bar belongs to the
// window manager, so it cannot hold the button.
void PZMainWindowController::createPinButton()
{
    const bool canPin = canKeepWindowsOnTop();
    auto *pin
        = new PZBarToggleButton(QIcon(QStringLiteral(":/app/PZPinTemplate.svg")), QSize(14, 14),
            canPin ? tr("Show window always on top")
                   : tr("This desktop does not let a window stay on top of the others"));
    pin->setChecked(m_alwaysOnTop);
    pin->setEnabled(canPin);
    platform::connectEntry("PZMainWindowController", pin, &QToolButton::clicked, this,
        [this] { toggleAlwaysOnTop(); });
    m_alwaysOnTopButton = pin;
    m_componentOutlineController->setConnectionBarAccessory(pin);
}

// The outline starts as wide as the user left it; the content column takes what remains of
// the window.
void PZMainWindowController::createSplitView()
{
    auto *splitView = new PZSplitView(Qt::Horizontal);
    splitView->setChildrenCollapsible(false);
    const int outlineLength = initialOutlineWidth();
    const int contentLength
        = std::max(100, defaultWindowWidth - outlineLength - defaultInspectorWidth);
    const struct
    {
        PZViewController *controller;
        int minLength;
        int priority;
        int initialLength;
    } columns[] = {
        { m_componentOutlineController.get(), 250, 1, outlineLength },
        { m_componentContentController.get(), 100, 2, contentLength },
        { m_componentsInspector.get(), 260, 0, defaultInspectorWidth },
    };
    QList<int> sizes;
    for (const auto &column : columns) {
        auto *container = new PZContainerView;
        container->setChildViewController(column.controller);
        splitView->addWidget(container);
        m_splitViewItems.append(new PZPrioritySplitViewItem(
            column.minLength, 5000, uint(column.priority), false, splitView));
        sizes.append(column.initialLength);
    }
    m_splitViewDelegate = new PZPrioritySplitViewDelegate(splitView, splitView);
    m_splitViewDelegate->setItems(m_splitViewItems);
    splitView->setDelegate(m_splitViewDelegate);
    splitView->setSizes(sizes);
    platform::connectEntry("PZMainWindowController", splitView, &QSplitter::splitterMoved, this,
        [splitView] { defaults()->setValue(PZOutlineWidthKey, splitView->sizes().value(0)); });
    m_window->setCentralWidget(splitView);
    m_splitView = splitView;
    // The columns are sized again once the split view has its real width: before it is shown,
    // the width is Qt's default and the priorities would shrink every column to its minimum.
    splitView->installEventFilter(this);
}

void PZMainWindowController::bindChildControllers()
{
    const QVariantMap noOptions;
    const QVariantMap nilOrNo { { platform::ValueTransformerNameBindingOption,
        PZNilOrNoTransformerName } };
    // The window's title property has the same name as this controller's.
    addBindingWithObject(this, m_window.get(), Key::windowTitle, this, Key::windowTitle, noOptions,
        &bindingsContext);
    using Outline = PZComponentOutlineController::Key;
    addBindingWithObject(this, m_componentOutlineController.get(), this,
        { { QString(Outline::service), QString(Key::service) },
            { QString(Outline::allowRemoteConnections), QString(Key::allowRemoteConnections) },
            { QString(Outline::servers), QString(Key::readyServers) },
            { QString(Outline::selectedServer), QString(Key::selectedServer) } },
        noOptions, &bindingsContext);
    using Content = PZComponentContentController::Key;
    addBindingWithObject(this, m_componentContentController.get(), Content::interface, this,
        Key::selectedInterface, noOptions, &bindingsContext);
    addBindingWithObject(this, m_componentContentController.get(), Content::selectionMode, this,
        Key::selectedServerSelectionMode, nilOrNo, &bindingsContext);
    addBindingWithObject(this, m_componentContentController.get(), Content::enabled, this,
        Key::selectedServerConnected, nilOrNo, &bindingsContext);
    using Inspector = PZComponentsInspector::Key;
    addBindingWithObject(this, m_componentsInspector.get(), Inspector::treeNodes, this,
        Key::selectedTreeNodes, noOptions, &bindingsContext);
    addObservationWithObject(this, this, Key::selectedTreeNodes, PZChangedObservingOption,
        &PZMainWindowController::clearRefusal, &bindingsContext);
    addObservationWithObject(this, this, Key::readyServersProcessClaim, 0,
        &PZMainWindowController::chooseAwaitedClaim, &bindingsContext);
    addBindingWithObject(this, m_componentsInspector.get(), Inspector::imageResources, this,
        Key::imageResources, noOptions, &bindingsContext);
    addBindingWithObject(this, m_componentsInspector.get(), Inspector::soundResources, this,
        Key::soundResources, noOptions, &bindingsContext);
}

QList<PZInterfaceServer *> PZMainWindowController::servers() const
{
    return liveObjects(m_servers);
}

QList<PZInterfaceServer *> PZMainWindowController::readyServers() const
{
    return liveObjects(m_readyServers);
}

QVariantList PZMainWindowController::serversValue() const
{
    return objectList(m_servers);
}

QVariantList PZMainWindowController::readyServersValue() const
{
    return objectList(m_readyServers);
}

void PZMainWindowController::setServers(const QList<QPointer<PZInterfaceServer>> &servers)
{
    willChangeValue(Key::servers);
    m_servers = servers;
    didChangeValue(Key::servers);
}

void PZMainWindowController::setReadyServers(const QList<QPointer<PZInterfaceServer>> &servers)
{
    willChangeValue(Key::readyServers);
    m_readyServers = servers;
    didChangeValue(Key::readyServers);
}

void PZMainWindowController::setSelectedServer(PZInterfaceServer *server)
{
    if (m_selectedServer == server)
        return;
    PZInterfaceServer *oldServer = m_selectedServer;
    // A target the person has been shown keeps its place when the listener needs one.
    if (server)
        server->server()->setStanding(PZServer::Standing::Shown);
    willChangeValue(Key::selectedServer);
    m_selectedServer = server;
    didChangeValue(Key::selectedServer);
    updatedSelectedServer(oldServer);
}

QString PZMainWindowController::windowTitle() const
{
    const QString name = QApplication::applicationDisplayName();
    if (!m_selectedServer)
        return name;
    QString target = targetTitle(m_selectedServer);
    // "[*]" in a window title is the modified marker; in a target's name it is text.
    target.replace(QLatin1StringView("[*]"), QLatin1StringView("[*][*]"));
    return QStringLiteral("%1 - %2").arg(name, target);
}

QString PZMainWindowController::targetTitle(const PZInterfaceServer *server) const
{
    const QList<PZInterfaceServer *> listed = readyServers();
    const qsizetype index = listed.indexOf(server);
    return index < 0 ? server->displayName() : PZServerTitles(listed).at(index);
}

QStringList PZMainWindowController::keyPathsForValuesAffectingKey(const QString &key) const
{
    if (key == Key::windowTitle)
        return { Key::selectedServerDisplayName, Key::selectedServerProcessIdentifier,
            Key::readyServersProcessClaim, Key::readyServers };
    return platform::Object::keyPathsForValuesAffectingKey(key);
}

PZInterfaceServer *PZMainWindowController::interfaceServerForServer(PZServer *server) const
{
    for (PZInterfaceServer *candidate : servers()) {
        if (candidate->server() == server)
            return candidate;
    }
    return nullptr;
}

bool PZMainWindowController::connectToApplication(
    const QString &bundleIdentifier, bool selectionMode, qint64 processIdentifier)
{
    dropAwaitedChoice();
    PZInterfaceServer *found = connectedApplication(bundleIdentifier, processIdentifier);
    if (!found)
        return false;
    const bool claimFalse = found->processClaim() == PZInterfaceServer::ProcessClaim::NotOwned;
    // A connection found not to be the process it claims never stands for that process.
    if (processIdentifier != 0 && claimFalse) {
        PZLog(appLog,
            QStringLiteral("Only a target whose claim of process %1 is false is called %2")
                .arg(processIdentifier)
                .arg(platform::describe(bundleIdentifier, 100)));
        return false;
    }
    if (processIdentifier == 0 && claimFalse) {
        PZLog(appLog,
            QStringLiteral("Only a target whose process claim is false is called %1; awaiting "
                           "one whose claim is verified")
                .arg(platform::describe(bundleIdentifier, 100)));
        awaitClaim(
            [this, bundleIdentifier]() -> std::optional<PZInterfaceServer *> {
                PZInterfaceServer *named = connectedApplication(bundleIdentifier, 0);
                if (!named || named->processClaim() != PZInterfaceServer::ProcessClaim::Owned)
                    return std::nullopt;
                return named;
            },
            selectionMode, nullptr,
            QStringLiteral("No target called %1 with a verified process claim came")
                .arg(platform::describe(bundleIdentifier, 100)));
        return true;
    }
    selectConnected(found, selectionMode);
    return true;
}

// A target whose connection is not the process it claims to be is chosen only when no other
// has the identifier; among the rest, one whose claim is verified before one not checked yet
// (or that cannot be), else the first.
PZInterfaceServer *PZMainWindowController::connectedApplication(
    const QString &bundleIdentifier, qint64 processIdentifier) const
{
    PZInterfaceServer *found = nullptr;
    const auto rank = [](const PZInterfaceServer *server) {
        using Claim = PZInterfaceServer::ProcessClaim;
        const bool claimHolds = server->processClaim() != Claim::NotOwned;
        const bool verified = server->processClaim() == Claim::Owned;
        return 2 * int(claimHolds) + int(verified);
    };
    for (PZInterfaceServer *server : readyServers()) {
        if (server->bundleIdentifier() != bundleIdentifier)
            continue;
        if (!server->isLocal() && !m_allowRemoteConnections)
            continue;
        if (processIdentifier != 0 && server->processIdentifier() != processIdentifier)
            continue;
        if (!found || rank(server) > rank(found))
            found = server;
    }
    return found;
}

QList<PZInterfaceServer *> PZMainWindowController::applicationsAnswering(
    const QString &bundleIdentifier) const
{
    QList<PZInterfaceServer *> answering;
    for (PZInterfaceServer *server : readyServers()) {
        if (server->bundleIdentifier() == bundleIdentifier
            && (server->isLocal() || m_allowRemoteConnections)
            && server->processClaim() != PZInterfaceServer::ProcessClaim::NotOwned)
            answering.append(server);
    }
    return answering;
}

void PZMainWindowController::chooseServer(PZInterfaceServer *server, bool selectionMode)
{
    dropAwaitedChoice();
    if (server)
        selectConnected(server, selectionMode);
    else
        setSelectedServer(nullptr);
}

// A later choice replaces one still awaiting a claim, or about to be made.
void PZMainWindowController::dropAwaitedChoice()
{
    m_awaitedClaimTimer.invalidate();
    m_awaitedChoice.invalidate();
    m_awaitedClaim = {};
}

// Another program may claim any process id: a connection stands for the process it claims
// only while that claim has not been found false.
PZInterfaceServer *PZMainWindowController::localConnectionOfProcess(qint64 processIdentifier) const
{
    if (processIdentifier <= 0)
        return nullptr;
    const auto rank = [](const PZInterfaceServer *server) {
        using Claim = PZInterfaceServer::ProcessClaim;
        switch (server->processClaim()) {
        case Claim::Owned:
            return 3;
        case Claim::CannotTell:
            return 2;
        case Claim::Unchecked:
            return 1;
        case Claim::NotOwned:
            break;
        }
        return 0;
    };
    PZInterfaceServer *found = nullptr;
    for (PZInterfaceServer *server : readyServers()) {
        if (server->isLocal() && server->isConnected()
            && server->processIdentifier() == processIdentifier && rank(server) > 0
            && (!found || rank(server) > rank(found)))
            found = server;
    }
    return found;
}

bool PZMainWindowController::chooseProcess(
    qint64 processIdentifier, bool selectionMode, std::function<void()> noConnection)
{
    PZInterfaceServer *found = localConnectionOfProcess(processIdentifier);
    if (!found)
        return false;
    if (found->processClaim() != PZInterfaceServer::ProcessClaim::Unchecked) {
        chooseServer(found, selectionMode);
        return true;
    }
    // The claim is still being looked up: the connection may be another program's.
    awaitClaim(
        [this, processIdentifier]() -> std::optional<PZInterfaceServer *> {
            PZInterfaceServer *standing = localConnectionOfProcess(processIdentifier);
            if (standing && standing->processClaim() == PZInterfaceServer::ProcessClaim::Unchecked)
                return std::nullopt;
            if (!standing)
                PZLog(appLog,
                    QStringLiteral("No connection of process %1 has a claim that holds")
                        .arg(processIdentifier));
            return standing;
        },
        selectionMode, std::move(noConnection),
        QStringLiteral("The claim of process %1 was not checked in time").arg(processIdentifier));
    return true;
}

void PZMainWindowController::selectConnected(PZInterfaceServer *server, bool selectionMode)
{
    setSelectedServer(server);
    if (selectionMode)
        server->setSelectionMode(true);
}

void PZMainWindowController::awaitClaim(std::function<std::optional<PZInterfaceServer *>()> settled,
    bool selectionMode, std::function<void()> noConnection, const QString &lateMessage)
{
    dropAwaitedChoice();
    m_awaitedClaim = { std::move(settled), selectionMode, std::move(noConnection) };
    m_awaitedClaimTimer = platform::Timer::singleShot(
        claimCheckTime,
        [this, lateMessage] {
            PZLog(appLog, lateMessage);
            endAwaitedClaim(nullptr);
        },
        static_cast<QObject *>(this));
}

// A ready target or a checked claim came while a choice awaits one.
void PZMainWindowController::chooseAwaitedClaim()
{
    if (!m_awaitedClaimTimer.isValid())
        return;
    if (const std::optional<PZInterfaceServer *> settled = m_awaitedClaim.settled())
        endAwaitedClaim(*settled);
}

// Ends the wait: the target that stands for the choice is chosen, or what the choice does
// without one is run, from a turn of its own (outside the announcement of the claim, which the
// window's bindings still deliver), which a newer choice drops.
void PZMainWindowController::endAwaitedClaim(PZInterfaceServer *server)
{
    m_awaitedClaimTimer.invalidate();
    AwaitedClaim awaited = std::exchange(m_awaitedClaim, {});
    m_awaitedChoice = platform::Timer::singleShot(
        0,
        [this, server = QPointer(server), selectionMode = awaited.selectionMode,
            noConnection = std::move(awaited.noConnection)] {
            if (server && server->isConnected() && readyServers().contains(server.data()))
                selectConnected(server, selectionMode);
            else if (noConnection)
                noConnection();
        },
        static_cast<QObject *>(this));
}

// Leaves the previous target's selection mode and highlight, then shows the new one fresh
// with its highlight: only the target the window shows is tinted. The next automatic refresh is
// scheduled once the answer has arrived, as after every refresh: a large target would otherwise
// be asked for a second tree before it has sent the first.
void PZMainWindowController::updatedSelectedServer(PZInterfaceServer *oldServer)
{
    if (oldServer == m_selectedServer)
        return;
    if (oldServer && oldServer->selectionMode())
        oldServer->setSelectionMode(false);
    if (oldServer)
        oldServer->setShowsSelection(false);
    stopRefreshTimer();
    if (m_selectedServer) {
        m_selectedServer->setShowsSelection(true);
        m_selectedServer->refresh();
    }
}

void PZMainWindowController::refresh()
{
    if (m_selectedServer)
        m_selectedServer->refresh();
}

void PZMainWindowController::scheduleRefresh()
{
    m_refreshTimer.invalidate();
    m_refreshTimer = platform::Timer::singleShot(
        RefreshInterval, [this] { refresh(); }, static_cast<QObject *>(this));
}

void PZMainWindowController::stopRefreshTimer()
{
    m_refreshTimer.invalidate();
    m_refreshTimer = {};
}

bool PZMainWindowController::canKeepWindowsOnTop()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void PZMainWindowController::toggleAlwaysOnTop()
{
    m_alwaysOnTop = !m_alwaysOnTop;
    if (m_window && m_alwaysOnTop) {
        m_window->raise();
        m_window->activateWindow();
    }
    applyWindowLevel();
    defaults()->setValue(PZAlwaysOnTopKey, m_alwaysOnTop);
}

// Through the native window: changing a shown widget's flags would hide it.
void PZMainWindowController::applyWindowLevel()
{
    if (m_alwaysOnTopButton)
        m_alwaysOnTopButton->setChecked(m_alwaysOnTop);
    if (!m_window || !canKeepWindowsOnTop())
        return;
    m_window->winId();
    if (QWindow *handle = m_window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
}

void PZMainWindowController::toggleAllowRemoteConnections()
{
    willChangeValue(Key::allowRemoteConnections);
    m_allowRemoteConnections = !m_allowRemoteConnections;
    didChangeValue(Key::allowRemoteConnections);
    if (m_service)
        m_service->setRefusesRemoteConnections(!m_allowRemoteConnections);
    defaults()->setValue(PZAllowRemoteConnectionsKey, m_allowRemoteConnections);
}

void PZMainWindowController::toggleAutomaticRefresh()
{
    willChangeValue(Key::automaticallyRefresh);
    m_automaticallyRefresh = !m_automaticallyRefresh;
    didChangeValue(Key::automaticallyRefresh);
    if (m_automaticallyRefresh)
        scheduleRefresh();
    else
        stopRefreshTimer();
    defaults()->setValue(PZAutomaticallyRefreshKey, m_automaticallyRefresh);
}

void PZMainWindowController::jumpToInstance()
{
    if (!m_jumpToInstanceSheetController) {
        m_jumpToInstanceSheetController = std::make_unique<PZJumpToInstanceSheetController>();
        m_jumpToInstanceSheetController->setDelegate(this);
    }
    m_jumpToInstanceSheetController->beginSheetModalForWindow(window());
}

bool PZMainWindowController::validateAction(const QString &name, QObject *item) const
{
    if (name == action::toggleAllowRemoteConnections) {
        setChecked(item, m_allowRemoteConnections);
    } else if (name == action::toggleAutomaticRefresh) {
        setChecked(item, m_automaticallyRefresh);
    } else if (name == action::alwaysOnTop) {
        setChecked(item, m_alwaysOnTop);
        return canKeepWindowsOnTop();
    } else if (name == action::refresh) {
        return m_selectedServer && m_selectedServer->isConnected();
    }
    return true;
}

platform::UndoManager *PZMainWindowController::windowWillReturnUndoManager(QWidget *)
{
    return undoManager();
}

// Made on first use, so that a grouping begun before the first edit of a target groups it.
platform::UndoManager *PZMainWindowController::undoManager() const
{
    if (m_selectedServer && m_readyServers.contains(m_selectedServer))
        return const_cast<PZMainWindowController *>(this)->undoManagerForEdits(m_selectedServer);
    return m_undoManager.get();
}

platform::UndoManager *PZMainWindowController::undoManagerOfServer(
    const PZInterfaceServer *server) const
{
    const auto found = m_serverUndoManagers.find(server);
    return found == m_serverUndoManagers.end() ? nullptr : found->second.get();
}

platform::UndoManager *PZMainWindowController::undoManagerForEdits(const PZInterfaceServer *server)
{
    std::unique_ptr<platform::UndoManager> &manager = m_serverUndoManagers[server];
    if (!manager)
        manager = std::make_unique<platform::UndoManager>();
    return manager.get();
}

int PZMainWindowController::initialOutlineWidth()
{
    const qint64 stored = defaults()->integerForKey(PZOutlineWidthKey);
    return stored > 0 ? int(std::clamp<qint64>(stored, 250, 5000)) : defaultOutlineWidth;
}

bool PZMainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splitView && event->type() == QEvent::Show && !m_splitViewSized) {
        m_splitViewSized = true;
        const int handles = m_splitView->handleWidth() * (m_splitView->count() - 1);
        const int outline = initialOutlineWidth();
        const int content
            = std::max(100, m_splitView->width() - handles - outline - defaultInspectorWidth);
        m_splitView->setSizes({ outline, content, defaultInspectorWidth });
    }
    // A full-screen window has no room for the pin.
    if (watched == m_window.get() && event->type() == QEvent::WindowStateChange
        && m_alwaysOnTopButton)
        m_alwaysOnTopButton->setVisible(!m_window->isFullScreen());
    return platform::Object::eventFilter(watched, event);
}

void PZMainWindowController::serviceDidConnectServer(PZService *, PZServer *server)
{
    auto *interfaceServer = new PZInterfaceServer(server);
    interfaceServer->setDelegate(this);
    auto servers = m_servers;
    servers.append(interfaceServer);
    setServers(servers);
}

void PZMainWindowController::interfaceServerDidGetInfo(PZInterfaceServer *server)
{
    if (!server->isVersionValid()) {
        showVersionWarning(server);
        server->closeConnection();
        return;
    }
    if (!server->isBundleIdentifierValid()) {
        server->closeConnection();
        return;
    }
    if (m_readyServers.contains(server))
        return;
    auto ready = m_readyServers;
    ready.append(server);
    setReadyServers(ready);
}

// Once per target process: a companion that reconnects after being turned away is not
// announced again.
void PZMainWindowController::showVersionWarning(PZInterfaceServer *server)
{
    const QString process = QStringLiteral("%1\n%2\n%3")
                                .arg(server->bundleIdentifier(), server->hostName(),
                                    QString::number(server->processIdentifier()));
    if (m_versionWarnings.contains(process))
        return;
    m_versionWarnings.insert(process);
    PZAlert::Options warning;
    warning.message = tr("Warning");
    warning.informativeText = tr("The application is using a different version of the server "
                                 "framework. Please update the framework in your application "
                                 "and/or restart the application to load a new version.");
    warning.style = PZAlert::CriticalStyle;
    warning.cancelButtonTitle = tr("OK");
    PZAlert::showSheetModalForWindow(window(), warning);
}

// Only this target's refresh and undo steps go with it; the selected target keeps its own.
void PZMainWindowController::interfaceServerDidDisconnect(PZInterfaceServer *server)
{
    if (server == m_selectedServer)
        stopRefreshTimer();
    for (auto entry = m_undoActions.begin(); entry != m_undoActions.end();) {
        if (entry.key().first == server)
            entry = m_undoActions.erase(entry);
        else
            ++entry;
    }
    auto ready = m_readyServers;
    if (ready.removeAll(server) > 0)
        m_departedReadyServers.append(server);
    setReadyServers(ready);
    auto all = m_servers;
    all.removeAll(server);
    setServers(all);
    // The outline chooses the next target while its view is shown; without it, the first that
    // may be chosen unasked.
    if (m_selectedServer == server)
        setSelectedServer(PZInterfaceServer::firstChosenUnasked(readyServers()));
    // Its undo history goes with it; it may be playing a step whose write broke the connection.
    if (auto history = m_serverUndoManagers.extract(server))
        history.mapped().release()->deleteLater();
    // An error, if that is why the connection ended, is told right after this.
    server->deleteLater();
}

// Only a target the user has seen listed is worth a sheet, and one sheet at a time: a peer that
// never introduced itself, or one that keeps failing, only leaves lines in the log.
void PZMainWindowController::interfaceServerDidEncounterError(
    PZInterfaceServer *server, const platform::Error &error)
{
    PZLog(
        appLog, QStringLiteral("%1: %2").arg(server->description(), error.localizedDescription()));
    m_departedReadyServers.removeAll(nullptr);
    const bool listed = m_readyServers.contains(server) || m_departedReadyServers.contains(server);
    if (!listed || m_errorAlert)
        return;
    m_errorAlert = PZAlert::showErrorSheetForWindow(window(), error.localizedDescription());
}

void PZMainWindowController::interfaceServerDidRefreshInterface(PZInterfaceServer *server)
{
    // A tree a target sent after it was no longer the selected one does not time the next.
    if (m_automaticallyRefresh && server == m_selectedServer)
        scheduleRefresh();
    emit interfaceRefreshed(server);
}

void PZMainWindowController::interfaceServerDidReceiveSelectedComponent(
    PZInterfaceServer *, PZInterfaceComponent *)
{
    showWindow();
}

void PZMainWindowController::interfaceServerDidChangeValueForKey(PZInterfaceServer *server,
    const QString &key, const QVariantMap &change, PZInterfaceComponent *component, quint64 serial)
{
    const QVariant old = platform::nilForNull(change.value(platform::KeyValueChangeOldKey));
    const std::weak_ptr<PZInterfaceComponent> weakComponent = component->weak_from_this();
    const QString title = component->componentTitle();
    // Named as the inspector shows the key now: once the component has gone, no editor shows it.
    const QString shownName = m_componentsInspector->shownNameOfKey(key);
    // The action only joins the step of the edit under way, which the undo manager shapes and
    // names (UndoManager::performEdit); a write outside an edit makes its event's step.
    const quint64 identifier = undoManagerForEdits(server)->registerUndo(
        server, [this, server = QPointer(server), weakComponent, key, old, title, shownName] {
            // A component that the last tree no longer holds has left the target, even while
            // it waits to be let go of with the rest of what left.
            const PZInterfaceComponentPtr target = weakComponent.lock();
            if (target && server && server->componentWithIndex(target->index()) == target)
                platform::setValue(target.get(), old, key);
            else if (server)
                dropUnplayableStep(server, key, title, shownName);
        });
    if (identifier != 0)
        m_undoActions.insert({ server, serial }, identifier);
    clearRefusal();
    scheduleRefresh();
}

// The change did not happen: its undo step goes, and the window says why.
void PZMainWindowController::interfaceServerDidRefuseValueForKey(PZInterfaceServer *server,
    const QString &key, const QVariantMap &change, PZInterfaceComponent *component, quint64 serial,
    const PZEditRefusal &refusal)
{
    const quint64 identifier = m_undoActions.take({ server, serial });
    if (platform::UndoManager *history = undoManagerOfServer(server))
        history->removeAction(identifier);
    const QVariant refused = change.value(platform::KeyValueChangeNewKey);
    const PZShownKey shown = m_componentsInspector->shownKey(key, refused, *component);
    showRefusal(tr("%1 did not change \u201c%2\u201d: %3")
                    .arg(targetTitle(server), shown.name,
                        PZRefusalText::reason(refusal, refused, shown, component->className())));
}

// The component of an undone or redone change has left the target since (a refresh dropped
// it): nothing was written, so the step must not stay behind as if it had been played. Its
// opposite is a placeholder that goes once the playing has ended; the window says why.
void PZMainWindowController::dropUnplayableStep(
    PZInterfaceServer *server, const QString &key, const QString &title, const QString &shownName)
{
    platform::UndoManager *history = undoManagerForEdits(server);
    const quint64 placeholder = history->registerUndo(server, [] {});
    platform::Timer::singleShot(
        0,
        [manager = QPointer(history), placeholder] {
            if (manager)
                manager->removeAction(placeholder);
        },
        this);
    // The name the inspector showed when the change was recorded, unless it shows the key now.
    const QString shownNow = m_componentsInspector->shownNameOfKey(key);
    showRefusal(tr("%1 no longer has %2, so its \u201c%3\u201d was not changed.")
                    .arg(targetTitle(server), title, shownNow == key ? shownName : shownNow));
}

void PZMainWindowController::showRefusal(const QString &message)
{
    m_refusalMessage = message;
    window()->statusBar()->showMessage(message);
}

// The reason for a refusal stays until the user's next edit (refused too, it says so anew) or
// next selection; another message the window shows meanwhile stays.
void PZMainWindowController::clearRefusal()
{
    if (m_refusalMessage.isEmpty())
        return;
    if (window()->statusBar()->currentMessage() == m_refusalMessage)
        window()->statusBar()->clearMessage();
    m_refusalMessage.clear();
}

void PZMainWindowController::componentOutlineControllerDidSelectServer(
    PZComponentOutlineController *, PZInterfaceServer *server)
{
    setSelectedServer(server);
}

void PZMainWindowController::componentOutlineControllerDidChooseServer(
    PZComponentOutlineController *, PZInterfaceServer *server)
{
    chooseServer(server, false);
}

void PZMainWindowController::componentOutlineControllerDidSelectTreeNodes(
    PZComponentOutlineController *, const PZInterfaceTreeNodeList &)
{ }

void PZMainWindowController::componentContentControllerDidSelectTreeNode(
    PZComponentContentController *, PZInterfaceTreeNode *)
{ }

void PZMainWindowController::componentContentControllerDidChangeSelectionMode(
    PZComponentContentController *, bool selectionMode)
{
    if (m_selectedServer)
        m_selectedServer->setSelectionMode(selectionMode);
}

void PZMainWindowController::jumpToInstanceSheetControllerDidJumpToInstance(
    PZJumpToInstanceSheetController *, quint64 instance)
{
    PZInterface *interface = m_selectedServer ? m_selectedServer->interface() : nullptr;
    PZInterfaceTreeNode *node = interface ? interface->treeNodeWithInstance(instance) : nullptr;
    if (!node) {
        QApplication::beep();
        const QString address = QStringLiteral("0x%1").arg(instance, 0, 16);
        showRefusal(m_selectedServer
                ? tr("%1 has no component at %2").arg(targetTitle(m_selectedServer), address)
                : tr("No target is selected to find %1 in").arg(address));
        return;
    }
    interface->setSelectedTreeNodes({ node->weak_from_this().lock() });
}
