/*
 * Starts the real application binary as child processes and judges them by exit status, by the bus
 * name they register and by what they log. Each launch gets an environment built for the test,
 * with its own home and a chosen bus address, and its standard error is gathered on the process
 * object while the event loop runs. The launches stay in a shared list, which is emptied after
 * each test, so no process outlives the test that started it.
 */
#include "support/testkit/privatebus.h"
#include "support/testkit/testpaths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

const QString busName = QStringLiteral("org.ocellan.Ocellan");
const char *const logProperty = "standardError";

// What the launch has written to its standard error so far.
QByteArray logOf(const QProcess *process)
{
    return process->property(logProperty).toByteArray();
}

// A second launch of the application, under a private session bus, activates the first and
// leaves; without a session bus each launch runs on its own.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void secondLaunchActivatesTheFirstAndExits();
    void withoutSessionBusTheApplicationRunsOnItsOwn();

private:
    std::unique_ptr<QProcess> launch(const QProcessEnvironment &environment);
    QProcessEnvironment environment(const QString &busAddress) const;

    // Members are destroyed in reverse order, so any launches left go before the bus and the home
    // directory they use.
    QTemporaryDir m_home;
    testkit::PrivateBus m_bus;
    std::vector<std::unique_ptr<QProcess>> m_launches;
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // A skip here, before the first test, skips the whole class, the test without a bus included.
    if (!m_bus.start())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(!m_bus.address().isEmpty());
}

void SingleInstanceTest::cleanup()
{
    // Runs after a failed test too, so launches left by an early return are ended here: each gets
    // ten seconds to quit before it is killed.
    for (const auto &process : m_launches) {
        process->terminate();
        if (!process->waitForFinished(10000))
            process->kill();
    }
    m_launches.clear();
}

QProcessEnvironment SingleInstanceTest::environment(const QString &busAddress) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(
        QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    // Replaces the address inherited from the system environment, which would lead to the user's
    // own session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    // What the tests read from the launches' logs are the application's debug messages.
    environment.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ocellan.app.debug=true"));
    return environment;
}

std::unique_ptr<QProcess> SingleInstanceTest::launch(const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Its messages go on to this test's output too, which the test command reads for failures.
    QProcess *launched = process.get();
    QObject::connect(launched, &QProcess::readyReadStandardError, launched, [launched] {
        const QByteArray text = launched->readAllStandardError();
        // Reading drains the channel, so each piece is appended to the earlier ones; a message
        // split over two reads is still found whole.
        launched->setProperty(logProperty, logOf(launched) + text);
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    });
    process->start(testkit::binaryPath(QStringLiteral("ocellan")), {});
    return process;
}

void SingleInstanceTest::secondLaunchActivatesTheFirstAndExits()
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("test"));
    QVERIFY(bus.isConnected());
    m_launches.push_back(launch(environment(m_bus.address())));
    QProcess *first = m_launches.back().get();
    QVERIFY(first->waitForStarted(10000));
    // The second launch must wait until the first owns the name; started sooner, the two could
    // race for it.
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(busName).value(), 30000);

    m_launches.push_back(launch(environment(m_bus.address())));
    QProcess *second = m_launches.back().get();
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    // The wait runs the event loop, which delivers the first launch's output to the log.
    QTRY_VERIFY_WITH_TIMEOUT(logOf(first).contains("Activated by another launch"), 20000);
    QCOMPARE(first->state(), QProcess::Running);
    QVERIFY(bus.interface()->isServiceRegistered(busName).value());
    QDBusConnection::disconnectFromBus(QStringLiteral("test"));
}

void SingleInstanceTest::withoutSessionBusTheApplicationRunsOnItsOwn()
{
    const QProcessEnvironment noBus = environment(QStringLiteral("unix:path=/nonexistent/bus"));
    for (int n = 0; n < 2; ++n)
        m_launches.push_back(launch(noBus));
    for (const auto &process : m_launches) {
        QVERIFY(process->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(logOf(process.get()).contains("No session bus"), 30000);
        // Checked only after the message was logged, so a launch that reports the missing bus and
        // then quits at once can fail here.
        QCOMPARE(process->state(), QProcess::Running);
    }
}

} // namespace

QTEST_MAIN(SingleInstanceTest)
#include "support/testkit/privatebus.h"
#include "support/testkit/testpaths.h"
#include "tst_singleinstance.moc"
