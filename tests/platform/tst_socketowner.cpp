#include "platform/socketowner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

using namespace platform;

Q_DECLARE_METATYPE(platform::SocketOwnership)

namespace {

enum class Claimant { ThisProcess, OtherProcess, NoProcess, NoIdentifier };

// The look-up, run on a thread of its own and one at a time, as Ocellan runs them; nothing when
// it has not ended within 10 s, or when one before it never ended. A look-up that never ends
// fails its test and those after it at once, its thread left to run until the process ends,
// where a call on the test's own thread would hold the run to its timeout.
std::optional<SocketOwnership> ownershipWithin(const QHostAddress &peerAddress, quint16 peerPort,
    const QHostAddress &localAddress, quint16 localPort, qint64 processIdentifier)
{
    static bool stuck = false;
    if (stuck)
        return std::nullopt;
    const auto found = std::make_shared<std::atomic<SocketOwnership>>(SocketOwnership::Unknown);
    std::unique_ptr<QThread> thread(QThread::create([=] {
        found->store(
            tcpPeerOwnership(peerAddress, peerPort, localAddress, localPort, processIdentifier));
    }));
    thread->start();
    if (!thread->wait(QDeadlineTimer(10000))) {
        stuck = true;
        (void)thread.release();
        return std::nullopt;
    }
    return found->load();
}

} // namespace

Q_DECLARE_METATYPE(Claimant)

class SocketOwnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownerOfALoopbackPeer_data();
    void ownerOfALoopbackPeer();
    void peerInAnotherProcess_data();
    void peerInAnotherProcess();
    void connectionThatIsNotThereCannotBeTold();
    void socketNotFoundIsLookedForOnceMore_data();
    void socketNotFoundIsLookedForOnceMore();
};

void SocketOwnerTest::ownerOfALoopbackPeer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Claimant>("claimant");
    QTest::addColumn<SocketOwnership>("ownership");
    for (const char *address : { "127.0.0.1", "::1" }) {
        const QByteArray name(address);
        QTest::newRow(name + ", this process")
            << QString::fromLatin1(address) << Claimant::ThisProcess << SocketOwnership::Owned;
        QTest::newRow(name + ", another process")
            << QString::fromLatin1(address) << Claimant::OtherProcess << SocketOwnership::NotOwned;
        QTest::newRow(name + ", no such process")
            << QString::fromLatin1(address) << Claimant::NoProcess << SocketOwnership::NotOwned;
        QTest::newRow(name + ", no process id")
            << QString::fromLatin1(address) << Claimant::NoIdentifier << SocketOwnership::Unknown;
    }
}

// The peer's end of a connection accepted here belongs to the process that made it.
void SocketOwnerTest::ownerOfALoopbackPeer()
{
    QFETCH(QString, address);
    QFETCH(Claimant, claimant);
    QFETCH(SocketOwnership, ownership);

    QTcpServer listener;
    if (!listener.listen(QHostAddress::Any, 0))
        QSKIP("cannot listen");
    QTcpSocket peer;
    peer.connectToHost(QHostAddress(address), listener.serverPort());
    QTRY_VERIFY(listener.hasPendingConnections());
    const std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    QVERIFY(peer.waitForConnected(5000) || peer.state() == QAbstractSocket::ConnectedState);

    QProcess other;
    qint64 pid = 0;
    switch (claimant) {
    case Claimant::ThisProcess:
        pid = QCoreApplication::applicationPid();
        break;
    case Claimant::OtherProcess:
        other.start(QStringLiteral("sleep"), { QStringLiteral("30") });
        QVERIFY(other.waitForStarted());
        pid = other.processId();
        break;
    case Claimant::NoProcess:
        // Above the highest process id the kernel hands out.
        pid = (qint64(1) << 22) + 1;
        break;
    case Claimant::NoIdentifier:
        break;
    }
    const std::optional<SocketOwnership> found = ownershipWithin(accepted->peerAddress(),
        accepted->peerPort(), accepted->localAddress(), accepted->localPort(), pid);
    QVERIFY2(found, "The look-up, or one before it, has not ended within 10 s");
    QCOMPARE(*found, ownership);
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

void SocketOwnerTest::peerInAnotherProcess_data()
{
    QTest::addColumn<bool>("claimedByPeer");
    QTest::addColumn<SocketOwnership>("ownership");
    QTest::newRow("claimed by the peer's process") << true << SocketOwnership::Owned;
    QTest::newRow("claimed by this process, which holds the other end")
        << false << SocketOwnership::NotOwned;
}

// Only the process holding the peer's end owns it, not the one holding the end accepted here:
// the two ends of a connection are told apart.
void SocketOwnerTest::peerInAnotherProcess()
{
    QFETCH(bool, claimedByPeer);
    QFETCH(SocketOwnership, ownership);

    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, 0))
        QSKIP("cannot listen");
    QProcess peer;
    peer.start(QStringLiteral("bash"),
        { QStringLiteral("-c"),
            QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && read -r line")
                .arg(listener.serverPort()) });
    QVERIFY(peer.waitForStarted());
    QTRY_VERIFY(listener.hasPendingConnections());
    const std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    const std::optional<SocketOwnership> found = ownershipWithin(accepted->peerAddress(),
        accepted->peerPort(), accepted->localAddress(), accepted->localPort(),
        claimedByPeer ? peer.processId() : QCoreApplication::applicationPid());
    peer.closeWriteChannel();
    QVERIFY(peer.waitForFinished());
    QVERIFY2(found, "The look-up, or one before it, has not ended within 10 s");
    QCOMPARE(*found, ownership);
}

// No socket of this host has these ends: a peer on another host, or one that has gone.
void SocketOwnerTest::connectionThatIsNotThereCannotBeTold()
{
    const std::optional<SocketOwnership> found
        = ownershipWithin(QHostAddress(QStringLiteral("192.0.2.7")), 40000,
            QHostAddress(QStringLiteral("192.0.2.8")), 40001, QCoreApplication::applicationPid());
    QVERIFY2(found, "The look-up, or one before it, has not ended within 10 s");
    QCOMPARE(*found, SocketOwnership::Unknown);
}

void SocketOwnerTest::socketNotFoundIsLookedForOnceMore_data()
{
    QTest::addColumn<int>("readsWithoutIt");
    QTest::addColumn<SocketOwnership>("ownership");
    QTest::addColumn<QStringList>("tablesRead");
    const QString tcp = QStringLiteral("/proc/net/tcp");
    const QString tcp6 = QStringLiteral("/proc/net/tcp6");
    QTest::newRow("found at once") << 0 << SocketOwnership::Owned << QStringList { tcp };
    QTest::newRow("skipped by the first read")
        << 1 << SocketOwnership::Owned << QStringList { tcp, tcp6, tcp };
    QTest::newRow("skipped by every read")
        << 1000 << SocketOwnership::Unknown << QStringList { tcp, tcp6, tcp, tcp6 };
}

// The kernel's tables can skip a line while sockets come and go: a socket not found is looked for
// in both tables once more, and then no more. The tables are the kernel's own, with the line of
// the connection's peer left out of the first reads of the row.
void SocketOwnerTest::socketNotFoundIsLookedForOnceMore()
{
    QFETCH(int, readsWithoutIt);
    QFETCH(SocketOwnership, ownership);
    QFETCH(QStringList, tablesRead);

    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, 0))
        QSKIP("cannot listen");
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    QTRY_VERIFY(listener.hasPendingConnections());
    const std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    QVERIFY(peer.waitForConnected(5000) || peer.state() == QAbstractSocket::ConnectedState);

    // The peer's end as the kernel writes it: its port, in capital hexadecimal.
    const QByteArray peerEnd
        = ':' + QByteArray::number(accepted->peerPort(), 16).toUpper().rightJustified(4, '0');
    QStringList opened;
    const auto open = [&](const QString &path) -> std::unique_ptr<QIODevice> {
        opened.append(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        // Read whole: the kernel's tables tell no size to wait for the end of.
        QByteArray table;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const bool peersLine = fields.size() > 1 && fields.at(1).endsWith(peerEnd);
            if (!peersLine || opened.size() > 2 * readsWithoutIt)
                table += line + '\n';
        }
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(table);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    };
    const SocketOwnership found = tcpPeerOwnership(accepted->peerAddress(), accepted->peerPort(),
        accepted->localAddress(), accepted->localPort(), QCoreApplication::applicationPid(), open);
    QCOMPARE(found, ownership);
    QCOMPARE(opened, tablesRead);
}

QTEST_GUILESS_MAIN(SocketOwnerTest)
#include "tst_socketowner.moc"
