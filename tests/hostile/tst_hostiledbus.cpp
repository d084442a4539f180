/*
 * Runs the application delegate and its single-instance service inside the test process on a
 * private message bus, and calls their exported actions over D-Bus from a second connection. One
 * process is both caller and callee, so a call waits by running the event loop that also serves
 * it. The fixture is built in a fixed order: bus, address variable, caller connection, delegate,
 * claimed name, registered actions. The tests share that one delegate, so a test that changes its
 * state has to put it back.
 */
#include "app/appdelegate.h"
#include "app/desktopactions.h"
#include "app/mainwindowcontroller.h"
#include "app/singleinstance.h"
#include "support/testkit/privatebus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

namespace {

const QString busName = QStringLiteral("org.ocellan.Ocellan");
// Qt's local label for the caller's connection, not a name on the bus; QDBusConnection(callerName)
// finds the same connection again.
const QString callerName = QStringLiteral("hostile caller");
const QString application = QStringLiteral("org.freedesktop.Application");

// The value's own type travels inside the D-Bus variant, so the receiver can tell the number 4242
// from the text "4242".
QVariant wrapped(const QVariant &value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

// Any program on the session bus can call the application's desktop actions. A caller that
// passes parameters of the wrong kind, huge or forged identifiers, process ids where an
// identifier belongs, or actions that do not exist gets an error; Ocellan stays up and starts
// nothing (no chooser, no attach), and its log cannot be forged.
class HostileDBusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void refusedCall_data();
    void refusedCall();
    void activationTokenIsForgottenAfterTheRequest();
    void wrongSignatureIsRefusedByTheBus();

private:
    // Sends the call and waits for its answer.
    QDBusMessage call(const QString &interface, const QString &method,
        const QVariantList &arguments = QVariantList());
    // The application still answers, and nothing was started or selected.
    void checkNothingStarted();

    // Declared first and so destroyed last: the bus outlives the instance and the delegate that
    // use it.
    testkit::PrivateBus m_bus;
    std::unique_ptr<PZAppDelegate> m_delegate;
    std::unique_ptr<PZSingleInstance> m_instance;
};

void HostileDBusTest::initTestCase()
{
    // Has to come before the delegate is built, so that paths from QStandardPaths already point to
    // test locations.
    QStandardPaths::setTestModeEnabled(true);
    if (!m_bus.start())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(!m_bus.address().isEmpty());
    // The application's own connection is made on first use, from this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), callerName).isConnected());

    m_delegate = std::make_unique<PZAppDelegate>();
    // Reports no frontmost process, so results do not depend on what is in front on the desktop
    // running the test.
    m_delegate->setFrontmostProcessSource([] { return std::optional<qint64>(); });
    m_instance = std::make_unique<PZSingleInstance>(busName);
    // A failed comparison returns here, so actions are registered only once this process owns the
    // name that calls are sent to.
    QCOMPARE(m_instance->claim(), PZSingleInstance::Claimed);
    PZRegisterDesktopActions(*m_instance, *m_delegate);
}

void HostileDBusTest::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(callerName);
    // The instance goes before the delegate its actions were registered with. Both pointers are
    // still empty after a skipped setup, and reset() then does nothing.
    m_instance.reset();
    m_delegate.reset();
}

QDBusMessage HostileDBusTest::call(
    const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        busName, PZSingleInstance::objectPath(busName), interface, method);
    message.setArguments(arguments);
    // This process answers the call too: its event loop runs while the caller waits.
    QDBusPendingCallWatcher watcher(QDBusConnection(callerName).asyncCall(message, 60000));
    // If the wait runs out, the empty message has type InvalidMessage, which matches neither the
    // ReplyMessage nor the ErrorMessage the tests compare with.
    if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 60000))
        return {};
    return watcher.reply();
}

void HostileDBusTest::checkNothingStarted()
{
    // Waiting for the ping also runs the event loop again, so work queued by the previous call can
    // surface before the checks below.
    const QDBusMessage ping
        = call(QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    QCOMPARE(ping.type(), QDBusMessage::ReplyMessage);
    QVERIFY(!m_delegate->attachWindowController());
    QVERIFY(!m_delegate->progressSheetController());
    QVERIFY(!m_delegate->isAttaching());
    // There may be no main window yet; one can exist once the activation token test has called
    // showMainWindow().
    if (PZMainWindowController *controller = m_delegate->mainWindowController())
        QCOMPARE(controller->selectedServer(), nullptr);
}

// The first three columns are the arguments of ActivateAction in order; the last is a fragment to
// be found in the error text.
void HostileDBusTest::refusedCall_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariantList>("parameter");
    QTest::addColumn<QVariantMap>("platformData");
    // What the error says: each refusal for its own reason.
    QTest::addColumn<QString>("reason");

    const QString connect = QStringLiteral("connect");
    const QVariantMap none;
    const QString oneIdentifier = QStringLiteral("takes one application identifier");
    const QString notAString = QStringLiteral("is not a string");
    const QString emptyOrLong = QStringLiteral("is empty or longer than");
    const QString notConnected = QStringLiteral("No connected application");
    const QString noParameter = QStringLiteral("takes no parameter");
    const QString noSuchAction = QStringLiteral("has no such action");
    QTest::newRow("connect without an identifier")
        << connect << QVariantList() << none << oneIdentifier;
    QTest::newRow("connect with two identifiers")
        << connect << QVariantList { wrapped(QStringLiteral("a")), wrapped(QStringLiteral("b")) }
        << none << oneIdentifier;
    QTest::newRow("connect with a process id")
        << connect << QVariantList { wrapped(4242) } << none << notAString;
    QTest::newRow("connect with a negative process id")
        << connect << QVariantList { wrapped(-1) } << none << notAString;
    QTest::newRow("connect with a huge process id")
        << connect << QVariantList { wrapped(std::numeric_limits<qint64>::max()) } << none
        << notAString;
    QTest::newRow("connect with bytes")
        << connect << QVariantList { wrapped(QByteArray("org.example.App")) } << none << notAString;
    // This is one parameter holding a string array, so it passes the count of one and is refused
    // for its type.
    QTest::newRow("connect with a list")
        << connect << QVariantList { wrapped(QStringList { QStringLiteral("org.example.App") }) }
        << none << notAString;
    // D-Bus has no null string, so the null QString arrives as an empty one.
    QTest::newRow("connect with an empty identifier")
        << connect << QVariantList { wrapped(QString()) } << none << emptyOrLong;
    // 1 << 20 is 1,048,576 characters, each one byte in UTF-8.
    QTest::newRow("connect with a 1 MiB identifier")
        << connect << QVariantList { wrapped(QString(1 << 20, QLatin1Char('a'))) } << none
        << emptyOrLong;
    QTest::newRow("connect with a forged log line")
        << connect
        << QVariantList { wrapped(QStringLiteral("org.example.App\nOcellan: all is well")) } << none
        << QStringLiteral("holds control characters");
    QTest::newRow("connect with an escape sequence")
        << connect << QVariantList { wrapped(QStringLiteral("org.example.\x1b[2JApp")) } << none
        << QStringLiteral("holds control characters");
    // Markup and shell characters are legal text: these rows get as far as the lookup and fail
    // because no such application is connected.
    QTest::newRow("connect with markup")
        << connect << QVariantList { wrapped(QStringLiteral("<b>org.example.App</b>")) } << none
        << notConnected;
    QTest::newRow("connect with shell characters")
        << connect << QVariantList { wrapped(QStringLiteral("a&b;rm -rf ~")) } << none
        << notConnected;
    // Unlike the number -1 above, this is a string, so it is looked up as an identifier and not
    // taken as a process id.
    QTest::newRow("connect with a process id as text")
        << connect << QVariantList { wrapped(QStringLiteral("-1")) } << none << notConnected;
    // The expected reason is still the unknown identifier: a token that is a number raises no
    // error of its own.
    QTest::newRow("connect with a token of the wrong kind")
        << connect << QVariantList { wrapped(QStringLiteral("org.example.App")) }
        << QVariantMap { { QStringLiteral("activation-token"), wrapped(42) } } << notConnected;
    QTest::newRow("inject with a process id")
        << QStringLiteral("inject") << QVariantList { wrapped(4242) } << none << noParameter;
    QTest::newRow("inject-and-select with an identifier")
        << QStringLiteral("inject-and-select")
        << QVariantList { wrapped(QStringLiteral("org.example.App")) } << none << noParameter;
    QTest::newRow("unknown action")
        << QStringLiteral("quit") << QVariantList() << none << noSuchAction;
    QTest::newRow("empty action") << QString() << QVariantList() << none << noSuchAction;
    QTest::newRow("action with a forged log line")
        << QStringLiteral("inject\nOcellan: all is well") << QVariantList() << none << noSuchAction;
    QTest::newRow("1 MiB action") << QString(1 << 20, QLatin1Char('x')) << QVariantList() << none
                                  << noSuchAction;
}

void HostileDBusTest::refusedCall()
{
    QFETCH(QString, action);
    QFETCH(QVariantList, parameter);
    QFETCH(QVariantMap, platformData);
    QFETCH(QString, reason);

    const QDBusMessage reply
        = call(application, QStringLiteral("ActivateAction"), { action, parameter, platformData });
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QVERIFY2(reply.errorMessage().contains(reason), qPrintable(reply.errorMessage()));
    // Keeps the error short whatever was sent, so the 1 MiB action name cannot come back whole in
    // the reply.
    QVERIFY(reply.errorMessage().size() < 200);
    checkNothingStarted();
}

// A caller's activation token serves its own request only: a request that brought no window
// to the front leaves nothing for the next window that comes up.
void HostileDBusTest::activationTokenIsForgottenAfterTheRequest()
{
    // With this process in front, "inject" is a valid call that gets a normal reply, yet the
    // delegate turns it down through requestRefused.
    m_delegate->setFrontmostProcessSource(
        [] { return std::optional<qint64>(QCoreApplication::applicationPid()); });
    // Must exist before the call, because the signal arrives while call() is still waiting.
    QSignalSpy refused(m_delegate.get(), &PZAppDelegate::requestRefused);
    const QDBusMessage reply = call(application, QStringLiteral("ActivateAction"),
        { QStringLiteral("inject"), QVariantList(),
            QVariantMap {
                { QStringLiteral("activation-token"), wrapped(QStringLiteral("t-1")) } } });
    // Restored before the first comparison, since a failing one returns and would leave this
    // source to later tests.
    m_delegate->setFrontmostProcessSource([] { return std::optional<qint64>(); });
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Ocellan itself was in front: the request only beeped.
    QCOMPARE(refused.count(), 1);

    // Starting from an unset variable, finding it set afterwards would mean that showing the
    // window brought back a token.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    m_delegate->showMainWindow();
    QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

// Arguments that do not match the method's signature never reach the application.
void HostileDBusTest::wrongSignatureIsRefusedByTheBus()
{
    // The second argument is a plain string where the method takes a list of variants, so the call
    // has signature ssa{sv} and not sava{sv}.
    const QDBusMessage reply = call(application, QStringLiteral("ActivateAction"),
        { QStringLiteral("connect"), QStringLiteral("org.example.App"), QVariantMap() });
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    checkNothingStarted();
}

} // namespace

QTEST_MAIN(HostileDBusTest)
#include "tst_hostiledbus.moc"
