#include "app/componentoutlinecontroller.h"
#include "app/mainmenu.h"
#include "app/mainwindowcontroller.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/service.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "platform/userdefaults.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "samplewindow.h"
#include "support/testkit/testpaths.h"
#include "testpeer/peer.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

QAction *menuCommand(QMainWindow *window, const QString &action)
{
    const QList<QAction *> menus = window->menuBar()->actions();
    for (QAction *menuAction : menus) {
        QMenu *menu = menuAction->menu();
        if (!menu)
            continue;
        PZMainMenu::validateMenu(menu, window);
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (PZMainMenu::commandAction(item) == action)
                return item;
        }
    }
    return nullptr;
}

int visibleAlerts(QWidget *window)
{
    const auto alerts = window->findChildren<QMessageBox *>();
    return int(std::count_if(alerts.cbegin(), alerts.cend(),
        [](const QMessageBox *alert) { return alert->isVisible(); }));
}

std::unique_ptr<testpeer::Peer> makePeer(const QVariantMap &info)
{
    std::optional<testpeer::Fixture> fixture = testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")));
    if (!fixture)
        return nullptr;
    for (auto entry = info.cbegin(); entry != info.cend(); ++entry)
        fixture->info.insert(entry.key(), entry.value());
    return std::make_unique<testpeer::Peer>(*fixture);
}

} // namespace

// The real main window, offscreen, with the sample application's window and the real
// companion in this process, talking over loopback; test peers stand for other targets.
class MainWindowWithSampleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheConnectedTarget();
    void refreshesTheTreeEveryTwoSeconds();
    void nextRefreshWaitsForTheFirstTreeOfANewTarget();
    void editsUndoAndRedoThroughTheMenu();
    void refusedEditLeavesNoUndoStepAndSaysWhyInTheWindow();
    void otherTargetsLeavingKeepTheSelectedRefreshAndUndo();
    void versionWarningShowsOncePerTargetProcess();
    void windowTitleNamesTheTargetAsTheListDoes();
    void connectToApplicationPrefersTheProcess();
    void listenerRefusesRemotePeersUntilAllowed();

private:
    // The ready target of this process id, or null. Companions of other applications, which
    // find the listener over Bonjour, may connect at any moment, so the test's targets are told
    // apart by process id: the companion in this process by this one's, test peers by made-up
    // ones.
    PZInterfaceComponentPtr pushButton() const;
    void refresh();
    // One undoable title edit of the push button, named as an editor names it.
    void editTitle(const QString &title);

    SampleSession m_session;
    PZMainWindowController *m_controller = nullptr;
    SampleWindow *m_sample = nullptr;
    std::vector<std::unique_ptr<testpeer::Peer>> m_peers;
};

void MainWindowWithSampleTest::initTestCase()
{
    SampleSession::setUpApplication();
}

void MainWindowWithSampleTest::init()
{
    SampleSession::clearPreferences();
    QVERIFY(m_session.start());
    m_controller = m_session.controller();
    m_sample = m_session.sample();
}

void MainWindowWithSampleTest::cleanup()
{
    m_peers.clear();
    m_session.stop();
}

PZInterfaceComponentPtr MainWindowWithSampleTest::pushButton() const
{
    const auto components = m_controller->selectedServer()->interfaceComponentsByIndex();
    for (const PZInterfaceComponentPtr &candidate : components) {
        if (candidate->types().contains(QStringLiteral("NSButton"))
            && candidate->properties().value(QStringLiteral("title")).toString()
                == QStringLiteral("Push Me"))
            return candidate;
    }
    return nullptr;
}

void MainWindowWithSampleTest::refresh()
{
    QVERIFY(m_session.refresh());
}

void MainWindowWithSampleTest::editTitle(const QString &title)
{
    const PZInterfaceComponentPtr button = pushButton();
    QVERIFY(button);
    platform::setValue(button.get(), title, QStringLiteral("title"));
    platform::undoManager(m_controller->window())->setActionName(QStringLiteral("Set Title"));
}

void MainWindowWithSampleTest::showsTheConnectedTarget()
{
    PZInterfaceServer *server = m_controller->selectedServer();
    QComboBox *targets = m_controller->componentOutlineController()->serversPopUpButton();
    // Every ready target is listed (other applications' too).
    QTRY_COMPARE(targets->count(), int(m_controller->readyServers().size()));
    QCOMPARE(targets->currentText(), server->displayName());
    QVERIFY(server->displayName().endsWith(QStringLiteral(" (%1)").arg(server->hostName())));
    QCOMPARE(m_controller->window()->windowTitle(),
        QStringLiteral("Ocellan - %1").arg(server->displayName()));
}

void MainWindowWithSampleTest::refreshesTheTreeEveryTwoSeconds()
{
    QVERIFY(m_controller->automaticallyRefresh());
    QSignalSpy refreshed(m_controller, &PZMainWindowController::interfaceRefreshed);
    QVERIFY(refreshed.wait(20000));
    QElapsedTimer interval;
    interval.start();
    QVERIFY(m_controller->isRefreshScheduled());
    QVERIFY(refreshed.wait(20000));
    QVERIFY2(interval.elapsed() >= 1900, qPrintable(QString::number(interval.elapsed())));

    QAction *automatic
        = menuCommand(m_controller->window(), QStringLiteral("toggleAutomaticRefresh"));
    QVERIFY(automatic && automatic->isChecked());
    automatic->trigger();
    QVERIFY(!m_controller->isRefreshScheduled());
    QVERIFY(!menuCommand(m_controller->window(), QStringLiteral("toggleAutomaticRefresh"))
                 ->isChecked());
}

// A target just selected is asked for one tree; the next request is timed from its answer, so
// a large target is not asked for a second tree while it still builds the first.
void MainWindowWithSampleTest::nextRefreshWaitsForTheFirstTreeOfANewTarget()
{
    QVERIFY(m_controller->automaticallyRefresh());
    constexpr qint64 pid = 500;
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), pid } }));
    testpeer::Peer *peer = m_peers.back().get();
    peer->holdAnswersTo({ QStringLiteral("get-components") });
    peer->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfProcess(pid));
    const auto treeRequests
        = [peer] { return peer->receivedCommands().count(QStringLiteral("get-components")); };

    m_controller->setSelectedServer(m_session.readyServerOfProcess(pid));
    QTRY_COMPARE(treeRequests(), 1);
    QVERIFY(!m_controller->isRefreshScheduled());

    peer->sendHeldAnswers();
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->isRefreshScheduled(), 20000);
    QCOMPARE(treeRequests(), 1);
}

void MainWindowWithSampleTest::editsUndoAndRedoThroughTheMenu()
{
    refresh();
    auto *live = m_sample->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);
    editTitle(QStringLiteral("Edited"));
    QTRY_COMPARE(live->text(), QStringLiteral("Edited"));
    QVERIFY(m_controller->isRefreshScheduled());

    QAction *undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(undo && undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Set Title"));
    undo->trigger();
    QTRY_COMPARE(live->text(), QStringLiteral("Push Me"));

    QAction *redo = menuCommand(m_controller->window(), QStringLiteral("redo"));
    QVERIFY(redo && redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Redo Set Title"));
    redo->trigger();
    QTRY_COMPARE(live->text(), QStringLiteral("Edited"));
}

void MainWindowWithSampleTest::refusedEditLeavesNoUndoStepAndSaysWhyInTheWindow()
{
    refresh();
    const PZInterfaceComponentPtr button = pushButton();
    QVERIFY(button);
    platform::UndoManager *undoManager = platform::undoManager(m_controller->window());
    platform::setValue(button.get(), QVariant::fromValue(platform::Rect { { 0, 0 }, { 5, 5 } }),
        QStringLiteral("bounds"));
    platform::setValue(button.get(), QVariant::fromValue(platform::Rect { { 0, 0 }, { 6, 6 } }),
        QStringLiteral("bounds"));
    QVERIFY(undoManager->canUndo());
    QTRY_VERIFY(!undoManager->canUndo());
    QVERIFY(m_controller->refusalMessage().contains(QStringLiteral("cannot be set")));
    QCOMPARE(visibleAlerts(m_controller->window()), 0);
}

void MainWindowWithSampleTest::otherTargetsLeavingKeepTheSelectedRefreshAndUndo()
{
    PZInterfaceServer *selected = m_controller->selectedServer();
    refresh();
    editTitle(QStringLiteral("Kept"));
    platform::UndoManager *undoManager = platform::undoManager(m_controller->window());
    QTRY_VERIFY(undoManager->canUndo());

    constexpr qint64 other = 300;
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), other } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfProcess(other));
    m_peers.back()->close();
    QTRY_VERIFY(!m_session.readyServerOfProcess(other));

    QCOMPARE(m_controller->selectedServer(), selected);
    QVERIFY(undoManager->canUndo());
    QVERIFY(m_controller->isRefreshScheduled());
}

void MainWindowWithSampleTest::versionWarningShowsOncePerTargetProcess()
{
    PZInterfaceServer *selected = m_controller->selectedServer();
    editTitle(QStringLiteral("Kept"));
    platform::UndoManager *undoManager = platform::undoManager(m_controller->window());
    QTRY_VERIFY(undoManager->canUndo());
    const QVariantMap old { { QStringLiteral("version"), QStringLiteral("0.0") },
        { QStringLiteral("processIdentifier"), 4242 } };
    const auto oldVersionKept = [this] {
        const QList<PZInterfaceServer *> servers = m_controller->servers();
        return std::any_of(servers.cbegin(), servers.cend(),
            [](const PZInterfaceServer *server) { return server->processIdentifier() == 4242; });
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_peers.push_back(makePeer(old));
        testpeer::Peer *peer = m_peers.back().get();
        QSignalSpy gone(peer, &testpeer::Peer::disconnected);
        peer->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
        QVERIFY(gone.wait(20000));
        QTRY_VERIFY(!oldVersionKept());
        QCOMPARE(visibleAlerts(m_controller->window()), 1);
    }
    QCOMPARE(m_controller->selectedServer(), selected);
    QVERIFY(!m_session.readyServerOfProcess(4242));
    QVERIFY(undoManager->canUndo());
    QVERIFY(m_controller->isRefreshScheduled());

    // Another process of the same application is warned about again.
    const auto alerts = m_controller->window()->findChildren<QMessageBox *>();
    for (QMessageBox *alert : alerts)
        alert->close();
    QTRY_COMPARE(visibleAlerts(m_controller->window()), 0);
    m_peers.push_back(makePeer({ { QStringLiteral("version"), QStringLiteral("0.0") },
        { QStringLiteral("processIdentifier"), 4343 } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_COMPARE(visibleAlerts(m_controller->window()), 1);
}

// The title names the target as the target list does, and shows its name as text: two
// targets of one name differ by process id, and "[*]" is not the modified marker.
void MainWindowWithSampleTest::windowTitleNamesTheTargetAsTheListDoes()
{
    const QString name = QStringLiteral("Edit[*] & <b>");
    for (qint64 pid : { 100, 200 }) {
        m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), pid },
            { QStringLiteral("bundleName"), name } }));
        m_peers.back()->connectToListener(
            QStringLiteral("127.0.0.1"), m_controller->service()->port());
        QTRY_VERIFY(m_session.readyServerOfProcess(pid));
    }
    m_controller->setSelectedServer(m_session.readyServerOfProcess(200));
    const QWindow *window = m_controller->window()->windowHandle();
    QTRY_COMPARE(window->title(), QStringLiteral("Ocellan - %1 (testhost) [pid 200]").arg(name));
    m_peers.front()->close();
    QTRY_COMPARE(window->title(), QStringLiteral("Ocellan - %1 (testhost)").arg(name));
}

void MainWindowWithSampleTest::connectToApplicationPrefersTheProcess()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    for (qint64 pid : { 100, 200 }) {
        m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), pid } }));
        m_peers.back()->connectToListener(
            QStringLiteral("127.0.0.1"), m_controller->service()->port());
        QTRY_VERIFY(m_session.readyServerOfProcess(pid));
    }
    const QString identifier = QStringLiteral("org.example.sample");

    QVERIFY(m_controller->connectToApplication(identifier, false, 200));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), 200);
    QVERIFY(m_controller->connectToApplication(identifier, true));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), 100);
    QVERIFY(m_controller->selectedServer()->selectionMode());
    // An unknown process of a known application falls back to the first.
    QVERIFY(m_controller->connectToApplication(identifier, false, 999));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), 100);
    QVERIFY(!m_controller->connectToApplication(QStringLiteral("org.example.none"), false));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), 100);
    QVERIFY(m_controller->connectToApplication(sample->bundleIdentifier(), false));
    QCOMPARE(m_controller->selectedServer(), sample);
}

void MainWindowWithSampleTest::listenerRefusesRemotePeersUntilAllowed()
{
    QVERIFY(!m_controller->allowRemoteConnections());
    QVERIFY(m_controller->service()->refusesRemoteConnections());
    QAction *allow
        = menuCommand(m_controller->window(), QStringLiteral("toggleAllowRemoteConnections"));
    QVERIFY(allow && !allow->isChecked());
    allow->trigger();
    QVERIFY(!m_controller->service()->refusesRemoteConnections());
    QVERIFY(menuCommand(m_controller->window(), QStringLiteral("toggleAllowRemoteConnections"))
                ->isChecked());
    allow->trigger();
    QVERIFY(m_controller->service()->refusesRemoteConnections());
}

QTEST_MAIN(MainWindowWithSampleTest)
#include "tst_mainwindowwithsample.moc"
