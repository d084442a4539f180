/*
 * Runs a publisher and a browser against each other in one process and checks what they report
 * through their signals. initTestCase() finds out once whether the daemon answers and leaves the
 * reason in m_daemonProblem, which the tests that need it read through REQUIRE_DAEMON(). The
 * unreachable case needs another system bus address, so the executable starts itself again with a
 * changed environment, and the parent judges that child by its exit code and its output.
 */
#include "platform/avahi.h"
#include "platform/bonjourbrowser.h"
#include "platform/bonjourpublisher.h"
#include "support/testkit/privatebus.h"

#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {

// Publishing and browsing through the real avahi-daemon; skipped when it is not running.
class BonjourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void alternativeNames_data();
    void alternativeNames();
    void publishedServiceIsFoundResolvedAndRemoved();
    void emptyNameMeansHostName();
    void takenNameIsRenamed();
    void unreachableDaemonIsOneFailure_data();
    void unreachableDaemonIsOneFailure();
    void unreachableDaemonIsOneFailureChild();

private:
    QString uniqueName(const char *what) const;

    // Empty when the daemon answered, and also in the child process, where initTestCase() returns
    // before asking.
    QString m_daemonProblem;
};

static const QString testType = QStringLiteral("_ocellan-test._tcp");
static const QString domain = QStringLiteral("local");

// QSKIP returns from the function it is expanded in, so this has to be a macro used directly in a
// test function; from a helper, the test itself would carry on.
#define REQUIRE_DAEMON()                                                                           \
    do {                                                                                           \
        if (!m_daemonProblem.isEmpty())                                                            \
            QSKIP(qPrintable(m_daemonProblem));                                                    \
    } while (false)

// Blocks for up to five seconds. An error reply and a reply of another type both give an empty
// string, which initTestCase() takes as an unreachable daemon.
static QString daemonHostName()
{
    QDBusMessage call = QDBusMessage::createMethodCall(avahi::serviceName, QStringLiteral("/"),
        avahi::serverInterface, QStringLiteral("GetHostName"));
    const QDBusReply<QString> reply = avahi::bus().call(call, QDBus::Block, 5000);
    return reply.isValid() ? reply.value() : QString();
}

void BonjourTest::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant, and the child reads an Error back that way,
    // so the registration comes before the early return.
    qRegisterMetaType<BonjourService>();
    qRegisterMetaType<Error>();
    if (qEnvironmentVariableIsSet("OCELLAN_BONJOUR_CHILD"))
        return;
    if (!avahi::bus().isConnected())
        m_daemonProblem = QStringLiteral("no D-Bus system bus (scripts/services.sh starts it)");
    else if (daemonHostName().isEmpty())
        m_daemonProblem
            = QStringLiteral("avahi-daemon is not reachable (scripts/services.sh starts it)");
}

QString BonjourTest::uniqueName(const char *what) const
{
    // The process id keeps simultaneous runs on one machine apart: "browse" in process 1234 gives
    // "Ocellan browse 1234". Within a run only the given word differs, so each test needs its own.
    return QStringLiteral("Ocellan %1 %2")
        .arg(QString::fromLatin1(what))
        .arg(QCoreApplication::applicationPid());
}

void BonjourTest::alternativeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << "vm"
                           << "vm #2";
    QTest::newRow("numbered") << "vm #2"
                              << "vm #3";
    // The number is raised as a whole, with its carry, not digit by digit.
    QTest::newRow("two digits") << "vm #19"
                                << "vm #20";
    QTest::newRow("hash without number") << "vm #x"
                                         << "vm #x #2";
    // Only a number after a space and a hash counts as one to raise; here the whole name is kept
    // and " #2" added.
    QTest::newRow("hash without space") << "vm#2"
                                        << "vm#2 #2";
}

void BonjourTest::alternativeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, next);
    QCOMPARE(avahi::alternativeServiceName(name), next);
}

void BonjourTest::publishedServiceIsFoundResolvedAndRemoved()
{
    REQUIRE_DAEMON();
    const QString name = uniqueName("browse");
    BonjourBrowser browser;
    QList<BonjourService> found;
    QList<BonjourService> removed;
    connect(&browser, &BonjourBrowser::serviceResolved, this, [&](const BonjourService &service) {
        // Other services of this type may be on the network, so everything but this run's own name
        // is ignored.
        if (service.name == name)
            found.append(service);
    });
    connect(&browser, &BonjourBrowser::serviceRemoved, this, [&](const BonjourService &service) {
        if (service.name == name)
            removed.append(service);
    });
    browser.browse(testType, domain);

    BonjourPublisher publisher;
    QSignalSpy published(&publisher, &BonjourPublisher::published);
    publisher.publish(name, testType, domain, 4242);
    // wait() counts only signals emitted while it runs, so this relies on publish() reporting from
    // the event loop and not before it returns.
    QVERIFY2(published.wait(10000), qPrintable(publisher.error().localizedDescription()));
    QCOMPARE(publisher.name(), name);

    // The loopback interface always carries it, and 127.0.0.1 is this machine's.
    QTRY_VERIFY_WITH_TIMEOUT(!browser.error().isError()
            && std::any_of(found.cbegin(), found.cend(),
                [](const BonjourService &service) {
                    return service.address == QHostAddress::LocalHost;
                }),
        10000);
    for (const BonjourService &service : std::as_const(found)) {
        QCOMPARE(service.port, quint16(4242));
        QCOMPARE(service.type, testType);
        QVERIFY(!service.hostName.isEmpty());
        QVERIFY2(service.isLocal, qPrintable(service.address.toString()));
    }
    QVERIFY2(!browser.error().isError(), qPrintable(browser.error().localizedDescription()));

    // The publisher's own state changes at once, while the browser learns of the removal through
    // the event loop, hence the wait below.
    publisher.withdraw();
    QVERIFY(!publisher.isPublished());
    QTRY_VERIFY_WITH_TIMEOUT(!removed.isEmpty(), 10000);
}

void BonjourTest::emptyNameMeansHostName()
{
    REQUIRE_DAEMON();
    BonjourPublisher publisher;
    QSignalSpy published(&publisher, &BonjourPublisher::published);
    publisher.publish(QString(), testType, domain, 4243);
    QVERIFY2(published.wait(10000), qPrintable(publisher.error().localizedDescription()));
    // Another test run may hold the plain host name; then ours is a numbered form of it.
    QVERIFY2(publisher.name().startsWith(daemonHostName()), qPrintable(publisher.name()));
}

void BonjourTest::takenNameIsRenamed()
{
    REQUIRE_DAEMON();
    const QString name = uniqueName("collision");
    BonjourPublisher first;
    QSignalSpy firstPublished(&first, &BonjourPublisher::published);
    first.publish(name, testType, domain, 4244);
    // The first publisher must hold the name before the second asks for it; otherwise either could
    // be the one renamed.
    QVERIFY(firstPublished.wait(10000));

    BonjourPublisher second;
    QSignalSpy secondPublished(&second, &BonjourPublisher::published);
    second.publish(name, testType, domain, 4245);
    QVERIFY2(secondPublished.wait(10000), qPrintable(second.error().localizedDescription()));
    QCOMPARE(second.name(), name + QStringLiteral(" #2"));
    QCOMPARE(first.name(), name);
}

void BonjourTest::unreachableDaemonIsOneFailure_data()
{
    QTest::addColumn<bool>("withBus");
    QTest::newRow("no system bus") << false;
    QTest::newRow("a bus without avahi-daemon") << true;
}

// Runs the child below with a system bus that leads nowhere, or to a private bus of our own on
// which no avahi-daemon runs.
void BonjourTest::unreachableDaemonIsOneFailure()
{
    QFETCH(bool, withBus);
    QString busAddress = QStringLiteral("unix:path=/nonexistent/ocellan-test-bus");
    testkit::PrivateBus bus;
    if (withBus) {
        if (!bus.start())
            QSKIP("dbus-daemon is not installed");
        busAddress = bus.address();
        QVERIFY(!busAddress.isEmpty());
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_BONJOUR_CHILD"), QStringLiteral("1"));
    // The address has to be in the environment before the process opens its system bus, which is
    // why a new process is needed.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("unreachableDaemonIsOneFailureChild") });
    // Longer than the child's two waits of ten seconds together, so a slow child fails by its own
    // checks first.
    QVERIFY(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitCode() == 0, output.constData());
    // A skipped test also exits with 0, so only the PASS line proves that the child's checks ran.
    QVERIFY2(output.contains("PASS   : BonjourTest::unreachableDaemonIsOneFailureChild"),
        output.constData());
}

void BonjourTest::unreachableDaemonIsOneFailureChild()
{
    if (!qEnvironmentVariableIsSet("OCELLAN_BONJOUR_CHILD"))
        QSKIP("runs only as the child of unreachableDaemonIsOneFailure");
    BonjourPublisher publisher;
    QSignalSpy failed(&publisher, &BonjourPublisher::failed);
    QSignalSpy published(&publisher, &BonjourPublisher::published);
    publisher.publish(QString(), testType, domain, 4246);
    QVERIFY(failed.isEmpty()); // reported from the event loop, not from inside publish()
    QVERIFY(failed.wait(10000));
    // Lets a second failure that is already queued arrive before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 1);
    QVERIFY(published.isEmpty());
    const Error error = failed.first().first().value<Error>();
    QVERIFY2(error.code() == avahi::Unreachable, qPrintable(error.localizedDescription()));
    QCOMPARE(publisher.error(), error);

    BonjourBrowser browser;
    QSignalSpy browserFailed(&browser, &BonjourBrowser::failed);
    browser.browse(testType, domain);
    QVERIFY(browserFailed.wait(10000));
    QCOMPARE(browser.error().code(), qint64(avahi::Unreachable));
}

} // namespace

// No display is needed, but the application object is: the waits run its event loop, and the child
// is started from its file path.
QTEST_GUILESS_MAIN(BonjourTest)
#include "tst_bonjour.moc"
