#include "platform/socketowner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace platform;

Q_DECLARE_METATYPE(platform::SocketOwnership)

namespace {

enum class Claimant { ThisProcess, OtherProcess, NoProcess, NoIdentifier };

} // namespace

Q_DECLARE_METATYPE(Claimant)

class SocketOwnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownerOfALoopbackPeer_data();
    void ownerOfALoopbackPeer();
    void connectionThatIsNotThereCannotBeTold();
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
    QCOMPARE(tcpPeerOwnership(accepted->peerAddress(), accepted->peerPort(),
                 accepted->localAddress(), accepted->localPort(), pid),
        ownership);
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

// No socket of this host has these ends: a peer on another host, or one that has gone.
void SocketOwnerTest::connectionThatIsNotThereCannotBeTold()
{
    QCOMPARE(
        tcpPeerOwnership(QHostAddress(QStringLiteral("192.0.2.7")), 40000,
            QHostAddress(QStringLiteral("192.0.2.8")), 40001, QCoreApplication::applicationPid()),
        SocketOwnership::Unknown);
}

QTEST_GUILESS_MAIN(SocketOwnerTest)
#include "tst_socketowner.moc"
