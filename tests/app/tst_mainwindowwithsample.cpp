#include "app/componentoutlinecontroller.h"
#include "app/jumptoinstancesheetcontroller.h"
#include "app/mainmenu.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "app/targetpopupbutton.h"
#include "apptesting.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/server.h"
#include "connection/service.h"
#include "inspector/valuetext.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "platform/userdefaults.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "samplewindow.h"
#include "support/testkit/testpaths.h"
#include "support/testkit/unusedprocess.h"
#include "testpeer/peer.h"
#include "wire/names.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

using testkit::unusedProcess;

using apptesting::makePeer;
using apptesting::menuCommand;
using apptesting::startHoldingPeer;

int visibleAlerts(QWidget *window)
{
    const auto alerts = window->findChildren<QMessageBox *>();
    return int(std::count_if(alerts.cbegin(), alerts.cend(),
        [](const QMessageBox *alert) { return alert->isVisible(); }));
}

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
    void undoneMaximumSizeGivesTheWindowItsSizeBack();
    void refusedEditLeavesNoUndoStepAndSaysWhyInTheWindow();
    void refusalNamesTheTargetAsTheListDoes();
    void numberTheWidgetCannotTakeIsRefused_data();
    void numberTheWidgetCannotTakeIsRefused();
    void refusalShowsTheValueAsTheInspectorDoes_data();
    void refusalShowsTheValueAsTheInspectorDoes();
    void refusalLeavesAtTheNextTakenEditOrSelection_data();
    void refusalLeavesAtTheNextTakenEditOrSelection();
    void otherTargetsLeavingKeepTheSelectedRefreshAndUndo();
    void undoActsOnTheSelectedTargetsEditsOnly();
    void editOfATargetNotShownJoinsItsOwnHistory();
    void undoStepsOfATargetLeaveWithIt();
    void onlyTheSelectedTargetHighlightsItsSelection();
    void outlineStartsWideAndKeepsTheWidthTheUserGaveIt();
    void targetPopUpElidesWhatDoesNotFit();
    void openTargetListKeepsTheRowsOfTargetsThatStay();
    void versionWarningShowsOncePerTargetProcess();
    void windowTitleNamesTheTargetAsTheListDoes();
    void windowTitleFollowsAnotherTargetsClaim();
    void connectToApplicationPrefersTheProcess();
    void connectByProcessNeverTakesAFalseClaimant_data();
    void connectByProcessNeverTakesAFalseClaimant();
    void connectByIdentifierAwaitsAVerifiedClaim();
    void listenerRefusesRemotePeersUntilAllowed();
    void remoteTargetIsNeverSelectedWhileRemoteConnectionsAreRefused();
    void selectingAnotherTargetEndsTheFormersSelectionMode();
    void jumpToInstanceSelectsTheComponentWithThatAddress();
    void pinHidesInFullScreen();

private:
    // The ready target of this process id, or null. Companions of other applications, which
    // find the listener over Bonjour, may connect at any moment, so the test's targets are told
    // apart by process id: the companion in this process by this one's, test peers by made-up
    // ones.
    PZInterfaceComponentPtr pushButton() const;
    void refresh();
    // One undoable title edit of the push button, named as an editor names it.
    void editTitle(const QString &title);
    // A test peer of that made-up process id, connected, selected and with its tree in.
    PZInterfaceServer *selectPeer(qint64 processIdentifier);
    // One undoable title edit of the selected peer's window.
    void editPeerWindowTitle(const QString &title);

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
    constexpr qint64 pid = unusedProcess(500);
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

// A maximum size that shrank the window comes back with Undo, and so does the window's size.
void MainWindowWithSampleTest::undoneMaximumSizeGivesTheWindowItsSizeBack()
{
    refresh();
    PZInterfaceComponentPtr window;
    for (const PZInterfaceComponentPtr &candidate :
        m_controller->selectedServer()->interfaceComponentsByIndex()) {
        if (candidate->types().contains(QStringLiteral("NSWindow"))
            && candidate->properties().value(QStringLiteral("title")) == m_sample->windowTitle())
            window = candidate;
    }
    QVERIFY(window);
    const QSize before = m_sample->size();
    QVERIFY(before.width() > 500);

    platform::setValue(window.get(), QVariant::fromValue(platform::Size { 500, 0 }),
        QStringLiteral("pzContentMaxSize"));
    QTRY_COMPARE(m_sample->maximumSize(), QSize(500, 0));
    QTRY_COMPARE(m_sample->width(), 500);

    QAction *undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(undo && undo->isEnabled());
    undo->trigger();
    QTRY_COMPARE(m_sample->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QTRY_COMPARE(m_sample->size(), before);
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

// The window's message names the target as the target list and the title do: with another
// target of its name listed, by its process id too.
void MainWindowWithSampleTest::refusalNamesTheTargetAsTheListDoes()
{
    refresh();
    PZInterfaceServer *sample = m_controller->selectedServer();
    QVERIFY(sample);
    const qint64 other = qint64(1) << 23;
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), other },
        { QStringLiteral("bundleName"), sample->bundleName() },
        { QStringLiteral("hostName"), sample->hostName() } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfProcess(other));
    QCOMPARE(m_controller->selectedServer(), sample);

    const PZInterfaceComponentPtr button = pushButton();
    QVERIFY(button);
    platform::setValue(button.get(), QVariant::fromValue(platform::Rect { { 0, 0 }, { 5, 5 } }),
        QStringLiteral("bounds"));
    QTRY_VERIFY(!m_controller->refusalMessage().isEmpty());
    const QString expected = QStringLiteral("%1 [pid %2] did not change")
                                 .arg(sample->displayName())
                                 .arg(QCoreApplication::applicationPid());
    QVERIFY2(m_controller->refusalMessage().startsWith(expected),
        qPrintable(m_controller->refusalMessage()));
}

void MainWindowWithSampleTest::numberTheWidgetCannotTakeIsRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("stepper below its minimum") << "NSStepper"
                                               << "spinBox"
                                               << "doubleValue" << QVariant(-5);
    QTest::newRow("stepper above its maximum") << "NSStepper"
                                               << "spinBox"
                                               << "doubleValue" << QVariant(500);
    QTest::newRow("visible items below zero") << "NSComboBox"
                                              << "comboBox"
                                              << "numberOfVisibleItems" << QVariant(-3);
}

// A number the target's widget cannot take comes back refused: the edit leaves no undo step,
// the window says why, and the next tree shows the widget as it was.
void MainWindowWithSampleTest::numberTheWidgetCannotTakeIsRefused()
{
    QFETCH(QString, type);
    QFETCH(QString, identifier);
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    refresh();
    PZInterfaceTreeNode *node
        = m_session.nodeWithProperty(type, QStringLiteral("identifier"), identifier);
    QVERIFY(node);
    const PZInterfaceComponentPtr component = node->component();
    const QVariant before = component->properties().value(key);
    QVERIFY(before.isValid());
    platform::UndoManager *undoManager = platform::undoManager(m_controller->window());
    platform::setValue(component.get(), value, key);
    QVERIFY(undoManager->canUndo());
    QTRY_VERIFY(!undoManager->canUndo());
    QVERIFY2(
        m_controller->refusalMessage().contains(key), qPrintable(m_controller->refusalMessage()));
    refresh();
    QVERIFY(platform::isEqual(component->properties().value(key), before));
}

void MainWindowWithSampleTest::refusalShowsTheValueAsTheInspectorDoes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rect") << "NSButton"
                          << "Move Me"
                          << "frame"
                          << QVariant::fromValue(platform::Rect { { 200, 30 }, { -50, 28 } })
                          << "X 200, Y 30, Width -50, Height 28";
    QTest::newRow("size") << "NSWindow"
                          << "Ocellan Sample"
                          << "pzContentMinSize" << QVariant::fromValue(platform::Size { -4.5, 12 })
                          << "Width -4.5, Height 12";
    // Its description is longer than the target quotes of it.
    const QVariant precise = QVariant::fromValue(
        platform::Rect { { 200.123456789012, 30.987654321098 }, { -50.5555555555555, 28.25 } });
    QTest::newRow("rect described at length") << "NSButton"
                                              << "Move Me"
                                              << "frame" << precise << PZValueText::text(precise);
}

// The status bar names a refused value as the inspector shows it, never in its debug form.
void MainWindowWithSampleTest::refusalShowsTheValueAsTheInspectorDoes()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    refresh();
    PZInterfaceTreeNode *node = m_session.nodeWithTitle(type, title);
    QVERIFY(node);
    platform::setValue(node->component().get(), value, key);
    QTRY_VERIFY(!m_controller->refusalMessage().isEmpty());
    const QString message = m_controller->window()->statusBar()->currentMessage();
    QCOMPARE(message, m_controller->refusalMessage());
    QVERIFY2(message.contains(shown), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("QVariant"))
            && !message.contains(QStringLiteral("platform::")),
        qPrintable(message));
}

void MainWindowWithSampleTest::refusalLeavesAtTheNextTakenEditOrSelection_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("shownMeanwhile");
    QTest::newRow("an edit the target takes") << false << QString();
    QTest::newRow("another selection") << true << QString();
    QTest::newRow("an edit taken after another message") << false << "Another message";
    QTest::newRow("a selection after another message") << true << "Another message";
}

// The reason for a refusal stays in the window until the user's next edit that the target
// takes, or the next selection; a refresh in between leaves it. A message the status bar shows
// in its place meanwhile is not the refusal's to take away.
void MainWindowWithSampleTest::refusalLeavesAtTheNextTakenEditOrSelection()
{
    QFETCH(bool, select);
    QFETCH(QString, shownMeanwhile);
    refresh();
    const PZInterfaceComponentPtr button = pushButton();
    QVERIFY(button);
    QStatusBar *statusBar = m_controller->window()->statusBar();
    platform::setValue(button.get(), QVariant::fromValue(platform::Rect { { 0, 0 }, { 5, 5 } }),
        QStringLiteral("bounds"));
    QTRY_VERIFY(!statusBar->currentMessage().isEmpty());
    refresh();
    QVERIFY(!statusBar->currentMessage().isEmpty());
    if (!shownMeanwhile.isEmpty())
        statusBar->showMessage(shownMeanwhile);

    if (select) {
        PZInterfaceTreeNode *node
            = m_session.nodeWithTitle(QStringLiteral("NSButton"), QStringLiteral("Move Me"));
        QVERIFY(node);
        m_session.interface()->setSelectedTreeNodes({ node->weak_from_this().lock() });
    } else {
        auto *live = m_sample->findChild<QPushButton *>(QStringLiteral("pushButton"));
        editTitle(QStringLiteral("Taken"));
        QTRY_COMPARE(live->text(), QStringLiteral("Taken"));
    }
    QTRY_VERIFY(m_controller->refusalMessage().isEmpty());
    QCOMPARE(statusBar->currentMessage(), shownMeanwhile);
}

void MainWindowWithSampleTest::otherTargetsLeavingKeepTheSelectedRefreshAndUndo()
{
    PZInterfaceServer *selected = m_controller->selectedServer();
    refresh();
    editTitle(QStringLiteral("Kept"));
    platform::UndoManager *undoManager = platform::undoManager(m_controller->window());
    QTRY_VERIFY(undoManager->canUndo());

    constexpr qint64 other = unusedProcess(300);
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), other } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfProcess(other));
    m_peers.back()->close();
    QTRY_VERIFY(!m_session.readyServerOfProcess(other));

    QCOMPARE(m_controller->selectedServer(), selected);
    QVERIFY(undoManager->canUndo());
    QVERIFY(m_controller->isRefreshScheduled());
}

PZInterfaceServer *MainWindowWithSampleTest::selectPeer(qint64 processIdentifier)
{
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), processIdentifier } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    if (!QTest::qWaitFor([&] { return m_session.readyServerOfProcess(processIdentifier); }, 20000))
        return nullptr;
    PZInterfaceServer *peer = m_session.readyServerOfProcess(processIdentifier);
    m_controller->setSelectedServer(peer);
    const bool loaded = QTest::qWaitFor(
        [this] {
            return m_session.nodeWithTitle(
                QStringLiteral("NSWindow"), QStringLiteral("Main Window"));
        },
        20000);
    return loaded ? peer : nullptr;
}

void MainWindowWithSampleTest::editPeerWindowTitle(const QString &title)
{
    PZInterfaceTreeNode *window
        = m_session.nodeWithTitle(QStringLiteral("NSWindow"), QStringLiteral("Main Window"));
    QVERIFY(window);
    platform::setValue(window->component().get(), title, QStringLiteral("title"));
    platform::undoManager(m_controller->window())->setActionName(QStringLiteral("Change Title"));
}

// Each target has its own history: Undo names and reverts only the edits of the target the
// window shows, and switching back brings that target's history back.
void MainWindowWithSampleTest::undoActsOnTheSelectedTargetsEditsOnly()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    refresh();
    auto *live = m_sample->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);
    editTitle(QStringLiteral("Edited"));
    QTRY_COMPARE(live->text(), QStringLiteral("Edited"));

    PZInterfaceServer *peer = selectPeer(unusedProcess(300));
    QVERIFY(peer);
    QAction *undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(undo);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    editPeerWindowTitle(QStringLiteral("Renamed"));
    undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Change Title"));
    undo->trigger();
    QVERIFY(m_session.nodeWithTitle(QStringLiteral("NSWindow"), QStringLiteral("Main Window")));
    QCOMPARE(live->text(), QStringLiteral("Edited"));
    QVERIFY(!menuCommand(m_controller->window(), QStringLiteral("undo"))->isEnabled());

    m_controller->setSelectedServer(sample);
    undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Set Title"));
    QVERIFY(!menuCommand(m_controller->window(), QStringLiteral("redo"))->isEnabled());
    undo->trigger();
    QTRY_COMPARE(live->text(), QStringLiteral("Push Me"));
}

// An edit of a target the window does not show (a step of its history played after the user
// switched targets writes one) joins that target's history, not the shown target's.
void MainWindowWithSampleTest::editOfATargetNotShownJoinsItsOwnHistory()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    refresh();
    const PZInterfaceComponentPtr button = pushButton();
    QVERIFY(button);
    auto *live = m_sample->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);
    QVERIFY(selectPeer(unusedProcess(300)));

    platform::setValue(button.get(), QStringLiteral("Edited"), QStringLiteral("title"));
    QTRY_COMPARE(live->text(), QStringLiteral("Edited"));
    QVERIFY(!menuCommand(m_controller->window(), QStringLiteral("undo"))->isEnabled());
    m_controller->setSelectedServer(sample);
    QAction *undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QTRY_COMPARE(live->text(), QStringLiteral("Push Me"));
}

// A target that quits takes its undo steps along: none is left in the menu to do nothing.
void MainWindowWithSampleTest::undoStepsOfATargetLeaveWithIt()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    QVERIFY(selectPeer(unusedProcess(300)));
    editPeerWindowTitle(QStringLiteral("Renamed"));
    QVERIFY(menuCommand(m_controller->window(), QStringLiteral("undo"))->isEnabled());
    m_peers.back()->close();
    QTRY_VERIFY(!m_session.readyServerOfProcess(unusedProcess(300)));
    QTRY_COMPARE(m_controller->selectedServer(), sample);
    QAction *undo = menuCommand(m_controller->window(), QStringLiteral("undo"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(!menuCommand(m_controller->window(), QStringLiteral("redo"))->isEnabled());
}

// A target the user switched away from is told to highlight nothing, and shows its selection
// again once it is the selected target again.
void MainWindowWithSampleTest::onlyTheSelectedTargetHighlightsItsSelection()
{
    PZInterfaceServer *first = selectPeer(unusedProcess(300));
    QVERIFY(first);
    testpeer::Peer *firstPeer = m_peers.back().get();
    PZInterfaceTreeNode *window
        = m_session.nodeWithTitle(QStringLiteral("NSWindow"), QStringLiteral("Main Window"));
    QVERIFY(window);
    const quint64 index = window->component()->index();
    first->interface()->setSelectedTreeNodes({ window->weak_from_this().lock() });
    // The components the peer was last told to highlight, as text ("none" before any).
    const auto lastHighlight = [firstPeer] {
        const QList<QVariantMap> &received = firstPeer->received();
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->value(wire::key::command) != wire::command::selectComponents)
                continue;
            QStringList indexes;
            const QVariantList components = it->value(wire::key::components).toList();
            for (const QVariant &component : components)
                indexes.append(QString::number(platform::unsignedLongLongValue(component)));
            return indexes.join(u' ');
        }
        return QStringLiteral("none");
    };
    const QString highlighted = QString::number(index);
    QTRY_COMPARE(lastHighlight(), highlighted);

    QVERIFY(selectPeer(400));
    QTRY_COMPARE(lastHighlight(), QString());
    QCOMPARE(first->interface()->selectedTreeNodes().size(), 1);

    m_controller->setSelectedServer(first);
    QTRY_COMPARE(lastHighlight(), highlighted);
}

void MainWindowWithSampleTest::outlineStartsWideAndKeepsTheWidthTheUserGaveIt()
{
    const auto outlineWidth = [this] {
        auto *splitView = qobject_cast<QSplitter *>(m_controller->window()->centralWidget());
        return splitView ? splitView->sizes().value(0) : 0;
    };
    QVERIFY(outlineWidth() >= 320);

    auto *splitView = qobject_cast<QSplitter *>(m_controller->window()->centralWidget());
    QSplitterHandle *handle = splitView->handle(1);
    const QPoint grip = handle->rect().center();
    const int before = outlineWidth();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(60, 0));
    QTRY_VERIFY(outlineWidth() > before);
    const int widened = outlineWidth();
    QCOMPARE(
        platform::UserDefaults::standardUserDefaults()->integerForKey(PZOutlineWidthKey), widened);

    // The next run.
    m_peers.clear();
    m_session.stop();
    QVERIFY(m_session.start());
    m_controller = m_session.controller();
    m_sample = m_session.sample();
    QCOMPARE(outlineWidth(), widened);
}

// A target's text too long for the pop-up shows an ellipsis and keeps its end in view.
void MainWindowWithSampleTest::targetPopUpElidesWhatDoesNotFit()
{
    const QString name = QStringLiteral("A Rather Long Application Name That Goes On And On");
    // The peer is the process it claims to be: nothing is added to its name.
    m_peers.push_back(
        makePeer({ { QStringLiteral("processIdentifier"), QCoreApplication::applicationPid() },
            { QStringLiteral("bundleName"), name } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfPeerPort(m_peers.back()->localPort()));
    m_controller->setSelectedServer(m_session.readyServerOfPeerPort(m_peers.back()->localPort()));
    auto *popUp = qobject_cast<PZTargetPopUpButton *>(
        m_controller->componentOutlineController()->serversPopUpButton());
    QVERIFY(popUp);
    QTRY_COMPARE(popUp->currentText(), QStringLiteral("%1 (testhost)").arg(name));
    const QString shown = popUp->shownText();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("(testhost)")));
    QVERIFY(popUp->fontMetrics().horizontalAdvance(shown) < popUp->width());

    m_controller->setSelectedServer(
        m_session.readyServerOfProcess(QCoreApplication::applicationPid()));
    QTRY_COMPARE(popUp->shownText(), popUp->currentText());
}

// While targets come and go, the list keeps the rows of those that stay, and the open list its
// current row: rebuilt from nothing on every change, it showed blank through a flood of peers.
void MainWindowWithSampleTest::openTargetListKeepsTheRowsOfTargetsThatStay()
{
    auto *popUp = qobject_cast<PZTargetPopUpButton *>(
        m_controller->componentOutlineController()->serversPopUpButton());
    QVERIFY(popUp && popUp->currentIndex() >= 0);
    const QPersistentModelIndex selected = popUp->model()->index(popUp->currentIndex(), 0);
    const int count = popUp->count();
    popUp->showPopup();
    const auto hide = qScopeGuard([popUp] { popUp->hidePopup(); });
    for (const qint64 process : { unusedProcess(4301), unusedProcess(4302) }) {
        m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), process } }));
        m_peers.back()->connectToListener(
            QStringLiteral("127.0.0.1"), m_controller->service()->port());
        QTRY_COMPARE(popUp->count(), count + 1);
        m_peers.back()->close();
        QTRY_COMPARE(popUp->count(), count);
        QVERIFY(selected.isValid());
        QCOMPARE(popUp->currentIndex(), selected.row());
        QCOMPARE(popUp->view()->currentIndex().row(), selected.row());
    }
}

void MainWindowWithSampleTest::versionWarningShowsOncePerTargetProcess()
{
    PZInterfaceServer *selected = m_controller->selectedServer();
    editTitle(QStringLiteral("Kept"));
    platform::UndoManager *undoManager = platform::undoManager(m_controller->window());
    QTRY_VERIFY(undoManager->canUndo());
    const QVariantMap old { { QStringLiteral("version"), QStringLiteral("0.0") },
        { QStringLiteral("processIdentifier"), unusedProcess(4242) } };
    const auto oldVersionKept = [this] {
        const QList<PZInterfaceServer *> servers = m_controller->servers();
        return std::any_of(servers.cbegin(), servers.cend(), [](const PZInterfaceServer *server) {
            return server->processIdentifier() == unusedProcess(4242);
        });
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
    QVERIFY(!m_session.readyServerOfProcess(unusedProcess(4242)));
    QVERIFY(undoManager->canUndo());
    QVERIFY(m_controller->isRefreshScheduled());

    // Another process of the same application is warned about again.
    const auto alerts = m_controller->window()->findChildren<QMessageBox *>();
    for (QMessageBox *alert : alerts)
        alert->close();
    QTRY_COMPARE(visibleAlerts(m_controller->window()), 0);
    m_peers.push_back(makePeer({ { QStringLiteral("version"), QStringLiteral("0.0") },
        { QStringLiteral("processIdentifier"), unusedProcess(4343) } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_COMPARE(visibleAlerts(m_controller->window()), 1);
}

// The title names the target as the target list does, and shows its name as text: two
// targets of one name differ by process id, and "[*]" is not the modified marker.
void MainWindowWithSampleTest::windowTitleNamesTheTargetAsTheListDoes()
{
    const QString name = QStringLiteral("Edit[*] & <b>");
    // The peer of this process is the process it claims to be; the other claims one that no
    // system has.
    const qint64 own = QCoreApplication::applicationPid();
    for (qint64 pid : { qint64(1) << 23, own }) {
        m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), pid },
            { QStringLiteral("bundleName"), name } }));
        m_peers.back()->connectToListener(
            QStringLiteral("127.0.0.1"), m_controller->service()->port());
        QTRY_VERIFY(m_session.readyServerOfPeerPort(m_peers.back()->localPort()));
    }
    m_controller->setSelectedServer(m_session.readyServerOfPeerPort(m_peers.back()->localPort()));
    const QWindow *window = m_controller->window()->windowHandle();
    QTRY_COMPARE(
        window->title(), QStringLiteral("Ocellan - %1 (testhost) [pid %2]").arg(name).arg(own));
    m_peers.front()->close();
    QTRY_COMPARE(window->title(), QStringLiteral("Ocellan - %1 (testhost)").arg(name));
}

// Another process that claims the selected target's name and process id is told apart once
// its claim is checked: the title then names the target as the list does, with its process id
// alone.
void MainWindowWithSampleTest::windowTitleFollowsAnotherTargetsClaim()
{
    const qint64 own = QCoreApplication::applicationPid();
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), own } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfPeerPort(m_peers.back()->localPort()));
    PZInterfaceServer *genuine = m_session.readyServerOfPeerPort(m_peers.back()->localPort());
    m_controller->setSelectedServer(genuine);
    QProcess impostor;
    const auto stop = qScopeGuard([&impostor] {
        impostor.kill();
        impostor.waitForFinished();
    });
    impostor.start(testkit::binaryPath(QStringLiteral("tests/support/testpeer/ocellan-testpeer")),
        { QStringLiteral("--port"), QString::number(m_controller->service()->port()),
            QStringLiteral("--fixture"),
            testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")),
            QStringLiteral("--process-identifier"), QString::number(own) });
    QVERIFY(impostor.waitForStarted());
    const auto posing = [&]() -> PZInterfaceServer * {
        for (PZInterfaceServer *server : m_controller->readyServers()) {
            if (server != genuine && server->processIdentifier() == own
                && server->displayName() == genuine->displayName())
                return server;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        posing() && posing()->processClaim() == PZInterfaceServer::ProcessClaim::NotOwned,
        apptesting::loadedMachineWait);
    QCOMPARE(m_controller->selectedServer(), genuine);
    QTRY_COMPARE(m_controller->window()->windowHandle()->title(),
        QStringLiteral("Ocellan - %1 [pid %2]").arg(genuine->displayName()).arg(own));
}

void MainWindowWithSampleTest::connectToApplicationPrefersTheProcess()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    // Two processes of the sample's identifier, each connected with a claim that holds.
    QProcess first;
    QProcess second;
    const auto stop = qScopeGuard([&] {
        for (QProcess *holder : { &first, &second }) {
            holder->kill();
            holder->waitForFinished();
        }
    });
    for (QProcess *holder : { &first, &second }) {
        QVERIFY(startHoldingPeer(holder, m_controller->service()->port()));
        QTRY_VERIFY_WITH_TIMEOUT(m_session.readyServerOfProcess(holder->processId())
                && m_session.readyServerOfProcess(holder->processId())->processClaim()
                    == PZInterfaceServer::ProcessClaim::Owned,
            apptesting::loadedMachineWait);
    }
    const QString identifier = QStringLiteral("org.example.sample");

    QVERIFY(m_controller->connectToApplication(identifier, false, second.processId()));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), second.processId());
    QVERIFY(m_controller->connectToApplication(identifier, true, first.processId()));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), first.processId());
    QVERIFY(m_controller->selectedServer()->selectionMode());
    // A process that is not connected is not stood in for by another of its application.
    QVERIFY(!m_controller->connectToApplication(identifier, false, unusedProcess(999)));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), first.processId());
    QVERIFY(!m_controller->connectToApplication(QStringLiteral("org.example.none"), false));
    QCOMPARE(m_controller->selectedServer()->processIdentifier(), first.processId());
    QVERIFY(m_controller->connectToApplication(sample->bundleIdentifier(), false));
    QCOMPARE(m_controller->selectedServer(), sample);
}

void MainWindowWithSampleTest::connectByProcessNeverTakesAFalseClaimant_data()
{
    QTest::addColumn<bool>("holderConnected");
    // Nothing else claims the process: the choice is refused as when nothing claims it.
    QTest::newRow("only a false claimant") << false;
    QTest::newRow("beside a claim that holds") << true;
}

// A connection that claims a process of the identifier and is found not to be it never stands
// for that process when it is asked for by its id.
void MainWindowWithSampleTest::connectByProcessNeverTakesAFalseClaimant()
{
    QFETCH(bool, holderConnected);
    PZInterfaceServer *sample = m_controller->selectedServer();
    const QString identifier = QStringLiteral("org.example.sample");
    QProcess holder;
    const auto stop = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY(startHoldingPeer(&holder, m_controller->service()->port()));
    const qint64 claimed = holder.processId();
    const auto withClaim = [&](PZInterfaceServer::ProcessClaim claim) -> PZInterfaceServer * {
        for (PZInterfaceServer *server : m_controller->readyServers()) {
            if (server->processIdentifier() == claimed && server->processClaim() == claim)
                return server;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        withClaim(PZInterfaceServer::ProcessClaim::Owned), apptesting::loadedMachineWait);
    PZInterfaceServer *holding = withClaim(PZInterfaceServer::ProcessClaim::Owned);
    if (!holderConnected) {
        holder.kill();
        QTRY_VERIFY(!m_controller->readyServers().contains(holding));
        holding = nullptr;
    }
    // The claimant of the same identifier is this process, telling the holder's id.
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), claimed } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY_WITH_TIMEOUT(
        withClaim(PZInterfaceServer::ProcessClaim::NotOwned), apptesting::loadedMachineWait);
    PZInterfaceServer *posing = withClaim(PZInterfaceServer::ProcessClaim::NotOwned);

    QCOMPARE(m_controller->connectToApplication(identifier, true, claimed), holderConnected);
    QCOMPARE(m_controller->selectedServer(), holderConnected ? holding : sample);
    QVERIFY(!posing->selectionMode());
}

// A choice by identifier alone while the only target of that identifier is one whose claim of a
// process was found false (the real target restarting, say): the target whose claim is then
// verified is chosen, and the false one never, not even when asked for by its process.
void MainWindowWithSampleTest::connectByIdentifierAwaitsAVerifiedClaim()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    const QString identifier = QStringLiteral("org.example.sample");
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), unusedProcess(100) } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfProcess(unusedProcess(100)));
    QPointer<PZInterfaceServer> posing = m_session.readyServerOfProcess(unusedProcess(100));
    QTRY_COMPARE(posing->processClaim(), PZInterfaceServer::ProcessClaim::NotOwned);

    // Asked for with selection mode, which the chosen target is put in once it comes.
    QVERIFY(m_controller->connectToApplication(identifier, true));
    QCOMPARE(m_controller->selectedServer(), sample);
    // A target that tells no process has a claim that is never checked: it is not the one
    // awaited, though it ranks above the false one.
    m_peers.push_back(makePeer({}));
    testpeer::Peer *untold = m_peers.back().get();
    untold->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfPeerPort(untold->localPort()));
    QCOMPARE(m_session.readyServerOfPeerPort(untold->localPort())->processClaim(),
        PZInterfaceServer::ProcessClaim::Unchecked);
    QCOMPARE(m_controller->selectedServer(), sample);
    // This process's companion (the sample) has the same process id: the peer is told apart by
    // its connection.
    m_peers.push_back(
        makePeer({ { QStringLiteral("processIdentifier"), QCoreApplication::applicationPid() } }));
    testpeer::Peer *real = m_peers.back().get();
    real->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    const auto realServer = [&]() -> PZInterfaceServer * {
        for (PZInterfaceServer *server : m_controller->readyServers()) {
            if (real->isConnected() && server->server()->peerPort() == real->localPort())
                return server;
        }
        return nullptr;
    };
    QTRY_VERIFY(realServer());
    QTRY_COMPARE(m_controller->selectedServer(), realServer());
    QCOMPARE(realServer()->processClaim(), PZInterfaceServer::ProcessClaim::Owned);
    QVERIFY(realServer()->selectionMode());
    QTRY_VERIFY(real->receivedCommands().contains(QStringLiteral("set-selection-mode")));
    QVERIFY(posing);

    QVERIFY(!m_controller->connectToApplication(identifier, false, unusedProcess(100)));
    QCOMPARE(m_controller->selectedServer(), realServer());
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

// A remote target that connected while remote connections were allowed stays connected when
// they are refused again, but neither "connect" nor the target list selects it then.
void MainWindowWithSampleTest::remoteTargetIsNeverSelectedWhileRemoteConnectionsAreRefused()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    const QString identifier = QStringLiteral("org.example.remote");
    QAction *allow
        = menuCommand(m_controller->window(), QStringLiteral("toggleAllowRemoteConnections"));
    allow->trigger();
    QVERIFY(m_controller->allowRemoteConnections());
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), unusedProcess(300) },
        { QStringLiteral("bundleIdentifier"), identifier } }));
    // The peer stands for one on another host.
    const QString standIn = QStringLiteral("127.0.0.2");
    PZServer::setRemoteStandInAddress(QHostAddress(standIn));
    const auto ordinary = qScopeGuard([] { PZServer::setRemoteStandInAddress({}); });
    m_peers.back()->connectToListener(
        QStringLiteral("127.0.0.1"), m_controller->service()->port(), standIn);
    QTRY_VERIFY(m_session.readyServerOfProcess(unusedProcess(300)));
    PZInterfaceServer *remote = m_session.readyServerOfProcess(unusedProcess(300));
    QVERIFY(!remote->isLocal());
    QComboBox *targets = m_controller->componentOutlineController()->serversPopUpButton();
    const auto listed = [targets, remote] {
        for (int row = 0; row < targets->count(); ++row) {
            if (platform::objectValue(targets->itemData(row)) == remote)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(listed());

    allow->trigger();
    QVERIFY(!m_controller->allowRemoteConnections());
    QVERIFY(m_session.readyServerOfProcess(unusedProcess(300)));
    QTRY_VERIFY(!listed());
    QVERIFY(!m_controller->connectToApplication(identifier, false));
    QVERIFY(!m_controller->connectToApplication(identifier, true, unusedProcess(300)));
    QCOMPARE(m_controller->selectedServer(), sample);
    QVERIFY(!remote->selectionMode());

    allow->trigger();
    QVERIFY(m_controller->connectToApplication(identifier, false));
    QCOMPARE(m_controller->selectedServer(), remote);
}

// Only the selected target is in selection mode: choosing another one ends the former's.
void MainWindowWithSampleTest::selectingAnotherTargetEndsTheFormersSelectionMode()
{
    PZInterfaceServer *sample = m_controller->selectedServer();
    m_peers.push_back(makePeer({ { QStringLiteral("processIdentifier"), unusedProcess(100) } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_controller->service()->port());
    QTRY_VERIFY(m_session.readyServerOfProcess(unusedProcess(100)));
    m_controller->chooseServer(m_session.readyServerOfProcess(unusedProcess(100)), true);
    PZInterfaceServer *peer = m_controller->selectedServer();
    QVERIFY(peer->selectionMode());
    // The selection mode the peer was last told.
    const auto modeSent = [&](bool enabled) {
        const QList<QVariantMap> &received = m_peers.back()->received();
        for (auto message = received.crbegin(); message != received.crend(); ++message) {
            if (message->value(QStringLiteral("command")) == QStringLiteral("set-selection-mode"))
                return message->value(QStringLiteral("enabled")).toBool() == enabled;
        }
        return false;
    };
    QTRY_VERIFY(modeSent(true));

    m_controller->setSelectedServer(sample);
    QVERIFY(!peer->selectionMode());
    QVERIFY(!sample->selectionMode());
    QTRY_VERIFY(modeSent(false));
}

// The sheet asks for an address: none keeps it open, Cancel ends it without a jump, and the
// address of a component selects it; the next sheet starts with the last address. An address
// of no component is told in the status bar.
void MainWindowWithSampleTest::jumpToInstanceSelectsTheComponentWithThatAddress()
{
    const PZInterfaceComponentPtr button = pushButton();
    QVERIFY(button && button->instance() != 0);
    PZInterface *interface = m_controller->selectedServer()->interface();
    interface->setSelectedTreeNodes({});
    QAction *jump = menuCommand(m_controller->window(), QStringLiteral("jumpToInstance"));
    QVERIFY(jump && jump->isEnabled());
    jump->trigger();
    PZJumpToInstanceSheetController *sheet = m_controller->jumpToInstanceSheetController();
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet->window()));
    QVERIFY(!sheet->instance());

    sheet->confirm();
    QVERIFY(sheet->window()->isVisible());
    const QString address = QStringLiteral("0x%1").arg(button->instance(), 0, 16);
    QTest::keyClicks(sheet->field(), address);
    sheet->cancel();
    QTRY_VERIFY(!sheet->window()->isVisible());
    QVERIFY(interface->selectedTreeNodes().isEmpty());

    jump->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(sheet->window()));
    sheet->field()->setText(address);
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    QTRY_VERIFY(!sheet->window()->isVisible());
    QCOMPARE(interface->selectedTreeNodes().size(), 1);
    QCOMPARE(interface->selectedTreeNodes().constFirst()->component(), button);

    jump->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(sheet->window()));
    QCOMPARE(sheet->instance(), std::optional<quint64>(button->instance()));
    sheet->cancel();

    // An address that is no component's selects nothing, and the window says so.
    jump->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(sheet->window()));
    sheet->field()->setText(QStringLiteral("0x1"));
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    QTRY_VERIFY(!sheet->window()->isVisible());
    QCOMPARE(interface->selectedTreeNodes().constFirst()->component(), button);
    QVERIFY2(m_controller->window()->statusBar()->currentMessage().endsWith(
                 QStringLiteral(" has no component at 0x1")),
        qPrintable(m_controller->window()->statusBar()->currentMessage()));
}

void MainWindowWithSampleTest::pinHidesInFullScreen()
{
    QMainWindow *window = m_controller->window();
    QToolButton *pin = m_controller->alwaysOnTopButton();
    QVERIFY(pin && pin->isVisible());
    window->showFullScreen();
    QTRY_VERIFY(!pin->isVisible());
    window->showNormal();
    QTRY_VERIFY(pin->isVisible());
}

} // namespace

QTEST_MAIN(MainWindowWithSampleTest)
#include "tst_mainwindowwithsample.moc"
