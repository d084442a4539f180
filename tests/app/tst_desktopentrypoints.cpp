#include "app/appdelegate.h"
#include "app/desktopactions.h"
#include "app/frameworkinstaller.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "app/singleinstance.h"
#include "attach/attachwindowcontroller.h"
#include "attach/progresssheetcontroller.h"
#include "connection/interfaceserver.h"
#include "connection/service.h"
#include "platform/userdefaults.h"
#include "support/testkit/testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const QString applicationId = QStringLiteral("org.ocellan.Ocellan");

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Stands for the window manager: names the top-level window of the process as the active one.
bool activateWindowOf(qint64 processIdentifier)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t windowPid = atom(connection, "_NET_WM_PID");
    std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> pid(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, children[index], windowPid, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (!pid || xcb_get_property_value_length(pid.get()) != 4
            || *static_cast<const quint32 *>(xcb_get_property_value(pid.get()))
                != processIdentifier)
            continue;
        const xcb_window_t window = children[index];
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root,
            atom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(connection);
        return true;
    }
    return false;
}

// The attach flow and the desktop entry points for real, on an X display with a private
// session bus: the plain sample application attached through the chooser with lldb, then
// reached by org.freedesktop.Application.ActivateAction ("connect" with its identifier;
// "inject" with the active window's process). Needs lldb, an X display and a session bus of
// its own: CTest runs it under xvfb-run and dbus-run-session.
class DesktopEntryPointsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void attachesThroughTheChooser();
    void connectActionSelectsTheConnectedTarget();
    void injectActionAttachesTheActiveWindowsProcess();
    void injectAndSelectLeavesTheTargetInFront();
    void injectWithOcellanInFrontOnlyBeeps();

private:
    // Starts the plain sample, told where this Ocellan listens, and waits for its window.
    bool startSample(QProcess &sample);
    // Calls ActivateAction through gdbus, as the desktop and scripts do, with the activation
    // token given; whether the call succeeded.
    // Whether the call was answered without an error; the error gdbus told, if any, in error.
    bool activateAction(const QString &action, const QString &parameter = QString(),
        const QString &activationToken = QString(), QString *error = nullptr);
    qint64 selectedProcess() const;

    QTemporaryDir m_folder;
    std::unique_ptr<PZAppDelegate> m_delegate;
    std::unique_ptr<PZSingleInstance> m_instance;
    QProcess m_sample;
    QProcess m_otherSample;
};

void DesktopEntryPointsTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display (run under xvfb-run)");
    if (!QFile::exists(QStringLiteral("/usr/bin/lldb")))
        QSKIP("lldb is not installed");
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    const QString frameworks = m_folder.filePath(QStringLiteral("Frameworks"));
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", frameworks.toUtf8());
    qputenv("OCELLAN_COMPANION_SOURCE",
        testkit::binaryPath(QStringLiteral("companion/OcellanRemote.framework")).toUtf8());
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    defaults->setValue(QString(PZAttachWarningSuppressionKey), 0);
    defaults->setValue(QString(PZInstallFrameworkWarningSuppressionKey), 0);
    defaults->remove(QStringLiteral("PZDebuggerPath"));
    PZInterfaceServer::setApplicationIdentifier(applicationId);

    m_delegate = std::make_unique<PZAppDelegate>();
    QSignalSpy installed(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    // Start-up installs the framework (the remembered "Yes") into the empty system folder.
    m_delegate->applicationDidFinishLaunching();
    QVERIFY(installed.wait(30000));
    QVERIFY(QFileInfo::exists(
        frameworks + QStringLiteral("/OcellanRemote.framework/libOcellanRemote.so")));

    // The session bus of the test's own (dbus-run-session), which Qt joins as it starts.
    if (qEnvironmentVariableIsEmpty("OCELLAN_TEST_PRIVATE_SESSION_BUS"))
        QSKIP("needs a session bus of its own (run under dbus-run-session)");
    m_instance = std::make_unique<PZSingleInstance>(applicationId);
    QCOMPARE(m_instance->claim(), PZSingleInstance::Claimed);
    PZRegisterDesktopActions(*m_instance, *m_delegate);
    QVERIFY(startSample(m_sample));
}

void DesktopEntryPointsTest::cleanupTestCase()
{
    for (QProcess *sample : { &m_sample, &m_otherSample }) {
        sample->kill();
        sample->waitForFinished();
    }
    m_instance.reset();
    m_delegate.reset();
}

bool DesktopEntryPointsTest::startSample(QProcess &sample)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_ADDRESS"),
        QStringLiteral("127.0.0.1:%1").arg(m_delegate->mainWindowController()->service()->port()));
    sample.setProcessEnvironment(environment);
    sample.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample-plain")));
    sample.start();
    if (!sample.waitForStarted())
        return false;
    return QTest::qWaitFor([&] { return activateWindowOf(sample.processId()); }, 20000);
}

bool DesktopEntryPointsTest::activateAction(
    const QString &action, const QString &parameter, const QString &activationToken, QString *error)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
        { QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
            applicationId, QStringLiteral("--object-path"),
            PZSingleInstance::objectPath(applicationId), QStringLiteral("--method"),
            QStringLiteral("org.freedesktop.Application.ActivateAction"), action,
            parameter.isEmpty() ? QStringLiteral("@av []")
                                : QStringLiteral("[<'%1'>]").arg(parameter),
            activationToken.isEmpty()
                ? QStringLiteral("@a{sv} {}")
                : QStringLiteral("{'activation-token': <'%1'>}").arg(activationToken) });
    // This process answers the call: its event loop runs while gdbus waits.
    const bool answered
        = QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 20000)
        && gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
    const QByteArray told = gdbus.readAllStandardError();
    if (!answered)
        qInfo("gdbus: %s", told.constData());
    if (error)
        *error = QString::fromLocal8Bit(told);
    return answered;
}

qint64 DesktopEntryPointsTest::selectedProcess() const
{
    const PZInterfaceServer *server = m_delegate->mainWindowController()->selectedServer();
    return server ? server->processIdentifier() : 0;
}

void DesktopEntryPointsTest::attachesThroughTheChooser()
{
    m_delegate->selectAttach();
    PZAttachWindowController *chooser = nullptr;
    QTRY_VERIFY((chooser = m_delegate->attachWindowController()) && chooser->isVisible());
    chooser->searchField()->setText(QString::number(m_sample.processId()));
    QTRY_COMPARE(chooser->tableView()->model()->rowCount(), 1);
    chooser->tableView()->setCurrentIndex(chooser->tableView()->model()->index(0, 0));
    QTRY_VERIFY(chooser->attachButton()->isEnabled());
    chooser->attachButton()->click();

    QTRY_VERIFY(m_delegate->progressSheetController());
    // The sheet stays while the companion connects, then the target is selected.
    QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->progressSheetController(), 120000);
    QCOMPARE(selectedProcess(), m_sample.processId());
}

void DesktopEntryPointsTest::connectActionSelectsTheConnectedTarget()
{
    PZMainWindowController *controller = m_delegate->mainWindowController();
    QVERIFY(selectedProcess());
    // The identifier the target's companion gave.
    const QString identifier = controller->selectedServer()->bundleIdentifier();
    controller->setSelectedServer(nullptr);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QVERIFY(activateAction(QStringLiteral("connect"), identifier, QStringLiteral("token-1")));
    QTRY_COMPARE(selectedProcess(), m_sample.processId());
    // The main window came to the front with the caller's token.
    QCOMPARE(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-1"));
    // "connect" never attaches: an unknown identifier is refused and changes nothing.
    controller->setSelectedServer(nullptr);
    QString error;
    QVERIFY(!activateAction(
        QStringLiteral("connect"), QStringLiteral("no-such-application"), QString(), &error));
    // The refusal tells the identifiers it would take.
    QVERIFY2(error.contains(identifier), qPrintable(error));
    QVERIFY(!m_delegate->progressSheetController());
    QCOMPARE(selectedProcess(), 0);
}

void DesktopEntryPointsTest::injectActionAttachesTheActiveWindowsProcess()
{
    QVERIFY(startSample(m_otherSample));
    QVERIFY(activateAction(QStringLiteral("inject")));
    QTRY_VERIFY(m_delegate->progressSheetController());
    QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->progressSheetController(), 120000);
    QCOMPARE(selectedProcess(), m_otherSample.processId());
}

// With a connected target in front, "inject-and-select" selects it and switches it into
// selection mode without attaching again; Ocellan's window is not brought to the front, so the
// caller's token is not used.
void DesktopEntryPointsTest::injectAndSelectLeavesTheTargetInFront()
{
    PZMainWindowController *controller = m_delegate->mainWindowController();
    QVERIFY(activateWindowOf(m_sample.processId()));
    QVERIFY(selectedProcess() != m_sample.processId());
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QVERIFY(
        activateAction(QStringLiteral("inject-and-select"), QString(), QStringLiteral("token-2")));
    QTRY_COMPARE(selectedProcess(), m_sample.processId());
    QVERIFY(controller->selectedServer()->selectionMode());
    QVERIFY(!m_delegate->progressSheetController());
    QVERIFY(!m_delegate->attachWindowController());
    QVERIFY(qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN"));
    controller->selectedServer()->setSelectionMode(false);
}

void DesktopEntryPointsTest::injectWithOcellanInFrontOnlyBeeps()
{
    QWidget *window = m_delegate->mainWindowController()->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(activateWindowOf(QCoreApplication::applicationPid()));
    QSignalSpy refused(m_delegate.get(), &PZAppDelegate::requestRefused);
    QVERIFY(activateAction(QStringLiteral("inject")));
    QTRY_COMPARE(refused.count(), 1);
    QVERIFY(!m_delegate->progressSheetController());
    QVERIFY(!m_delegate->attachWindowController());
}

} // namespace

QTEST_MAIN(DesktopEntryPointsTest)
#include "tst_desktopentrypoints.moc"
