#include "app/componentoutlinecontroller.h"
#include "app/componentoutlinecontrollerdelegate.h"
#include "apptesting.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"
#include "uikit/view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Stands for the main window controller: wraps every connection in an interface server, keeps
// it (a disconnected one too) and records the outline's reports.
class Targets : public QObject,
                public PZServiceDelegate,
                public PZInterfaceServerDelegate,
                public PZComponentOutlineControllerDelegate
{
public:
    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        m_servers.push_back(std::make_unique<PZInterfaceServer>(server));
        m_servers.back()->setDelegate(this);
    }
    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override { }
    void interfaceServerDidDisconnect(PZInterfaceServer *) override { }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *) override
    { }
    void interfaceServerDidChangeValueForKey(
        PZInterfaceServer *, const QString &, const QVariantMap &, PZInterfaceComponent *) override
    { }
    void componentOutlineControllerDidSelectServer(
        PZComponentOutlineController *, PZInterfaceServer *server) override
    {
        selections.append(server);
    }
    void componentOutlineControllerDidSelectTreeNodes(
        PZComponentOutlineController *, const PZInterfaceTreeNodeList &) override
    { }

    // The server of the peer with this process id, once its information is in.
    PZInterfaceServer *serverOfProcess(qint64 processIdentifier) const
    {
        for (const auto &server : m_servers) {
            if (server->processIdentifier() == processIdentifier)
                return server.get();
        }
        return nullptr;
    }

    QList<PZInterfaceServer *> selections;

private:
    std::vector<std::unique_ptr<PZInterfaceServer>> m_servers;
};

QVariantList listOf(const QList<PZInterfaceServer *> &servers)
{
    QVariantList list;
    for (PZInterfaceServer *server : servers)
        list.append(platform::fromObject(server));
    return list;
}

} // namespace

// The target list of the outline's connection bar on its own, fed by a listener with test
// peers: "No Target", the first target chosen by itself, "Not Connected" for a target whose
// connection ended, and the connect toggle that shows the listener.
class TargetListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noTargetUntilOneIsListed();
    void targetWhoseConnectionEndedShowsNotConnected();
    void connectToggleShowsTheListener();

private:
    PZInterfaceServer *connectPeer(qint64 processIdentifier);
    bool showsNoTarget() const;
    bool showsTheOutline() const;

    std::unique_ptr<Targets> m_targets;
    std::unique_ptr<PZService> m_service;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<PZComponentOutlineController> m_outline;
    std::vector<std::unique_ptr<testpeer::Peer>> m_peers;
};

void TargetListTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));
}

void TargetListTest::init()
{
    m_targets = std::make_unique<Targets>();
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(m_targets.get());
    m_service->start();
    QVERIFY(m_service->isStarted());
    m_outline = std::make_unique<PZComponentOutlineController>();
    m_outline->setDelegate(m_targets.get());
    m_outline->setService(m_service.get());
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_outline->view());
    m_window->resize(300, 500);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TargetListTest::cleanup()
{
    m_window.reset();
    m_outline.reset();
    m_peers.clear();
    m_service.reset();
    m_targets.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PZInterfaceServer *TargetListTest::connectPeer(qint64 processIdentifier)
{
    m_peers.push_back(
        apptesting::makePeer({ { QStringLiteral("processIdentifier"), processIdentifier } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_service->port());
    (void)QTest::qWaitFor(
        [&] { return m_targets->serverOfProcess(processIdentifier) != nullptr; }, 20000);
    return m_targets->serverOfProcess(processIdentifier);
}

bool TargetListTest::showsNoTarget() const
{
    const QComboBox *popUp = m_outline->serversPopUpButton();
    return !popUp->isEnabled() && popUp->currentIndex() == -1
        && popUp->placeholderText() == QStringLiteral("No Target");
}

// The outline, not the "Not Connected" label.
bool TargetListTest::showsTheOutline() const
{
    return m_outline->outlineView()->isVisible() && !m_outline->notConnectedLabel()->isVisible();
}

void TargetListTest::noTargetUntilOneIsListed()
{
    QVERIFY(showsNoTarget());
    QVERIFY(!showsTheOutline());
    QVERIFY(m_outline->notConnectedLabel()->isVisible());

    // The first target listed is chosen at once, and the delegate told.
    PZInterfaceServer *first = connectPeer(8001);
    QVERIFY(first);
    m_outline->setServers(listOf({ first }));
    QVERIFY(m_outline->serversPopUpButton()->isEnabled());
    QCOMPARE(m_outline->serversPopUpButton()->currentIndex(), 0);
    QCOMPARE(m_outline->selectedServer(), first);
    QCOMPARE(m_targets->selections, QList<PZInterfaceServer *> { first });
    QVERIFY(showsTheOutline());

    // A second one joins the list; the choice stays.
    PZInterfaceServer *second = connectPeer(8002);
    QVERIFY(second);
    m_outline->setServers(listOf({ first, second }));
    QCOMPARE(m_outline->serversPopUpButton()->count(), 2);
    QCOMPARE(m_outline->selectedServer(), first);
    QCOMPARE(m_targets->selections.size(), 1);

    // None listed: "No Target" again, and the delegate is told there is none.
    m_outline->setServers({});
    QVERIFY(showsNoTarget());
    QVERIFY(!m_outline->selectedServer());
    QCOMPARE(m_targets->selections,
        (QList<PZInterfaceServer *> { first, static_cast<PZInterfaceServer *>(nullptr) }));
    QVERIFY(!showsTheOutline());
}

// Until the main window removes it, a target whose connection ended stays chosen in the list,
// and the column says it is not connected.
void TargetListTest::targetWhoseConnectionEndedShowsNotConnected()
{
    PZInterfaceServer *target = connectPeer(8003);
    QVERIFY(target);
    m_outline->setServers(listOf({ target }));
    QCOMPARE(m_outline->selectedServer(), target);
    QVERIFY(showsTheOutline());

    m_peers.back()->close();
    QTRY_VERIFY(!target->isConnected());
    QTRY_VERIFY(m_outline->notConnectedLabel()->isVisible());
    QVERIFY(!m_outline->outlineView()->isVisible());
    QCOMPARE(m_outline->selectedServer(), target);
}

// The toggle is never enabled; it shows whether the listener runs, and writing "started" from
// outside starts and stops nothing.
void TargetListTest::connectToggleShowsTheListener()
{
    QToolButton *toggle = m_outline->connectedButton();
    QVERIFY(!toggle->isEnabled());
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());
    QVERIFY(m_outline->isStarted());

    platform::setValue(m_outline.get(), false, QStringLiteral("started"));
    QVERIFY(m_service->isStarted());
    QVERIFY(toggle->isChecked());

    m_service->stop();
    QTRY_VERIFY(!toggle->isChecked());
    QVERIFY(!m_outline->isStarted());
    m_service->start();
    QTRY_VERIFY(toggle->isChecked());
}

QTEST_MAIN(TargetListTest)
#include "tst_targetlist.moc"
