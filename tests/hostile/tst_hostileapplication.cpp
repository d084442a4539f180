/*
 * Runs the attack rows of the hostile suite against a main window controller living in the test's
 * own process. Around each row, init() builds a fresh controller and cleanup() tears it down,
 * while attack() fills a hostile::Target with callbacks into that controller and hands it to
 * runAttackRow(). Attacks drive the window through those callbacks and read back what it shows,
 * with two recursive collectors walking the inspector for its visible fields and editors. When the
 * attack is over, realCompanionIsServed() links a companion from this same process as proof that
 * the listener still works. Automatic refresh stays off, so a test peer's tree has to be
 * requested.
 */
#include "hostileattacks.h"
#include "support/testkit/testpaths.h"

#include "app/componentcontentcontroller.h"
#include "app/componentoutlinecontroller.h"
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "companion/core/link/companionclient.h"
#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/release.h"
#include "connection/server.h"
#include "connection/service.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/tabbedinspector.h"
#include "platform/value.h"
#include "samplewindow.h"
#include "testpeer/peer.h"
#include "uikit/growingtextfield.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The texts of the number fields under the node that show, by key; a field of another editor
// (a size or rectangle editor) under that editor's key and its own. A text wider than its field,
// of which the field shows a part, is marked "(cut)".
void collectShownNumbers(PZInspectorNode *node, QMap<QString, QString> &shown)
{
    if (auto *editor = qobject_cast<PZInspectorProperty *>(node)) {
        // Only the last part of the key path becomes the key: a path ending in ".frame" gives
        // "frame". Editors whose paths end alike share a key, and the one visited later replaces
        // the earlier.
        const QString key = editor->keyPath().section(u'.', -1);
        // A widget counts as visible only when its ancestors are too, so fields in a pane that is
        // not showing are left out.
        const auto shows = [](PZInspectorNumberProperty *number) {
            return number->textField() && number->textField()->isVisible();
        };
        const auto text = [](PZInspectorNumberProperty *number) {
            const QLineEdit *field = number->textField();
            // The comparison is strict: a text exactly as wide as the contents rectangle is
            // already marked as cut.
            const bool fits = QFontMetrics(field->font()).horizontalAdvance(field->text())
                < field->contentsRect().width();
            return fits ? field->text() : QStringLiteral("(cut) ") + field->text();
        };
        // The parts of a composite editor are found as its direct QObject children. With "frame"
        // as the editor's key and "originX" as the part's key path, the entry becomes
        // "frame.originX".
        const auto fields
            = editor->findChildren<PZInspectorNumberProperty *>(Qt::FindDirectChildrenOnly);
        for (PZInspectorNumberProperty *field : fields) {
            if (shows(field))
                shown.insert(key + u'.' + field->keyPath(), text(field));
        }
        if (auto *number = qobject_cast<PZInspectorNumberProperty *>(editor);
            number && shows(number))
            shown.insert(key, text(number));
    }
    for (PZInspectorNode *child : node->childNodes())
        collectShownNumbers(child, shown);
}

// The editors under the node whose views show, by key.
void collectShownEditors(PZInspectorNode *node, QMap<QString, PZInspectorProperty *> &shown)
{
    if (auto *editor = qobject_cast<PZInspectorProperty *>(node)) {
        // isViewLoaded() comes first so that view() is called only on editors that already have a
        // view.
        if (editor->isViewLoaded() && editor->view()->isVisible())
            shown.insert(editor->keyPath().section(u'.', -1), editor);
    }
    for (PZInspectorNode *child : node->childNodes())
        collectShownEditors(child, shown);
}

// Every attack of the hostile-peer suite aimed at the running application's listener: after
// each, the application is alive, its window still answers, and a real companion inside the
// sample application still connects, is listed and gets its tree.
class HostileApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void attack_data();
    void attack();

private:
    void realCompanionIsServed();
    hostile::Target::ServedPeer servedPeer();

    // Owned per row and released by cleanup(); servedPeer() and realCompanionIsServed() fill the
    // peer, the sample and the client only when they are called.
    std::unique_ptr<PZMainWindowController> m_controller;
    std::unique_ptr<SampleWindow> m_sample;
    std::unique_ptr<companion::CompanionClient> m_client;
    std::unique_ptr<testpeer::Peer> m_peer;
    std::vector<std::unique_ptr<QTcpSocket>> m_raw;
};

void HostileApplicationTest::initTestCase()
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    // Redirects the standard paths to test locations; it has to precede the first controller, so
    // that the user's own files are not used.
    QStandardPaths::setTestModeEnabled(true);
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));
    PZServer::setMaxTotalBufferedLength(qint64(128) * 1024 * 1024);
    // Serve the real companion once before any row, so that what the process builds only once
    // (the first window, styles, fonts, the sanitizer's own tables) is not counted as growth.
    init();
    // A failed QVERIFY returns only from init() itself, so the caller has to look at the test's
    // state before going on.
    if (QTest::currentTestFailed())
        return;
    realCompanionIsServed();
    cleanup();
}

void HostileApplicationTest::init()
{
    m_controller = std::make_unique<PZMainWindowController>();
    // Only the attacks ask the peers for anything.
    if (m_controller->automaticallyRefresh())
        m_controller->toggleAutomaticRefresh();
    m_controller->showWindow();
    // The collectors and the final check rely on widget visibility, so no row starts before the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->window()));
    if (!m_controller->service()->isStarted())
        QSKIP("the listener cannot listen on this machine");
}

void HostileApplicationTest::cleanup()
{
    // Connections go first and the controller last, so the listener outlives the sockets, peer and
    // client that were using it.
    m_raw.clear();
    m_peer.reset();
    m_client.reset();
    m_sample.reset();
    m_controller.reset();
    // Objects handed to deleteLater() would otherwise wait for an event loop and could still hold
    // memory when the next row measures its growth.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

hostile::Target::ServedPeer HostileApplicationTest::servedPeer()
{
    // The peer of an earlier call is destroyed here, so a ServedPeer returned before must not be
    // used after calling this again.
    m_peer.reset();
    m_peer = std::make_unique<testpeer::Peer>(*testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json"))));
    m_peer->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    const auto peerServer = [this] {
        return m_peer->isConnected()
            ? hostile::serverWithPeerPort(m_controller->readyServers(), m_peer->localPort())
            : nullptr;
    };
    // On failure the QTRY macro executes a plain return, which does not compile in a function with
    // a result. The lambda takes that return, and the check after it turns the failure into an
    // empty ServedPeer.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(peerServer(), 20000); }();
    if (QTest::currentTestFailed())
        return {};
    PZInterfaceServer *server = peerServer();
    // init() switched automatic refresh off, so the tree is asked for explicitly before waiting
    // for its components.
    server->refresh();
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(
            server->interface() && !server->interface()->components().isEmpty(), 20000);
    }();
    if (QTest::currentTestFailed())
        return {};
    return { m_peer.get(), server };
}

void HostileApplicationTest::realCompanionIsServed()
{
    m_sample = std::make_unique<SampleWindow>();
    m_sample->show();
    m_client = std::make_unique<companion::CompanionClient>();
    m_client->connectTo(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    const auto sampleServer = [this]() -> PZInterfaceServer * {
        const QList<PZInterfaceServer *> ready = m_controller->readyServers();
        // The companion inside this process, not a test peer nor another application's.
        for (PZInterfaceServer *server : ready) {
            // Both conditions are needed: the process id rules out other applications, and the
            // identifier rules out a peer that reports this process's id under
            // "org.example.sample".
            if (server->bundleIdentifier() != QStringLiteral("org.example.sample")
                && server->processIdentifier() == QCoreApplication::applicationPid())
                return server;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sampleServer(), 30000);
    QVERIFY(m_controller->connectToApplication(
        sampleServer()->bundleIdentifier(), false, sampleServer()->processIdentifier()));
    // Nothing here calls refresh(); the wait passes only if the selected server gets tree nodes
    // without it.
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->selectedServer()->interface()
            && m_controller->selectedServer()->interface()->hasTreeNodes(),
        30000);
    QVERIFY(m_controller->window()->isVisible());
}

void HostileApplicationTest::attack_data()
{
    hostile::addAttackRows();
}

void HostileApplicationTest::attack()
{
    // The callbacks capture this and are meant for the duration of the row. reportedError is left
    // unset, so attacks have to do without the owner's errors here.
    hostile::Target target;
    target.service = m_controller->service();
    target.servers = [this] { return m_controller->servers(); };
    target.servedPeer = [this] { return servedPeer(); };
    // The server must already have an interface, since it is dereferenced even for an empty list.
    // Components without a tree node are skipped, and an empty result clears the selection.
    target.select = [this](PZInterfaceServer *server, const QList<PZInterfaceComponent *> &shown) {
        m_controller->setSelectedServer(server);
        PZInterfaceTreeNodeList nodes;
        for (PZInterfaceComponent *component : shown) {
            if (PZInterfaceTreeNode *node = server->interface()->treeNodeWithComponent(component))
                nodes.append(node->shared_from_this());
        }
        server->interface()->setSelectedTreeNodes(nodes);
    };
    target.shownSnapshot
        = [this] { return m_controller->componentContentController()->shownSnapshot(); };
    target.outline = [this]() -> QTreeView * {
        return m_controller->componentOutlineController()->outlineView();
    };
    target.inspectorTook = [this](qsizetype count) {
        const PZComponentsInspector *inspector = m_controller->componentsInspector();
        // The count alone is not enough: the inspector may already list the components while it is
        // still working through the selection.
        return inspector->inspectedComponents().size() == count && !inspector->isTakingSelection();
    };
    // The server's entry in the target list, and the window's title while it is selected;
    // empty while it is not listed.
    target.shownTitles = [this](PZInterfaceServer *server) -> QStringList {
        QComboBox *popUp = m_controller->componentOutlineController()->serversPopUpButton();
        // findData() answers -1 for a server that is not listed, the same value used when there is
        // no pop-up, so both cases end in an empty list.
        const int row = popUp ? popUp->findData(platform::fromObject(server)) : -1;
        if (row < 0)
            return {};
        // Asking for the titles changes the selection: the window's title can only be read for the
        // selected server, and that server stays selected afterwards.
        m_controller->setSelectedServer(server);
        return { popUp->itemText(row), m_controller->window()->windowTitle() };
    };
    target.chooseByIdentifier = [this](const QString &identifier, qint64 processIdentifier) {
        // Null means the controller found nothing to connect to; the previously selected server is
        // not returned in its place.
        return m_controller->connectToApplication(identifier, false, processIdentifier)
            ? m_controller->selectedServer()
            : nullptr;
    };
    target.selectedServer = [this] { return m_controller->selectedServer(); };
    target.shownNumbers = [this](int pane) {
        PZComponentsInspector *inspector = m_controller->componentsInspector();
        // The pane has to be switched before collecting, because only visible fields are gathered.
        // It stays selected afterwards.
        inspector->selectInspectorWithIndex(pane);
        QMap<QString, QString> shown;
        collectShownNumbers(inspector->inspector(), shown);
        return shown;
    };
    target.shownEditors = [this](int pane) {
        PZComponentsInspector *inspector = m_controller->componentsInspector();
        inspector->selectInspectorWithIndex(pane);
        // The map holds borrowed pointers, usable only as long as the inspector keeps those
        // editors.
        QMap<QString, PZInspectorProperty *> shown;
        collectShownEditors(inspector->inspector(), shown);
        return shown;
    };
    target.shownStatus = [this] { return m_controller->window()->statusBar()->currentMessage(); };
    hostile::runAttackRow(target, m_raw, [this] { realCompanionIsServed(); });
}

} // namespace

// Windows and widgets need a full application object, which this macro creates along with main().
QTEST_MAIN(HostileApplicationTest)
#include "tst_hostileapplication.moc"
