/*
 * Checks that a started service is announced over Bonjour under its own port, and that it still
 * listens when no daemon can be reached. Announcements are read from outside by running
 * avahi-browse: browse() turns its output into field lists, shows() looks for a port in them, and
 * browsesUntil() repeats both until the wanted state or the deadline. The daemonless case needs a
 * different environment, so one test starts this same executable again, limited to the child test,
 * and judges its exit code and output.
 */
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The listener's announcement as another Bonjour client on this machine sees it.
class ServiceBonjourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void announcementShowsTheListenersPortUntilStopped();
    void listensWithoutDaemon();
    void listensWithoutDaemonChild();
};

// Resolved entries of "avahi-browse -rtp": "=;iface;proto;name;type;domain;host;address;port;txt".
// Nothing when the browser failed or did not finish in time (a busy daemon can stall it).
static std::optional<QList<QStringList>> browse(QString *problem)
{
    QProcess process;
    process.start(
        QStringLiteral("avahi-browse"), { QStringLiteral("-rtp"), wire::serviceTypeInUse() });
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        *problem = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    QList<QStringList> entries;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.split(u';');
        // Only resolved lines start with "=" and carry a port; the size check also keeps the at(8)
        // in shows() within range.
        if (fields.size() >= 9 && fields.first() == u'=')
            entries.append(fields);
    }
    return entries;
}

static bool shows(const QList<QStringList> &entries, quint16 port)
{
    return std::any_of(entries.cbegin(), entries.cend(), [port](const QStringList &fields) {
        return fields.at(4) == wire::serviceTypeInUse() && fields.at(5) == QLatin1String("local")
            && fields.at(8) == QString::number(port);
    });
}

// Browses until the port is shown (or gone), within the time; a browse that gets no answer
// proves nothing either way and is tried again. Each browse is judged once.
static bool browsesUntil(quint16 port, bool shown, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    QString problem;
    do {
        const std::optional<QList<QStringList>> entries = browse(&problem);
        // A failed browse leaves entries empty and so never counts as "gone", even when shown is
        // false.
        if (entries && shows(*entries, port) == shown)
            return true;
        // Runs this process's event loop, which browse() blocks while it waits. The deadline is
        // checked only afterwards, so at least one browse is made and the last may overrun the
        // time.
        QTest::qWait(250);
    } while (!deadline.hasExpired());
    return false;
}

void ServiceBonjourTest::announcementShowsTheListenersPortUntilStopped()
{
    if (QStandardPaths::findExecutable(QStringLiteral("avahi-browse")).isEmpty())
        QSKIP("avahi-browse is not installed (package avahi-utils)");
    QString problem;
    if (!browse(&problem))
        QSKIP(qPrintable(QStringLiteral("avahi-daemon is not reachable (scripts/services.sh starts "
                                        "it): %1")
                             .arg(problem)));

    PZService service;
    service.start();
    // Kept in a local because the port is still needed after stop().
    const quint16 port = service.port();
    QVERIFY(browsesUntil(port, true, 90000));
    QVERIFY2(!service.publicationError().isError(),
        qPrintable(service.publicationError().localizedDescription()));

    service.stop();
    QVERIFY(browsesUntil(port, false, 90000));
}

// Runs the child below with a system bus address that leads nowhere.
void ServiceBonjourTest::listensWithoutDaemon()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_SERVICE_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
        QStringLiteral("unix:path=/nonexistent/ocellan-test-bus"));
    child.setProcessEnvironment(environment);
    // Naming the test function keeps the child from running listensWithoutDaemon again and
    // starting children of its own.
    child.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("listensWithoutDaemonChild") });
    QVERIFY(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitCode() == 0, output.constData());
    // A skipped test also exits with 0, so only the PASS line proves that the child's checks ran.
    QVERIFY2(output.contains("PASS   : ServiceBonjourTest::listensWithoutDaemonChild"),
        output.constData());
}

namespace {
class Keeper : public PZServiceDelegate
{
public:
    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        // The unique_ptr takes ownership, keeping the connected server alive until the keeper
        // goes.
        servers.emplace_back(server);
    }
    std::vector<std::unique_ptr<PZServer>> servers;
};
} // namespace

void ServiceBonjourTest::listensWithoutDaemonChild()
{
    if (!qEnvironmentVariableIsSet("OCELLAN_SERVICE_CHILD"))
        QSKIP("runs only as the child of listensWithoutDaemon");
    // Declared before the service so that it is destroyed after it, as the service holds its
    // address as delegate.
    Keeper keeper;
    PZService service;
    service.setDelegate(&keeper);
    service.start();
    QVERIFY(service.isStarted());
    QTRY_VERIFY(service.publicationError().isError());
    // The failed publication must not have stopped the listener; the connection below proves that
    // it still accepts.
    QVERIFY(service.isStarted());

    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, service.port());
    QTRY_COMPARE(keeper.servers.size(), size_t(1));
    QVERIFY(keeper.servers.front()->isConnected());
}

} // namespace

QTEST_GUILESS_MAIN(ServiceBonjourTest)
#include "tst_servicebonjour.moc"
