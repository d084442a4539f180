/*
 * Drives the application delegate through its windows, menu commands and desktop actions, and
 * checks what is then visible, selected or logged. initTestCase() prepares the environment once;
 * init() removes the stored state of the two windows and makes a new delegate before each test or
 * data row, and cleanup() destroys that delegate ahead of the peers connected to it. Tests about a
 * relaunch replace the delegate themselves, so that what the former one stored is what the next
 * one reads. connectPeer() and causeACaughtFailure() bring about the two conditions that several
 * tests start from: a connected target and a recorded failure.
 */
#include "app/aboutwindowcontroller.h"
#include "app/appdelegate.h"
#include "app/desktopactions.h"
#include "app/frameworkinstaller.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "app/singleinstance.h"
#include "apptesting.h"
#include "connection/interfaceserver.h"
#include "connection/service.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/responder.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/userdefaults.h"
#include "support/testkit/unusedprocess.h"
#include "uikit/alert.h"

#include "ocellan_version.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using apptesting::menuCommand;

// xcb hands out replies allocated with malloc, which the default deleter of unique_ptr must not
// release.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

// The title the window manager shows for the window (_NET_WM_NAME); empty when unknown.
QString windowManagerTitle(QWidget *window)
{
    // The native interface is null on a platform other than X11, and the title is then reported as
    // empty.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    // Each call waits for the server's answer. The 0 asks for the atom to be created when it does
    // not exist, and a failed request gives XCB_ATOM_NONE in place of a null access.
    const auto atom = [connection](const char *name) {
        std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // The length is counted in units of four bytes, so 1024 reads at most 4096 bytes of title.
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> title(xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom("_NET_WM_NAME"),
            atom("UTF8_STRING"), 0, 1024),
        nullptr));
    if (!title)
        return {};
    // The property's bytes carry no terminating zero, hence the explicit length. They lie inside
    // the reply, and fromUtf8() copies them before the reply is freed.
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(title.get())),
        xcb_get_property_value_length(title.get()));
}

// A null window counts as not visible, so a caller can pass the result of a lookup that may have
// found nothing.
bool isVisible(QWidget *window)
{
    return window && window->isVisible();
}

// Counts the changes of the observed key.
class SelectionWatcher : public platform::KeyValueObserver
{
public:
    void observeValue(const QString &, QObject *, const QVariantMap &, void *) override
    {
        ++changes;
    }

    int changes = 0;
};

// The application delegate with its real windows, offscreen: the about and acknowledgments
// windows, the windows as they were at the last quit, the Reopen answer, the menu after a
// caught failure, and the desktop's "connect". Test peers stand for targets.
class AppDelegateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aboutWindowShowsTheVersionAndBuild();
    void aboutWindowActions();
    void acknowledgmentsOpenFromTheAboutWindowAndCloseOnEscape();
    void windowsComeBackAsTheyWereAtQuit();
    void quitShortcutWorksFromEveryWindow_data();
    void quitShortcutWorksFromEveryWindow();
    void restoredWindowsOpenWithinTheScreen_data();
    void restoredWindowsOpenWithinTheScreen();
    void reopenShowsTheMainWindowOnlyWhenNoneIsVisible();
    void webCommandsHideWithoutAnAddress_data();
    void webCommandsHideWithoutAnAddress();
    void menuAfterACaughtFailure_data();
    void menuAfterACaughtFailure();
    void closeAndQuitWorkAfterACaughtFailure();
    void quitWithConnectedTargetsEndsQuietly_data();
    void quitWithConnectedTargetsEndsQuietly();
    void connectActionForAnApplicationNotConnectedShowsNothing();
    void connectActionThatTwoTargetsAnswerListsThem();
    void windowManagerShowsTheTitleAsItIs();

private:
    // Asking for the window also makes its controller when there is none yet. A test that has to
    // know whether the delegate made a controller by itself must ask aboutWindowController() or
    // mainWindowController() instead.
    QMainWindow *mainWindow() const { return m_delegate->createMainWindowController()->window(); }
    QWidget *aboutWindow() const { return m_delegate->createAboutWindowController()->window(); }
    // A peer of its own process id, connected and ready; null when it did not get ready.
    PZInterfaceServer *connectPeer(qint64 processIdentifier);
    void causeACaughtFailure();

    QTemporaryDir m_folder;
    std::unique_ptr<PZAppDelegate> m_delegate;
    std::vector<std::unique_ptr<testpeer::Peer>> m_peers;
};

void AppDelegateTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // The environment is set here because init() makes the first delegate only after this function
    // has returned.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("config"))));
    // This version of the framework is installed: start-up asks nothing.
    const QString frameworks = m_folder.filePath(QStringLiteral("Frameworks"));
    const QString framework = frameworks + QStringLiteral("/OcellanRemote.framework");
    QVERIFY(QDir().mkpath(framework));
    QFile version(framework + QStringLiteral("/Version"));
    QVERIFY(version.open(QIODevice::WriteOnly));
    version.write(OCELLAN_SHORT_VERSION "\n");
    // Closing writes out the buffered line, so the version is on disk before the variable below
    // points at the folder.
    version.close();
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", QFile::encodeName(frameworks));
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));
}

void AppDelegateTest::init()
{
    // The stored state outlives a delegate. Without this, a test that quit with the about window
    // open would make the next one launch with it open as well. It comes before the delegate is
    // made, so that none sees the old values.
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    for (const QString &identifier :
        { QString(PZMainWindowIdentifier), QString(PZAboutWindowIdentifier) }) {
        defaults->remove(identifier + QStringLiteral("/visible"));
        defaults->remove(identifier + QStringLiteral("/geometry"));
    }
    m_delegate = std::make_unique<PZAppDelegate>();
}

void AppDelegateTest::cleanup()
{
    // The delegate goes first, while its peers still exist, and the peers after it. No event loop
    // runs between tests, so objects waiting for a deferred deletion are deleted by hand. The
    // failure is cleared last: left set, it would disable the delegate's commands in the next
    // test.
    m_delegate.reset();
    m_peers.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::clearCaughtFailure();
}

// The peer announces the given process id and the new server is recognised by it, so each call
// within a test needs an id of its own; with a repeated one, the wait could end on the server of
// an earlier peer. The peer is kept in m_peers, also when it does not get ready, and stays
// connected until cleanup() or until the other side closes.
PZInterfaceServer *AppDelegateTest::connectPeer(qint64 processIdentifier)
{
    PZMainWindowController *controller = m_delegate->createMainWindowController();
    m_peers.push_back(
        apptesting::makePeer({ { QStringLiteral("processIdentifier"), processIdentifier } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), controller->service()->port());
    // The result of the wait is dropped because this pointer already tells it: still null after 20
    // seconds means that no server got ready.
    PZInterfaceServer *ready = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            const QList<PZInterfaceServer *> servers = controller->readyServers();
            for (PZInterfaceServer *server : servers) {
                if (server->processIdentifier() == processIdentifier)
                    ready = server;
            }
            return ready != nullptr;
        },
        20000);
    return ready;
}

void AppDelegateTest::causeACaughtFailure()
{
    // The expected warning has to be announced before the call that logs it. A warning that does
    // not come fails the test too.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("caused on purpose")));
    // The exception stays inside guardedCall(), which records it as the caught failure that the
    // next line checks.
    platform::guardedCall("test", [] { throw std::runtime_error("caused on purpose"); });
    QVERIFY(platform::hasCaughtFailure());
}

void AppDelegateTest::aboutWindowShowsTheVersionAndBuild()
{
    m_delegate->showAbout();
    PZAboutWindowController *about = m_delegate->aboutWindowController();
    QVERIFY(isVisible(about->window()));
    const QString text = about->textView()->toPlainText();
    // The version is escaped so that its dots match only dots: a version 1.2 gives the pattern
    // "Version 1\.2 \(\w+\)", which accepts "Version 1.2 (34)" but not "Version 1x2 (34)".
    QVERIFY2(text.contains(QRegularExpression(
                 QStringLiteral("Version %1 \\(\\w+\\)")
                     .arg(QRegularExpression::escape(QStringLiteral(OCELLAN_SHORT_VERSION))))),
        qPrintable(text));
}

// Escape, the toggle and the hide command, each through the about window's responder chain.
void AppDelegateTest::aboutWindowActions()
{
    m_delegate->showAbout();
    QWidget *about = aboutWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(!about->isVisible());

    // The action starts at the about window whether or not that is visible, and the result tells
    // whether anything handled it.
    const auto send = [about](QLatin1StringView action) {
        return platform::sendAction(action, nullptr, about);
    };
    using Action = PZAboutWindowController::Action;
    QVERIFY(send(Action::toggleAboutWindow));
    QVERIFY(about->isVisible());
    // The toggle hides the window only when it is the active one. Without this wait the second
    // toggle could bring it to the front instead, and the check after it would fail.
    QVERIFY(QTest::qWaitForWindowActive(about));
    QVERIFY(send(Action::toggleAboutWindow));
    QVERIFY(!about->isVisible());

    // Visible but not the active window: the toggle brings it to the front.
    QVERIFY(send(Action::showAboutWindow));
    m_delegate->showMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
    QVERIFY(send(Action::toggleAboutWindow));
    QVERIFY(about->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(about));

    // Close Window's shortcut hides it.
    QTest::keySequence(about, QKeySequence::Close);
    QTRY_VERIFY(!about->isVisible());
    QVERIFY(send(Action::showAboutWindow));
    QVERIFY(send(Action::hideAboutWindow));
    QVERIFY(!about->isVisible());
}

void AppDelegateTest::acknowledgmentsOpenFromTheAboutWindowAndCloseOnEscape()
{
    m_delegate->showAbout();
    const auto buttons = aboutWindow()->findChildren<QPushButton *>();
    // The iterator points into the list of buttons, which has to stay unchanged until the button
    // is clicked a second time below.
    const auto button = std::find_if(buttons.cbegin(), buttons.cend(),
        [](const QPushButton *candidate) { return candidate->text() == "Acknowledgments"; });
    QVERIFY(button != buttons.cend());
    (*button)->click();

    PZAcknowledgmentsWindowController *acknowledgments
        = m_delegate->aboutWindowController()->acknowledgmentsWindowController();
    QVERIFY(acknowledgments);
    QWidget *window = acknowledgments->window();
    QVERIFY(isVisible(window));
    QVERIFY(!acknowledgments->textView()->toPlainText().isEmpty());
    // The key is sent only once the window is active, as it would be for someone pressing Escape
    // in it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    // It is kept: the next showing is the same window.
    (*button)->click();
    QCOMPARE(
        m_delegate->aboutWindowController()->acknowledgmentsWindowController(), acknowledgments);
    QVERIFY(window->isVisible());
}

// Quitting closes every window; what was open when the quit was asked for opens at the next
// launch.
void AppDelegateTest::windowsComeBackAsTheyWereAtQuit()
{
    m_delegate->applicationDidFinishLaunching();
    m_delegate->showAbout();
    // Taken before the quit, which closes the window and ends with its delegate being replaced.
    const QRect aboutGeometry = aboutWindow()->geometry();
    QAction *quit = menuCommand(mainWindow(), QStringLiteral("terminate"));
    QVERIFY(quit);
    QVERIFY(apptesting::runUntilQuit([quit] { quit->trigger(); }));
    QVERIFY(!aboutWindow()->isVisible());

    // The new delegate is constructed before the assignment destroys the old one, so both exist
    // for a moment. The launch on the next line runs with the new one alone.
    m_delegate = std::make_unique<PZAppDelegate>();
    m_delegate->applicationDidFinishLaunching();
    // The controller is asked for without creating it. aboutWindow() would make one on the spot,
    // and a launch that restored nothing would be harder to tell from one that did.
    QVERIFY(isVisible(m_delegate->aboutWindowController()
            ? m_delegate->aboutWindowController()->window()
            : nullptr));
    // Only the size is compared, since a window manager may place the window elsewhere.
    QCOMPARE(aboutWindow()->geometry().size(), aboutGeometry.size());
    QVERIFY(mainWindow()->isVisible());

    // Closed before the quit, it stays closed.
    aboutWindow()->close();
    // The former command belonged to the window of the delegate that is gone, so it is looked up
    // again in the new one.
    quit = menuCommand(mainWindow(), QStringLiteral("terminate"));
    QVERIFY(apptesting::runUntilQuit([quit] { quit->trigger(); }));
    m_delegate = std::make_unique<PZAppDelegate>();
    m_delegate->applicationDidFinishLaunching();
    // Null shows that the launch did not even make the about window, which is more than finding it
    // hidden.
    QVERIFY(!m_delegate->aboutWindowController());
    QVERIFY(mainWindow()->isVisible());
}

void AppDelegateTest::quitShortcutWorksFromEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QStringLiteral("main");
    QTest::newRow("about window") << QStringLiteral("about");
    QTest::newRow("acknowledgments window") << QStringLiteral("acknowledgments");
    QTest::newRow("alert on the main window") << QStringLiteral("alert");
}

// Quit's shortcut quits from whichever window of the application is active.
void AppDelegateTest::quitShortcutWorksFromEveryWindow()
{
    QFETCH(QString, window);
    // With an empty sequence no key would be sent, and nothing would ask the application to quit.
    if (QKeySequence(QKeySequence::Quit).isEmpty())
        QSKIP("The platform has no shortcut for Quit (the X11 run has)");
    m_delegate->applicationDidFinishLaunching();
    QWidget *active = mainWindow();
    if (window == QLatin1String("about")) {
        m_delegate->showAbout();
        active = aboutWindow();
    } else if (window == QLatin1String("acknowledgments")) {
        m_delegate->showAbout();
        m_delegate->aboutWindowController()->showAcknowledgments();
        active = m_delegate->aboutWindowController()->acknowledgmentsWindowController()->window();
    } else if (window == QLatin1String("alert")) {
        PZAlert::Options options;
        options.message = QStringLiteral("Error");
        options.informativeText = QStringLiteral("Something failed");
        options.cancelButtonTitle = QStringLiteral("OK");
        // The alert returned here becomes the active window, so the shortcut has to work from it
        // and not from the main window beneath.
        active = PZAlert::showSheetModalForWindow(mainWindow(), options);
    }
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    // A key press goes to the widget that has the focus, so the shortcut is sent there and has to
    // find its way up to the command. A window without a focus widget gets it directly.
    QWidget *focus = active->focusWidget() ? active->focusWidget() : active;
    QVERIFY(apptesting::runUntilQuit([focus] { QTest::keySequence(focus, QKeySequence::Quit); }));
}

void AppDelegateTest::restoredWindowsOpenWithinTheScreen_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::newRow("about window") << QString(PZAboutWindowIdentifier);
    QTest::newRow("main window") << QString(PZMainWindowIdentifier);
}

// A window saved where this screen has no room (a taller screen, another arrangement) opens
// within the screen's available area, whole.
void AppDelegateTest::restoredWindowsOpenWithinTheScreen()
{
    QFETCH(QString, identifier);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget saved;
    // The window starts 100 above the last row of the available area and is 340 high, so it ends
    // 239 rows too low. On an area of 800 by 600 at the origin, bottom() is 599, the top lies at
    // 499 and the last row at 838. The size itself fits there, so moving the window is enough.
    saved.setGeometry(screen.left() + 2, screen.bottom() - 100, 560, 340);
    saved.show();
    QVERIFY(QTest::qWaitForWindowExposed(&saved));
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    // These are the two keys that init() removes, written here as if an earlier run had left them.
    // The visible key is needed too, as the about window opens at launch only when it was open at
    // the quit.
    defaults->setValue(identifier + QStringLiteral("/geometry"), saved.saveGeometry());
    defaults->setValue(identifier + QStringLiteral("/visible"), true);
    saved.hide();

    m_delegate->applicationDidFinishLaunching();
    QWidget *window
        = identifier == QLatin1String(PZAboutWindowIdentifier) ? aboutWindow() : mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The frame is checked, not just the content, so a title bar or border outside the available
    // area fails as well.
    QVERIFY2(screen.contains(window->frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(window->frameGeometry().x())
                       .arg(window->frameGeometry().y())
                       .arg(window->frameGeometry().width())
                       .arg(window->frameGeometry().height())));
}

void AppDelegateTest::reopenShowsTheMainWindowOnlyWhenNoneIsVisible()
{
    m_delegate->applicationDidFinishLaunching();
    QMainWindow *window = mainWindow();
    QVERIFY(window->isVisible());
    window->close();
    QVERIFY(!window->isVisible());
    m_delegate->applicationShouldHandleReopen();
    QVERIFY(window->isVisible());
    // Closing only hid the window: Reopen shows the same object again and makes no second one.
    QCOMPARE(mainWindow(), window);

    // Another window of the application is visible: nothing changes.
    window->close();
    m_delegate->showAbout();
    m_delegate->applicationShouldHandleReopen();
    QVERIFY(!window->isVisible());
}

void AppDelegateTest::webCommandsHideWithoutAnAddress_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("configured");

    // The expected value comes from the delegate's own address, so the rows hold for a build with
    // the address and for one without it.
    QTest::newRow("feedback") << "sendGeneralQuestion"
                              << !PZAppDelegate::feedbackAddress().isEmpty();
    QTest::newRow("web site") << "visitWebsite" << !PZAppDelegate::websiteAddress().isEmpty();
    QTest::newRow("social media") << "visitTwitter"
                                  << !PZAppDelegate::socialMediaAddress().isEmpty();
}

void AppDelegateTest::webCommandsHideWithoutAnAddress()
{
    QFETCH(QString, action);
    QFETCH(bool, configured);
    QAction *command = menuCommand(mainWindow(), action);
    QVERIFY(command);
    QCOMPARE(command->isVisible(), configured);
}

void AppDelegateTest::menuAfterACaughtFailure_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");

    // The delegate's own commands.
    for (const char *action :
        { "showMainWindow", "showAbout", "selectAttach", "installFramework", "saveFramework" })
        QTest::newRow(action) << action << false;
    // The application's and the window's.
    QTest::newRow("terminate") << "terminate" << true;
    QTest::newRow("performClose") << "performClose" << true;
    // The main window controller's.
    QTest::newRow("toggleAutomaticRefresh") << "toggleAutomaticRefresh" << true;
}

void AppDelegateTest::menuAfterACaughtFailure()
{
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    m_delegate->applicationDidFinishLaunching();
    QAction *before = menuCommand(mainWindow(), action);
    QVERIFY(before);
    // The command has to be enabled beforehand, so that a disabled one further down can be put
    // down to the failure.
    QVERIFY(before->isEnabled());

    causeACaughtFailure();
    QCOMPARE(menuCommand(mainWindow(), action)->isEnabled(), enabled);
}

void AppDelegateTest::closeAndQuitWorkAfterACaughtFailure()
{
    m_delegate->applicationDidFinishLaunching();
    causeACaughtFailure();
    QAction *close = menuCommand(mainWindow(), QStringLiteral("performClose"));
    QCOMPARE(close->shortcut(), QKeySequence(QKeySequence::Close));
    // Triggering a disabled action does nothing, so the hidden window also proves that the command
    // was still enabled. The same goes for the quit below.
    close->trigger();
    QVERIFY(!mainWindow()->isVisible());

    // Shown by a direct call, because the menu command of that name is disabled after a caught
    // failure.
    m_delegate->showMainWindow();
    QAction *quit = menuCommand(mainWindow(), QStringLiteral("terminate"));
    QCOMPARE(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    QVERIFY(apptesting::runUntilQuit([quit] { quit->trigger(); }));
}

void AppDelegateTest::quitWithConnectedTargetsEndsQuietly_data()
{
    QTest::addColumn<int>("targets");
    QTest::addColumn<int>("selected");

    // The second number is an index from zero and has to stay below the first: three targets with
    // the last one selected are 3 and 2.
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("two, the first selected") << 2 << 0;
    QTest::newRow("three, the last selected") << 3 << 2;
}

// The application quits with targets connected, one of them selected: each is let go with the
// window, no other is chosen in its place on the way, and nothing is left observing a target
// that goes.
void AppDelegateTest::quitWithConnectedTargetsEndsQuietly()
{
    QFETCH(int, targets);
    QFETCH(int, selected);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Internal inconsistency")));
    QStringList failures;
    // The handler writes into a local list, so it must not remain set once the function is left.
    // The guard below puts the former one back on every way out, including a check that fails and
    // returns early.
    const platform::CaughtFailureHandler previous = platform::setCaughtFailureHandler(
        [&failures](const QString &reason) { failures.append(reason); });
    const auto restoreHandler
        = qScopeGuard([&previous] { platform::setCaughtFailureHandler(previous); });

    m_delegate->applicationDidFinishLaunching();
    PZMainWindowController *controller = m_delegate->createMainWindowController();
    // A QPointer turns null when its object is deleted, which lets the test see later that each
    // server is really gone.
    QList<QPointer<PZInterfaceServer>> servers;
    for (int index = 0; index < targets; ++index) {
        // Every peer asks for a process id from another starting number, 7001 to 7003 for three
        // targets, because connectPeer() tells the servers apart by it.
        PZInterfaceServer *server = connectPeer(testkit::unusedProcess(7001 + index));
        QVERIFY(server);
        servers.append(server);
    }
    controller->setSelectedServer(servers.at(selected));
    // The quit has to come while the selected target has its interface, so the test waits for that
    // first.
    QTRY_VERIFY(servers.at(selected)->interface());
    // Added after the selection was made, so that the change above is not counted. The observer is
    // still registered when the controller is destroyed, and therefore has to live longer than it.
    SelectionWatcher selections;
    platform::addObserver(controller, &selections, QStringLiteral("selectedServer"),
        platform::KeyValueObservingOptionNew, nullptr);

    QAction *quit = menuCommand(mainWindow(), QStringLiteral("terminate"));
    QVERIFY(apptesting::runUntilQuit([quit] { quit->trigger(); }));
    // The delegate is destroyed here and not left to cleanup(), so that the effects can be checked
    // while the peers and the observer still exist.
    m_delegate.reset();
    // No target was selected, or the selection cleared, while the controller went.
    QCOMPARE(selections.changes, 0);
    // Every target went with the controller, none left to a later deletion.
    for (qsizetype index = 0; index < servers.size(); ++index)
        QVERIFY2(!servers.at(index), qPrintable(QStringLiteral("target %1 outlived").arg(index)));
    // Delivered only after the servers were checked: one that merely waited for its deferred
    // deletion would otherwise have gone unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The peers are still there to report their end of the connection. They learn of the closing
    // through the event loop, hence the retry.
    for (const std::unique_ptr<testpeer::Peer> &peer : m_peers)
        QTRY_VERIFY(!peer->isConnected());
    // Checked last, to include the failures raised during the deferred deletions and the
    // disconnecting.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

// The desktop's "connect" names an application that is not connected: no window appears.
void AppDelegateTest::connectActionForAnApplicationNotConnectedShowsNothing()
{
    PZSingleInstance instance(QStringLiteral("org.ocellan.Ocellan"));
    PZRegisterDesktopActions(instance, *m_delegate);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("No connected application is called")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused the action")));
    // Called directly, as the desktop would call it over the bus. The two warnings announced above
    // are both expected from this one call.
    instance.ActivateAction(QStringLiteral("connect"), { QStringLiteral("org.example.none") }, {});
    const PZMainWindowController *controller = m_delegate->mainWindowController();
    // The window is asked for only when it is known to be loaded, so the check does not itself
    // create what it is looking for.
    QVERIFY(!controller || !controller->isWindowLoaded()
        || !m_delegate->createMainWindowController()->window()->isVisible());
}

// Two targets of one identifier (two scripts that call themselves the same): "connect" chooses
// neither and names both as the target list does; told an identifier no target has, it lists
// the identifier once for each of them.
void AppDelegateTest::connectActionThatTwoTargetsAnswerListsThem()
{
    // connectPeer() does not serve here: both peers announce the same process id, so its second
    // wait could end at once on the first server. The test waits for the number of ready servers
    // instead.
    PZMainWindowController *controller = m_delegate->createMainWindowController();
    for (int peer = 0; peer < 2; ++peer) {
        m_peers.push_back(apptesting::makePeer(
            { { QStringLiteral("processIdentifier"), QCoreApplication::applicationPid() } }));
        m_peers.back()->connectToListener(
            QStringLiteral("127.0.0.1"), controller->service()->port());
    }
    QTRY_COMPARE(controller->readyServers().size(), 2);
    const QList<PZInterfaceServer *> servers = controller->readyServers();
    const QString identifier = servers.first()->bundleIdentifier();
    // The ambiguity rests on this: if the two identifiers differed, "connect" would find a single
    // match.
    QCOMPARE(servers.last()->bundleIdentifier(), identifier);
    // Starting from no selection, a null selection after the action shows that neither target was
    // chosen.
    controller->setSelectedServer(nullptr);
    PZSingleInstance instance(QStringLiteral("org.ocellan.Ocellan"));
    PZRegisterDesktopActions(instance, *m_delegate);
    // The titles become part of a regular expression and are escaped for it. They are expected in
    // the order in which the controller lists its ready servers.
    const auto title = [&](int index) {
        return QRegularExpression::escape(controller->targetTitle(servers.at(index)));
    };

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("2 connected applications have the identifier")));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("Refused the action .*: 2 connected applications have "
                                          "this identifier: %1, %2;")
                               .arg(title(0), title(1))));
    instance.ActivateAction(QStringLiteral("connect"), { identifier }, {});
    QCOMPARE(controller->selectedServer(), nullptr);

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("No connected application is called")));
    // A pattern for one entry, with the place for the title still open: for org.example.app and a
    // title T it becomes "org\.example\.app \(T\)".
    const QString listed = QRegularExpression::escape(identifier) + QStringLiteral(" \\(%1\\)");
    // The dollar sign ties the second entry to the end of the message, so a third one would not
    // match.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("Refused the action .*; connected: %1, %2$")
                               .arg(listed.arg(title(0)), listed.arg(title(1)))));
    instance.ActivateAction(QStringLiteral("connect"), { QStringLiteral("org.example.none") }, {});
    QCOMPARE(controller->selectedServer(), nullptr);
}

// Run by the X11 entry: the window manager's title is the window's own, with no name added.
void AppDelegateTest::windowManagerShowsTheTitleAsItIs()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display (the x11 entry runs it under xvfb-run)");
    PZAppDelegate::setUpApplication();
    m_delegate->showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    // A target is selected so that the title has more in it than the application's name when the
    // two are compared.
    PZInterfaceServer *target = connectPeer(testkit::unusedProcess(7003));
    QVERIFY(target);
    m_delegate->createMainWindowController()->setSelectedServer(target);
    const QString title = mainWindow()->windowTitle();
    QVERIFY2(title.startsWith(QStringLiteral("Ocellan - ")), qPrintable(title));
    // Retried, since the window manager's property can change later than the title the window
    // itself reports.
    QTRY_COMPARE(windowManagerTitle(mainWindow()), title);
}

} // namespace

QTEST_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
