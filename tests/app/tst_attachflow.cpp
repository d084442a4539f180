#include "app/appdelegate.h"
#include "app/componentoutlinecontroller.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "apptesting.h"
#include "attach/attachtask.h"
#include "attach/attachwindowcontroller.h"
#include "attach/progresssheetcontroller.h"
#include "connection/interfaceserver.h"
#include "connection/server.h"
#include "connection/service.h"
#include "platform/guardedcall.h"
#include "platform/terminationsignals.h"
#include "platform/userdefaults.h"
#include "platform/value.h"
#include "support/testkit/testpaths.h"
#include "testpeer/peer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

using apptesting::startHoldingPeer;

const QString fakeDebugger
    = testkit::binaryPath(QStringLiteral("tests/support/fakedebugger/ocellan-fakedebugger"));

void useTranscript(const char *name)
{
    qputenv("OCELLAN_FAKE_DEBUGGER_TRANSCRIPT",
        testkit::sourcePath(
            QStringLiteral("tests/attach/fixtures/%1.transcript").arg(QString::fromLatin1(name)))
            .toUtf8());
}

QStringList visibleAlertTexts(QWidget *window)
{
    QStringList texts;
    const auto alerts = window->findChildren<QMessageBox *>();
    for (const QMessageBox *alert : alerts) {
        if (alert->isVisible())
            texts.append(alert->text() + QLatin1Char('|') + alert->informativeText());
    }
    return texts;
}

// The window peer's fixture, telling the given application's name.
std::optional<testpeer::Fixture> windowFixture(const QString &bundleIdentifier)
{
    std::optional<testpeer::Fixture> fixture = testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")));
    if (fixture)
        fixture->info.insert(QStringLiteral("bundleIdentifier"), bundleIdentifier);
    return fixture;
}

// A window peer telling the application's name, connected to the listener at the port: it
// claims the process given, or tells none at first (tellProcess tells one later).
std::unique_ptr<testpeer::Peer> connectedWindowPeer(
    const QString &bundleIdentifier, quint16 port, std::optional<qint64> claimed)
{
    std::optional<testpeer::Fixture> fixture = windowFixture(bundleIdentifier);
    if (!fixture)
        return nullptr;
    if (claimed)
        fixture->info.insert(QStringLiteral("processIdentifier"), *claimed);
    else
        fixture->info.remove(QStringLiteral("processIdentifier"));
    auto peer = std::make_unique<testpeer::Peer>(*fixture);
    peer->connectToListener(QStringLiteral("127.0.0.1"), port);
    return peer;
}

// The peer tells its process, as its answer to "get-info" would.
void tellProcess(testpeer::Peer &peer, qint64 processIdentifier)
{
    QVariantMap info = peer.fixture().info;
    info.insert(QStringLiteral("result"), QStringLiteral("get-info"));
    info.insert(QStringLiteral("processIdentifier"), processIdentifier);
    peer.sendMessage(info);
}

// Records whether the attach task held a run when a progress sheet appeared.
class SheetWatcher : public QObject
{
public:
    explicit SheetWatcher(PZAppDelegate *delegate)
        : m_delegate(delegate)
    {
        qApp->installEventFilter(this);
    }
    ~SheetWatcher() override { qApp->removeEventFilter(this); }
    QList<bool> taskStartedAtShow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<PZProgressSheetController *>(watched))
            taskStartedAtShow.append(m_delegate->task() && m_delegate->task()->isStarted());
        return false;
    }

private:
    PZAppDelegate *m_delegate;
};

// The visible alerts on the window that differ from the one shape of the shell's errors: the
// heading "Error" (also the window's title), a warning, one "OK" button, and wide enough that
// a short text stands on one line and a long one wraps at the width of an alert.
QStringList alertsOfAnotherShape(QWidget *window)
{
    QStringList differing;
    const auto alerts = window->findChildren<QMessageBox *>();
    for (const QMessageBox *alert : alerts) {
        if (!alert->isVisible())
            continue;
        QStringList buttons;
        for (const QAbstractButton *button : alert->buttons())
            buttons.append(button->text().remove(QLatin1Char('&')));
        const auto *informative
            = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        // Wraps, if at all, no narrower than an alert stands.
        const int textWidth = informative
            ? informative->fontMetrics().horizontalAdvance(alert->informativeText())
            : 0;
        const bool oneLine = informative && informative->width() >= std::min(textWidth, 250);
        if (alert->text() != QLatin1String("Error")
            || alert->windowTitle() != QLatin1String("Error")
            || alert->icon() != QMessageBox::Warning || buttons != QStringList { "OK" } || !oneLine)
            differing.append(QStringLiteral("%1|%2|%3|%4|%5|%6 px")
                                 .arg(alert->windowTitle(), alert->text(), alert->informativeText())
                                 .arg(int(alert->icon()))
                                 .arg(buttons.join(QLatin1Char(',')))
                                 .arg(informative ? informative->width() : 0));
    }
    return differing;
}

// The ready target that claims the process, or null.
PZInterfaceServer *readyServerClaiming(PZMainWindowController *controller, qint64 processIdentifier)
{
    const QList<PZInterfaceServer *> ready = controller->readyServers();
    for (PZInterfaceServer *server : ready) {
        if (server->processIdentifier() == processIdentifier)
            return server;
    }
    return nullptr;
}

// The ready target the peer is connected as, or null.
PZInterfaceServer *readyServerOf(PZMainWindowController *controller, const testpeer::Peer &peer)
{
    const QList<PZInterfaceServer *> ready = controller->readyServers();
    for (PZInterfaceServer *server : ready) {
        if (peer.isConnected() && server->server()->peerPort() == peer.localPort())
            return server;
    }
    return nullptr;
}

bool claimIs(const PZInterfaceServer *server, PZInterfaceServer::ProcessClaim claim)
{
    return server && server->processClaim() == claim;
}

bool terminationSignalIsHandled()
{
    struct sigaction current = {};
    return ::sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler != SIG_DFL;
}

// The application's attach flow with the fake debugger on a real target process: the progress
// sheet, its outcomes, and what a second attach does while one is under way.
class AttachFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void progressSheetIsUpBeforeTheAttachStarts();
    void secondAttachDuringOneBeepsAndRaises_data();
    void secondAttachDuringOneBeepsAndRaises();
    void attachRequestsWhileTheChooserIsOpenAreRefused();
    void cancelSaysCouldNotAttach();
    void successWithoutConnectionSaysSo_data();
    void successWithoutConnectionSaysSo();
    void missingFrameworkSaysSo();
    void choosingAConnectedApplicationSelectsItWithoutAttaching();
    void falseClaimantNeverStandsForTheProcess_data();
    void falseClaimantNeverStandsForTheProcess();
    void claimFoundFalseAfterTheChoiceNeverStands_data();
    void claimFoundFalseAfterTheChoiceNeverStands();
    void awaitedClaimNeverUndoesALaterChoice_data();
    void awaitedClaimNeverUndoesALaterChoice();
    void laterChoiceEndsTheChoosersWaitForAClaim_data();
    void laterChoiceEndsTheChoosersWaitForAClaim();
    void errorsOfTheShellShareOneShape_data();
    void errorsOfTheShellShareOneShape();
    void terminationSignalQuitsDuringAnAttach_data();
    void terminationSignalQuitsDuringAnAttach();

private:
    PZRunningApplication target() const;
    static void startSample(QProcess &sample);
    QWidget *window() const { return m_delegate->mainWindowController()->window(); }
    void cancelAndWaitForTheEnd();
    // Attaches the application through a debugger that loads the companion, which never
    // connects: the user hears that it could not connect, and why when the application ended
    // or stopped meanwhile (onceStarted may end it).
    void attachWithoutConnection(const PZRunningApplication &application, const QString &reason,
        const std::function<void()> &onceStarted = {});

    QTemporaryDir m_folder;
    QProcess m_target;
    std::unique_ptr<PZAppDelegate> m_delegate;
};

void AttachFlowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("Frameworks/OcellanRemote.framework"))));
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", m_folder.filePath(QStringLiteral("Frameworks")).toUtf8());
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    defaults->setValue(QString(PZAttachTask::debuggerPathDefaultsKey), fakeDebugger);
    defaults->setValue(QString(PZAttachWarningSuppressionKey), 0);

    startSample(m_target);
}

// A plain sample without its companion, once it has loaded Qt's widgets (the attach checks).
void AttachFlowTest::startSample(QProcess &sample)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sample.setProcessEnvironment(environment);
    sample.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample-plain")));
    sample.start();
    QVERIFY(sample.waitForStarted());
    const auto mapsWidgets = [&sample] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(sample.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Widgets");
    };
    QTRY_VERIFY_WITH_TIMEOUT(mapsWidgets(), 20000);
}

void AttachFlowTest::cleanupTestCase()
{
    m_target.kill();
    m_target.waitForFinished();
}

void AttachFlowTest::init()
{
    platform::clearCaughtFailure();
    m_delegate = std::make_unique<PZAppDelegate>();
    m_delegate->showMainWindow();
}

void AttachFlowTest::cleanup()
{
    if (m_delegate->task() && m_delegate->task()->isStarted())
        cancelAndWaitForTheEnd();
    m_delegate.reset();
    QVERIFY(!platform::hasCaughtFailure());
}

PZRunningApplication AttachFlowTest::target() const
{
    PZRunningApplication application;
    application.setProcessIdentifier(m_target.processId());
    application.setBundleIdentifier(QStringLiteral("ocellan-sample-plain"));
    application.setLocalizedName(QStringLiteral("Sample"));
    return application;
}

void AttachFlowTest::cancelAndWaitForTheEnd()
{
    QPointer<PZProgressSheetController> sheet = m_delegate->progressSheetController();
    if (sheet)
        sheet->button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->task()->isStarted(), 30000);
    QTRY_VERIFY(!sheet);
}

// However soon an attach ends, the sheet it ends is already there.
void AttachFlowTest::progressSheetIsUpBeforeTheAttachStarts()
{
    useTranscript("debugger_hangs");
    SheetWatcher watcher(m_delegate.get());
    m_delegate->attachToApplication(target(), false);
    QCOMPARE(watcher.taskStartedAtShow, QList<bool> { false });
    QVERIFY(m_delegate->task()->isStarted());
    QVERIFY(m_delegate->progressSheetController()->isVisible());
}

void AttachFlowTest::secondAttachDuringOneBeepsAndRaises_data()
{
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<bool>("waitForTheDebuggerToEnd");
    QTest::newRow("while the debugger runs") << QByteArray("debugger_hangs") << false;
    // The debugger has ended; the sheet stays up while the target's companion connects.
    QTest::newRow("while a success settles") << QByteArray("load_success") << true;
}

void AttachFlowTest::secondAttachDuringOneBeepsAndRaises()
{
    QFETCH(QByteArray, transcript);
    QFETCH(bool, waitForTheDebuggerToEnd);

    useTranscript(transcript.constData());
    QSignalSpy refused(m_delegate.get(), &PZAppDelegate::requestRefused);
    m_delegate->attachToApplication(target(), false);
    QPointer<PZProgressSheetController> first = m_delegate->progressSheetController();
    QVERIFY(first);
    if (waitForTheDebuggerToEnd)
        QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->task()->isStarted(), 30000);

    // A second attach, from the menu and from the frontmost application, while the first runs.
    useTranscript("debugger_hangs");
    m_delegate->attachToApplication(target(), false);
    m_delegate->selectAttach();
    QCOMPARE(refused.count(), 2);
    QVERIFY(!platform::hasCaughtFailure());
    QCOMPARE(m_delegate->progressSheetController(), first.data());
    QVERIFY(!m_delegate->attachWindowController());

    if (!waitForTheDebuggerToEnd)
        return;
    // The first attach ends its own sheet; nothing else was started that it could close.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 10000);
    QVERIFY(!m_delegate->task()->isStarted());
    QVERIFY(!m_delegate->progressSheetController());
}

// While the chooser is open, neither the menu nor an entry point naming an application starts
// another attach or another chooser.
void AttachFlowTest::attachRequestsWhileTheChooserIsOpenAreRefused()
{
    useTranscript("debugger_hangs");
    QSignalSpy refused(m_delegate.get(), &PZAppDelegate::requestRefused);
    m_delegate->selectAttach();
    PZAttachWindowController *chooser = nullptr;
    QTRY_VERIFY((chooser = m_delegate->attachWindowController()) && chooser->isVisible());
    QVERIFY(m_delegate->isAttaching());

    m_delegate->selectAttach();
    m_delegate->attachToApplication(target(), false);
    QCOMPARE(refused.count(), 2);
    QVERIFY(!m_delegate->progressSheetController());
    QVERIFY(!m_delegate->task() || !m_delegate->task()->isStarted());
    QCOMPARE(m_delegate->attachWindowController(), chooser);

    chooser->cancelButton()->click();
    QTRY_VERIFY(!m_delegate->attachWindowController());
    QVERIFY(!m_delegate->isAttaching());
}

void AttachFlowTest::cancelSaysCouldNotAttach()
{
    useTranscript("debugger_hangs");
    m_delegate->attachToApplication(target(), false);
    QTRY_VERIFY(m_delegate->progressSheetController()->isVisible());
    cancelAndWaitForTheEnd();
    QTRY_COMPARE(visibleAlertTexts(window()),
        QStringList { QStringLiteral("Error|Could not attach to application") });
}

void AttachFlowTest::successWithoutConnectionSaysSo_data()
{
    QTest::addColumn<bool>("namesakeConnected");
    QTest::addColumn<QString>("targetState");
    QTest::addColumn<QString>("reason");
    const QString none;
    QTest::newRow("nothing of the name connected") << false << QStringLiteral("running") << none;
    // Another process of the same application (two scripts of one interpreter) is connected:
    // the attached one, stopped, is not, and the other is not selected in its place.
    QTest::newRow("another process of the name connected")
        << true << QStringLiteral("running") << none;
    // A key pressed in the target's terminal after its companion was loaded: the person hears
    // what became of the application.
    QTest::newRow("the application was stopped")
        << false << QStringLiteral("stopped")
        << QStringLiteral(": the application is stopped (as Ctrl+Z in its terminal stops it). It "
                          "connects once it runs again.");
    QTest::newRow("the application ended")
        << false << QStringLiteral("gone")
        << QStringLiteral(": the application ended while Ocellan was attaching to it.");
}

void AttachFlowTest::successWithoutConnectionSaysSo()
{
    QFETCH(bool, namesakeConnected);
    QFETCH(QString, targetState);
    QFETCH(QString, reason);
    PZMainWindowController *controller = m_delegate->mainWindowController();
    std::unique_ptr<testpeer::Peer> namesake;
    if (namesakeConnected) {
        namesake = connectedWindowPeer(target().bundleIdentifier(), controller->service()->port(),
            QCoreApplication::applicationPid());
        QVERIFY(namesake);
        QTRY_VERIFY(!controller->readyServers().isEmpty());
    }
    PZRunningApplication application = target();
    QProcess ended;
    const auto resume = qScopeGuard([this] { ::kill(pid_t(m_target.processId()), SIGCONT); });
    if (targetState == QLatin1String("stopped")) {
        QVERIFY(::kill(pid_t(m_target.processId()), SIGSTOP) == 0);
    } else if (targetState == QLatin1String("gone")) {
        startSample(ended);
        if (QTest::currentTestFailed())
            return;
        application.setProcessIdentifier(ended.processId());
    }
    attachWithoutConnection(application, reason, [&ended] {
        if (ended.state() != QProcess::NotRunning) {
            ended.kill();
            ended.waitForFinished();
        }
    });
}

void AttachFlowTest::attachWithoutConnection(const PZRunningApplication &application,
    const QString &reason, const std::function<void()> &onceStarted)
{
    useTranscript("load_success");
    m_delegate->attachToApplication(application, false);
    if (onceStarted)
        onceStarted();
    QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->progressSheetController(), 30000);
    QTRY_COMPARE(visibleAlertTexts(window()),
        QStringList { QStringLiteral("Error|Could not connect to application ocellan-sample-plain")
            + reason });
}

void AttachFlowTest::missingFrameworkSaysSo()
{
    const QByteArray saved = qgetenv("OCELLAN_SYSTEM_FRAMEWORKS");
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", m_folder.filePath(QStringLiteral("missing")).toUtf8());
    m_delegate->attachToApplication(target(), false);
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", saved);
    QVERIFY(!m_delegate->progressSheetController());
    QCOMPARE(visibleAlertTexts(window()),
        QStringList { QStringLiteral("Error|The Ocellan Framework is not install in the library "
                                     "folder. The Ocellan is unable to attach to applications.") });
}

// The chooser's choice of an application that is connected already selects its connection
// and starts no debugger, which would stop the target for nothing.
void AttachFlowTest::choosingAConnectedApplicationSelectsItWithoutAttaching()
{
    PZMainWindowController *controller = m_delegate->mainWindowController();
    QProcess peer;
    const auto stop = qScopeGuard([&peer] {
        peer.kill();
        peer.waitForFinished();
    });
    QVERIFY(startHoldingPeer(&peer, controller->service()->port()));
    QTRY_VERIFY_WITH_TIMEOUT(claimIs(readyServerClaiming(controller, peer.processId()),
                                 PZInterfaceServer::ProcessClaim::Owned),
        apptesting::loadedMachineWait);
    controller->setSelectedServer(nullptr);

    useTranscript("debugger_hangs");
    PZRunningApplication application = target();
    application.setProcessIdentifier(peer.processId());
    m_delegate->attachWindowControllerDidSelectApplication(
        new PZAttachWindowController, application);
    QVERIFY(!m_delegate->progressSheetController());
    QVERIFY(!m_delegate->task() || !m_delegate->task()->isStarted());
    QCOMPARE(controller->selectedServer(), readyServerClaiming(controller, peer.processId()));
}

void AttachFlowTest::falseClaimantNeverStandsForTheProcess_data()
{
    QTest::addColumn<bool>("attached");
    // The person chooses the application while the other connection is there: it is attached.
    QTest::newRow("chosen in the chooser") << false;
    // The attach succeeds, and the application's own companion never connects.
    QTest::newRow("after the attach") << true;
}

// A connection that claims the application's process, and is found not to be it (another
// program telling that process id, with the application's name), never stands for it.
void AttachFlowTest::falseClaimantNeverStandsForTheProcess()
{
    QFETCH(bool, attached);
    PZMainWindowController *controller = m_delegate->mainWindowController();
    const std::unique_ptr<testpeer::Peer> posing = connectedWindowPeer(
        target().bundleIdentifier(), controller->service()->port(), m_target.processId());
    QVERIFY(posing);
    QTRY_VERIFY_WITH_TIMEOUT(claimIs(readyServerClaiming(controller, m_target.processId()),
                                 PZInterfaceServer::ProcessClaim::NotOwned),
        apptesting::loadedMachineWait);
    controller->setSelectedServer(nullptr);

    if (!attached) {
        useTranscript("debugger_hangs");
        m_delegate->attachWindowControllerDidSelectApplication(
            new PZAttachWindowController, target());
        QVERIFY(m_delegate->task() && m_delegate->task()->isStarted());
        QVERIFY(m_delegate->progressSheetController());
    } else {
        attachWithoutConnection(target(), {});
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(controller->selectedServer(), nullptr);
}

void AttachFlowTest::claimFoundFalseAfterTheChoiceNeverStands_data()
{
    QTest::addColumn<bool>("frontmost");
    QTest::newRow("chosen in the chooser") << false;
    QTest::newRow("the frontmost application") << true;
}

// The person chooses the application while the only connection that claims its process is
// still being checked; the claim is then found false. That connection is never selected for
// the application, which is attached instead.
void AttachFlowTest::claimFoundFalseAfterTheChoiceNeverStands()
{
    QFETCH(bool, frontmost);
    PZMainWindowController *controller = m_delegate->mainWindowController();
    // It tells no process at first, and the application's once it is ready.
    const std::unique_ptr<testpeer::Peer> posing = connectedWindowPeer(
        target().bundleIdentifier(), controller->service()->port(), std::nullopt);
    QVERIFY(posing);
    QTRY_VERIFY(readyServerOf(controller, *posing));
    QPointer<PZInterfaceServer> posingServer = readyServerOf(controller, *posing);
    controller->setSelectedServer(nullptr);
    useTranscript("debugger_hangs");
    const qint64 processIdentifier = m_target.processId();
    m_delegate->setFrontmostProcessSource(
        [processIdentifier] { return std::optional<qint64>(processIdentifier); });

    // The choice is made as soon as the connection tells the process: a turn posted then comes
    // before the answer of the look-up of its claim, which starts after.
    std::optional<PZInterfaceServer::ProcessClaim> claimAtChoice;
    connect(
        posingServer.data(), &PZInterfaceServer::processIdentifierChanged, this,
        [&] {
            QTimer::singleShot(0, this, [&] {
                claimAtChoice = posingServer->processClaim();
                if (frontmost)
                    m_delegate->inject();
                else
                    m_delegate->attachWindowControllerDidSelectApplication(
                        new PZAttachWindowController, target());
            });
        },
        Qt::SingleShotConnection);
    tellProcess(*posing, m_target.processId());
    QTRY_VERIFY(claimAtChoice);
    QCOMPARE(*claimAtChoice, PZInterfaceServer::ProcessClaim::Unchecked);
    QTRY_VERIFY_WITH_TIMEOUT(claimIs(posingServer, PZInterfaceServer::ProcessClaim::NotOwned),
        apptesting::loadedMachineWait);
    QVERIFY(controller->selectedServer() != posingServer);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_delegate->task() && m_delegate->task()->isStarted(), apptesting::loadedMachineWait);
    QVERIFY(m_delegate->progressSheetController());
    QVERIFY(controller->selectedServer() != posingServer);
    QVERIFY(!posingServer->selectionMode());
}

void AttachFlowTest::awaitedClaimNeverUndoesALaterChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("target list") << QStringLiteral("list");
    QTest::newRow("chooser, application connected") << QStringLiteral("chooser");
    QTest::newRow("connect by name") << QStringLiteral("connect");
    // The attach is under way when the awaited claim comes.
    QTest::newRow("chooser, application attached") << QStringLiteral("attach");
}

// A "connect" by name finds only a false claimant and awaits a verified claim; meanwhile the
// person chooses a target. The awaited target, once verified, does not replace that choice.
void AttachFlowTest::awaitedClaimNeverUndoesALaterChoice()
{
    QFETCH(QString, choice);
    PZMainWindowController *controller = m_delegate->mainWindowController();
    const quint16 port = controller->service()->port();
    const QString awaited = QStringLiteral("org.example.awaited");
    const std::unique_ptr<testpeer::Peer> posing
        = connectedWindowPeer(awaited, port, m_target.processId());
    QVERIFY(posing);
    QProcess holder;
    const auto stop = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY(startHoldingPeer(&holder, port));
    QTRY_VERIFY_WITH_TIMEOUT(claimIs(readyServerClaiming(controller, m_target.processId()),
                                 PZInterfaceServer::ProcessClaim::NotOwned)
            && claimIs(readyServerClaiming(controller, holder.processId()),
                PZInterfaceServer::ProcessClaim::Owned),
        apptesting::loadedMachineWait);
    PZInterfaceServer *posingServer = readyServerClaiming(controller, m_target.processId());
    PZInterfaceServer *holderServer = readyServerClaiming(controller, holder.processId());
    controller->setSelectedServer(posingServer);

    QVERIFY(m_delegate->connectToApplication(awaited, true));
    QCOMPARE(controller->selectedServer(), posingServer);
    PZInterfaceServer *chosen = holderServer;
    if (choice == QLatin1String("list")) {
        QComboBox *list = controller->componentOutlineController()->serversPopUpButton();
        int row = 0;
        while (row < list->count() && platform::objectValue(list->itemData(row)) != holderServer)
            ++row;
        QVERIFY(row < list->count());
        list->setCurrentIndex(row);
        emit list->activated(row);
    } else if (choice == QLatin1String("chooser")) {
        PZRunningApplication application = target();
        application.setProcessIdentifier(holder.processId());
        m_delegate->attachWindowControllerDidSelectApplication(
            new PZAttachWindowController, application);
    } else if (choice == QLatin1String("connect")) {
        QVERIFY(m_delegate->connectToApplication(holderServer->bundleIdentifier(), false));
    } else {
        useTranscript("debugger_hangs");
        m_delegate->attachWindowControllerDidSelectApplication(
            new PZAttachWindowController, target());
        QVERIFY(m_delegate->task() && m_delegate->task()->isStarted());
        chosen = posingServer;
    }
    QCOMPARE(controller->selectedServer(), chosen);

    // The awaited application comes: this process, whose claim holds.
    const std::unique_ptr<testpeer::Peer> real
        = connectedWindowPeer(awaited, port, QCoreApplication::applicationPid());
    QVERIFY(real);
    QTRY_VERIFY_WITH_TIMEOUT(
        claimIs(readyServerClaiming(controller, QCoreApplication::applicationPid()),
            PZInterfaceServer::ProcessClaim::Owned),
        apptesting::loadedMachineWait);
    // A choice the claim would bring is made from a turn of its own: one turn is let pass.
    bool turned = false;
    QTimer::singleShot(0, controller, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QCOMPARE(controller->selectedServer(), chosen);
    QVERIFY(!readyServerClaiming(controller, QCoreApplication::applicationPid())->selectionMode());
}

void AttachFlowTest::laterChoiceEndsTheChoosersWaitForAClaim_data()
{
    QTest::addColumn<QString>("choice");
    // Whether the awaited connection's claim holds: it would be selected, else the
    // application attached.
    QTest::addColumn<bool>("claimHolds");
    for (const bool holds : { true, false }) {
        const char *verdict = holds ? ", claim holds" : ", claim false";
        QTest::newRow(qPrintable(QStringLiteral("target list") + QLatin1String(verdict)))
            << QStringLiteral("list") << holds;
        QTest::newRow(qPrintable(QStringLiteral("chooser") + QLatin1String(verdict)))
            << QStringLiteral("chooser") << holds;
        QTest::newRow(qPrintable(QStringLiteral("connect by name") + QLatin1String(verdict)))
            << QStringLiteral("connect") << holds;
    }
}

// The person chooses an application in the chooser while the connection that claims its
// process is still being checked, so the chooser awaits the verdict; before it comes the person
// chooses another target. The verdict, either way, leaves that later choice standing.
void AttachFlowTest::laterChoiceEndsTheChoosersWaitForAClaim()
{
    QFETCH(QString, choice);
    QFETCH(bool, claimHolds);
    PZMainWindowController *controller = m_delegate->mainWindowController();
    const quint16 port = controller->service()->port();
    QProcess holder;
    const auto stop = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY(startHoldingPeer(&holder, port));
    QTRY_VERIFY_WITH_TIMEOUT(claimIs(readyServerClaiming(controller, holder.processId()),
                                 PZInterfaceServer::ProcessClaim::Owned),
        apptesting::loadedMachineWait);
    PZInterfaceServer *holderServer = readyServerClaiming(controller, holder.processId());

    // It tells no process at first; then this one (a claim that holds) or the target's.
    const std::unique_ptr<testpeer::Peer> awaited
        = connectedWindowPeer(target().bundleIdentifier(), port, std::nullopt);
    QVERIFY(awaited);
    QTRY_VERIFY(readyServerOf(controller, *awaited));
    QPointer<PZInterfaceServer> awaitedServer = readyServerOf(controller, *awaited);
    controller->setSelectedServer(nullptr);
    useTranscript("debugger_hangs");
    const qint64 claimed
        = claimHolds ? QCoreApplication::applicationPid() : qint64(m_target.processId());

    // Both choices are made as soon as the connection tells the process, before the look-up
    // of its claim answers.
    std::optional<PZInterfaceServer::ProcessClaim> claimAtChoice;
    PZInterfaceServer *selectedWhileAwaiting = nullptr;
    connect(
        awaitedServer.data(), &PZInterfaceServer::processIdentifierChanged, this,
        [&] {
            QTimer::singleShot(0, this, [&] {
                claimAtChoice = awaitedServer->processClaim();
                PZRunningApplication application = target();
                application.setProcessIdentifier(claimed);
                m_delegate->attachWindowControllerDidSelectApplication(
                    new PZAttachWindowController, application);
                selectedWhileAwaiting = controller->selectedServer();
                if (choice == QLatin1String("list")) {
                    QComboBox *list
                        = controller->componentOutlineController()->serversPopUpButton();
                    int row = 0;
                    while (row < list->count()
                        && platform::objectValue(list->itemData(row)) != holderServer)
                        ++row;
                    list->setCurrentIndex(row);
                    emit list->activated(row);
                } else if (choice == QLatin1String("chooser")) {
                    PZRunningApplication other = target();
                    other.setProcessIdentifier(holder.processId());
                    m_delegate->attachWindowControllerDidSelectApplication(
                        new PZAttachWindowController, other);
                } else {
                    m_delegate->connectToApplication(holderServer->bundleIdentifier(), false);
                }
            });
        },
        Qt::SingleShotConnection);
    tellProcess(*awaited, claimed);
    QTRY_VERIFY(claimAtChoice);
    QCOMPARE(*claimAtChoice, PZInterfaceServer::ProcessClaim::Unchecked);
    // The chooser awaited the verdict rather than choosing or attaching at once.
    QCOMPARE(selectedWhileAwaiting, nullptr);
    QCOMPARE(controller->selectedServer(), holderServer);

    QTRY_VERIFY_WITH_TIMEOUT(claimIs(awaitedServer,
                                 claimHolds ? PZInterfaceServer::ProcessClaim::Owned
                                            : PZInterfaceServer::ProcessClaim::NotOwned),
        apptesting::loadedMachineWait);
    // A choice the verdict would bring is made from a turn of its own: one turn is let pass.
    bool turned = false;
    QTimer::singleShot(0, controller, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QCOMPARE(controller->selectedServer(), holderServer);
    QVERIFY(!awaitedServer->selectionMode());
    QVERIFY(!m_delegate->task() || !m_delegate->task()->isStarted());
    QVERIFY(!m_delegate->progressSheetController());
}

void AttachFlowTest::errorsOfTheShellShareOneShape_data()
{
    QTest::addColumn<QString>("error");
    QTest::newRow("attach without an error named") << QStringLiteral("cancelled");
    QTest::newRow("attach with an error named") << QStringLiteral("own process");
    QTest::newRow("missing framework") << QStringLiteral("missing framework");
    QTest::newRow("connection error") << QStringLiteral("connection");
}

// Every error the shell shows has the same shape, whichever path it comes by.
void AttachFlowTest::errorsOfTheShellShareOneShape()
{
    QFETCH(QString, error);
    if (error == QLatin1String("cancelled")) {
        useTranscript("debugger_hangs");
        m_delegate->attachToApplication(target(), false);
        QTRY_VERIFY(m_delegate->progressSheetController()->isVisible());
        cancelAndWaitForTheEnd();
    } else if (error == QLatin1String("own process")) {
        PZRunningApplication own = target();
        own.setProcessIdentifier(QCoreApplication::applicationPid());
        m_delegate->attachToApplication(own, false);
    } else if (error == QLatin1String("missing framework")) {
        const QByteArray saved = qgetenv("OCELLAN_SYSTEM_FRAMEWORKS");
        qputenv("OCELLAN_SYSTEM_FRAMEWORKS", m_folder.filePath(QStringLiteral("missing")).toUtf8());
        m_delegate->attachToApplication(target(), false);
        qputenv("OCELLAN_SYSTEM_FRAMEWORKS", saved);
    } else {
        std::optional<testpeer::Fixture> fixture = testpeer::Fixture::load(
            testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")));
        QVERIFY(fixture);
        testpeer::Peer peer(*fixture);
        PZMainWindowController *controller = m_delegate->mainWindowController();
        peer.connectToListener(QStringLiteral("127.0.0.1"), controller->service()->port());
        QTRY_VERIFY(!controller->readyServers().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Connection broke")));
        controller->interfaceServerDidEncounterError(controller->readyServers().constFirst(),
            platform::Error(QStringLiteral("test"), 1, QStringLiteral("Connection broke")));
    }
    QTRY_COMPARE(visibleAlertTexts(window()).size(), 1);
    const QStringList differing = alertsOfAnotherShape(window());
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral("; "))));
}

void AttachFlowTest::terminationSignalQuitsDuringAnAttach_data()
{
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<bool>("waitForTheDebuggerToEnd");
    QTest::newRow("while the debugger runs") << QByteArray("debugger_hangs") << false;
    QTest::newRow("while a success settles") << QByteArray("load_success") << true;
}

// The session ending Ocellan with SIGTERM while an attach is under way quits it as File > Quit
// does, saying nothing of the attach. Each row arms the signals anew: a second signal of one
// arming ends the process at once.
void AttachFlowTest::terminationSignalQuitsDuringAnAttach()
{
    QFETCH(QByteArray, transcript);
    QFETCH(bool, waitForTheDebuggerToEnd);
    platform::quitOnTerminationSignals();
    QVERIFY(terminationSignalIsHandled());
    useTranscript(transcript.constData());
    m_delegate->attachToApplication(target(), false);
    QTRY_VERIFY(m_delegate->progressSheetController()->isVisible());
    if (waitForTheDebuggerToEnd)
        QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->task()->isStarted(), 30000);

    QVERIFY(apptesting::runUntilQuit([] { ::raise(SIGTERM); }));
    QCOMPARE(visibleAlertTexts(window()), QStringList());
    QVERIFY(terminationSignalIsHandled());
}

} // namespace

QTEST_MAIN(AttachFlowTest)
#include "tst_attachflow.moc"
