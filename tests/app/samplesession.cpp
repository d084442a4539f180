/*
 * Builds what the application tests run against, a main window and a sample that connects to the
 * port of its service, and finds servers and tree nodes in the result. start() and
 * startSampleProcess() both begin with showWindow(), which makes the controller and so the port,
 * then bring up their sample and end in selectSample(). Each step returns false at the first
 * failure and leaves what was built so far for stop() to take down. The node searches share one
 * walk over the selected server's tree.
 */
#include "samplesession.h"

#include "app/preferencekeys.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/server.h"
#include "connection/service.h"
#include "platform/userdefaults.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <vector>

SampleSession::SampleSession() = default;

SampleSession::~SampleSession()
{
    // Left to the members' own destruction, the sample window would go before the controller, and
    // deferred deletions would not be delivered here.
    stop();
}

void SampleSession::setUpApplication()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationDisplayName(QStringLiteral("Ocellan"));
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));
}

void SampleSession::clearPreferences()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    for (const QLatin1StringView key : { PZAutomaticallyRefreshKey, PZAllowRemoteConnectionsKey,
             PZAlwaysOnTopKey, PZFilterConstraintsKey, PZFilterCellsKey, PZFilterLayersKey,
             PZFilterStringKey, PZOutlineWidthKey })
        defaults->remove(key);
}

bool SampleSession::start()
{
    if (!showWindow())
        return false;
    m_sample = std::make_unique<SampleWindow>();
    m_sample->show();
    if (!QTest::qWaitForWindowExposed(m_sample.get()))
        return false;
    m_client = std::make_unique<companion::CompanionClient>();
    m_client->connectTo(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    // The sample lives in this process, so its server is known by the test's own process id.
    return selectSample(QCoreApplication::applicationPid());
}

bool SampleSession::startSampleProcess(const QProcessEnvironment &environment)
{
    if (!showWindow())
        return false;
    m_sampleProcess = std::make_unique<SampleProcess>();
    return m_sampleProcess->start(m_controller->service()->port(), environment)
        && selectSample(m_sampleProcess->processIdentifier());
}

bool SampleSession::showWindow()
{
    m_controller = std::make_unique<PZMainWindowController>();
    m_controller->showWindow();
    return QTest::qWaitForWindowExposed(m_controller->window())
        && m_controller->service()->isStarted();
}

// Companions of other applications on this machine may connect too: selects the sample's.
bool SampleSession::selectSample(qint64 processIdentifier)
{
    if (!QTest::qWaitFor([&] { return readyServerOfProcess(processIdentifier) != nullptr; }, 20000))
        return false;
    // The server is looked up by process id, so a companion that connected earlier is not taken by
    // mistake.
    m_controller->setSelectedServer(readyServerOfProcess(processIdentifier));
    return QTest::qWaitFor([this] { return interface() && interface()->hasTreeNodes(); }, 20000);
}

void SampleSession::stop()
{
    // Resetting an empty pointer does nothing, so this also runs after a start that failed half
    // way, and a second time from the destructor.
    m_client.reset();
    m_sampleProcess.reset();
    m_controller.reset();
    m_sample.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PZInterface *SampleSession::interface() const
{
    PZInterfaceServer *selected = m_controller ? m_controller->selectedServer() : nullptr;
    return selected ? selected->interface() : nullptr;
}

PZInterfaceServer *SampleSession::readyServerOfProcess(qint64 processIdentifier) const
{
    const QList<PZInterfaceServer *> ready = m_controller->readyServers();
    for (PZInterfaceServer *server : ready) {
        if (server->processIdentifier() == processIdentifier)
            return server;
    }
    return nullptr;
}

PZInterfaceServer *SampleSession::readyServerOfPeerPort(quint16 port) const
{
    const QList<PZInterfaceServer *> ready = m_controller->readyServers();
    for (PZInterfaceServer *server : ready) {
        // Port 0 matches no server, even one that reports 0 itself.
        if (port != 0 && server->server()->peerPort() == port)
            return server;
    }
    return nullptr;
}

PZInterfaceTreeNode *SampleSession::nodeWithTitle(const QString &type, const QString &title) const
{
    return nodeWithProperty(type, QStringLiteral("title"), title);
}

PZInterfaceTreeNode *SampleSession::nodeWithProperty(
    const QString &type, const QString &property, const QVariant &value) const
{
    // A string is compared by text, so "12" also finds a property stored as the number 12.
    const bool text = value.typeId() == QMetaType::QString;
    return nodeMatching([&](const PZInterfaceComponent &component) {
        return component.types().contains(type)
            && (text ? component.properties().value(property).toString() == value.toString()
                     : component.properties().value(property) == value);
    });
}

PZInterfaceTreeNode *SampleSession::nodeMatching(
    const std::function<bool(const PZInterfaceComponent &)> &test) const
{
    if (!interface())
        return nullptr;
    // The last entry is taken first: with roots A and B, B and everything below it are tested
    // before A.
    std::vector<PZInterfaceTreeNode *> pending;
    for (const PZInterfaceTreeNodePtr &root : interface()->treeNodes())
        pending.push_back(root.get());
    while (!pending.empty()) {
        PZInterfaceTreeNode *node = pending.back();
        pending.pop_back();
        const PZInterfaceComponent *component = node->component().get();
        if (component && test(*component))
            return node;
        for (const PZInterfaceTreeNodePtr &child : node->childNodes())
            pending.push_back(child.get());
    }
    return nullptr;
}

bool SampleSession::refresh()
{
    // wait() counts only signals that arrive while it runs the event loop, so the refresh has to
    // finish after refresh() returns.
    QSignalSpy refreshed(m_controller.get(), &PZMainWindowController::interfaceRefreshed);
    m_controller->refresh();
    return refreshed.wait(20000);
}
