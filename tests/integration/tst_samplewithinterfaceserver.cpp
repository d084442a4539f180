#include "companion/core/companionclient.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/interfacetreenode.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "platform/keyvaluecoding.h"
#include "samplewindow.h"

#include "ocellan_version.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// What the main window controller does with a connection, as far as this test needs it.
class Shell : public PZServiceDelegate, public PZInterfaceServerDelegate
{
public:
    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        interfaceServer = std::make_unique<PZInterfaceServer>(server);
        interfaceServer->setDelegate(this);
    }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { ++infos; }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { ++refreshes; }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *component) override
    {
        picked = component;
    }
    void interfaceServerDidChangeValueForKey(
        PZInterfaceServer *, const QString &, const QVariantMap &, PZInterfaceComponent *) override
    {
        ++edits;
    }
    void interfaceServerDidDisconnect(PZInterfaceServer *) override { ++disconnects; }
    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override
    {
        ++errors;
    }

    std::unique_ptr<PZInterfaceServer> interfaceServer;
    int infos = 0, refreshes = 0, edits = 0, disconnects = 0, errors = 0;
    PZInterfaceComponent *picked = nullptr;
};

} // namespace

class SampleWithInterfaceServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reportsInfoWithTheVersion();
    void reportsTheWindowButtonsAndMenus();
    void editingATitleChangesTheLiveButton();
    void editFetchesASnapshotOfTheSelection();
    void clickInSelectionModeSelectsTheComponent();

private:
    void refresh();
    PZInterfaceComponentPtr component(const QString &type, const QString &title) const;
    PZInterfaceServer *server() const { return m_shell.interfaceServer.get(); }

    Shell m_shell;
    std::unique_ptr<PZService> m_service;
    std::unique_ptr<SampleWindow> m_window;
    std::unique_ptr<companion::CompanionClient> m_client;
};

void SampleWithInterfaceServerTest::init()
{
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("ocellan"));
    m_shell = {};
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(&m_shell);
    m_service->start();
    QVERIFY(m_service->isStarted());
    m_window = std::make_unique<SampleWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_client = std::make_unique<companion::CompanionClient>();
    m_client->connectTo(QStringLiteral("127.0.0.1"), m_service->port());
    QTRY_VERIFY(m_shell.infos == 1);
}

void SampleWithInterfaceServerTest::cleanup()
{
    m_client.reset();
    m_shell.interfaceServer.reset();
    m_window.reset();
    m_service.reset();
}

void SampleWithInterfaceServerTest::refresh()
{
    const int before = m_shell.refreshes;
    server()->refresh();
    QTRY_VERIFY(m_shell.refreshes > before);
}

PZInterfaceComponentPtr SampleWithInterfaceServerTest::component(
    const QString &type, const QString &title) const
{
    const auto components = server()->interfaceComponentsByIndex();
    for (const PZInterfaceComponentPtr &candidate : components) {
        if (candidate->types().contains(type)
            && candidate->properties().value(QStringLiteral("title")).toString() == title)
            return candidate;
    }
    return nullptr;
}

void SampleWithInterfaceServerTest::reportsInfoWithTheVersion()
{
    QCOMPARE(server()->version(), QStringLiteral(OCELLAN_SHORT_VERSION));
    QVERIFY(server()->isVersionValid());
    QVERIFY(server()->isBundleIdentifierValid());
    QVERIFY(server()->isLocal());
}

void SampleWithInterfaceServerTest::reportsTheWindowButtonsAndMenus()
{
    refresh();
    const PZInterfaceComponentPtr window
        = component(QStringLiteral("NSWindow"), QStringLiteral("Ocellan Sample"));
    QVERIFY(window);
    QVERIFY(window->properties().contains(QStringLiteral("frame")));
    QVERIFY(server()->interface()->treeNodeWithComponent(window.get()));

    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    QVERIFY(button->types().contains(QStringLiteral("NSControl")));
    QVERIFY(button->types().contains(QStringLiteral("NSView")));
    QVERIFY(button->categories().contains(QStringLiteral("NSButtonCategory")));
    QCOMPARE(button->componentTitle(), button->className() + QStringLiteral(" - Push Me"));
    QVERIFY(server()->interface()->treeNodeWithComponent(button.get()));

    QVERIFY(component(QStringLiteral("NSMenu"), QStringLiteral("&File"))
        || component(QStringLiteral("NSMenu"), QStringLiteral("File")));
}

void SampleWithInterfaceServerTest::editingATitleChangesTheLiveButton()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    auto *live = m_window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);

    // A key the target never reports: it goes once the target's own properties arrive.
    QVariantMap marked = button->properties();
    marked.insert(QStringLiteral("marker"), true);
    button->setProperties(marked);

    platform::setValue(button.get(), QStringLiteral("Edited"), QStringLiteral("title"));
    QCOMPARE(m_shell.edits, 1);
    QTRY_COMPARE(live->text(), QStringLiteral("Edited"));
    QTRY_VERIFY(!button->properties().contains(QStringLiteral("marker")));
    QCOMPARE(
        button->properties().value(QStringLiteral("title")).toString(), QStringLiteral("Edited"));
}

void SampleWithInterfaceServerTest::editFetchesASnapshotOfTheSelection()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    PZInterfaceTreeNode *node = server()->interface()->treeNodeWithComponent(button.get());
    QVERIFY(node);
    server()->interface()->setSelectedTreeNodes({ node->shared_from_this() });
    QVERIFY(button->componentImage().isNull());

    platform::setValue(button.get(), true, QStringLiteral("enabled"));
    QTRY_VERIFY(!button->componentImage().isNull());
    QVERIFY(button->componentImage().width() > 10);
}

void SampleWithInterfaceServerTest::clickInSelectionModeSelectsTheComponent()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    auto *live = m_window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QSignalSpy clicked(live, &QPushButton::clicked);

    server()->setSelectionMode(true);
    // Commands are handled in order: once this refresh is answered, selection mode is on.
    refresh();
    QTest::mouseClick(live, Qt::LeftButton);

    QTRY_COMPARE(m_shell.picked, button.get());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!server()->selectionMode());
    const PZInterfaceTreeNodeList selected = server()->interface()->selectedTreeNodes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.constFirst()->component().get(), button.get());
}

QTEST_MAIN(SampleWithInterfaceServerTest)
#include "tst_samplewithinterfaceserver.moc"
